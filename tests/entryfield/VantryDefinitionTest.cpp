// Creation by class name, stored definitions, the property interface and the one-shot
// normalisation of the text.
#include "Fennic.h"
#include "Vantry.h"
#include "VantryRules.h"

#include <QLineEdit>
#include <QMetaEnum>
#include <QMetaProperty>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Loads a field through its registered class name and hands ownership to the caller; qobject_cast
// gives an empty pointer when the created object is not a Vantry.
std::unique_ptr<Vantry> load(const Fennic::Definition& definition) {
    return std::unique_ptr<Vantry>(qobject_cast<Vantry*>(Fennic::Load("Fennic.Vantry", definition)));
}

// Collects the keys of a definition in stored order, duplicates included, so two definitions can
// be compared for key order alone.
QStringList keysOf(const Fennic::Definition& definition) {
    QStringList keys;
    for (const auto& [key, value] : definition)
        keys << key;
    return keys;
}

} // namespace

TEST(VantryDefinition, CreatedByClassName) {
    // An unknown class name and the name without its prefix both give nothing, while the lowercase
    // name below still creates a field, so the lookup ignores case.
    EXPECT_EQ(Fennic::Create("Fennic.Other"), nullptr);
    EXPECT_EQ(Fennic::Load("Vantry", {}), nullptr);
    std::unique_ptr<QWidget> widget(Fennic::Create("fennic.vantry"));
    auto* field = qobject_cast<Vantry*>(widget.get());
    ASSERT_NE(field, nullptr);
    // A new field starts with a single blank as its text, text style, left justification, no
    // decimals and AutoTab off.
    EXPECT_EQ(field->Text(), " ");
    EXPECT_EQ(field->STYLE(), Vantry::txtTEXT);
    EXPECT_EQ(field->Justify(), Vantry::txtLeft);
    EXPECT_EQ(field->Decimals(), 0);
    EXPECT_FALSE(field->AutoTab());
    EXPECT_TRUE(field->Enabled());
    EXPECT_EQ(field->ForeColorValue(), Vantry::SystemWindowText);
    // Saving writes only what differs from the stored defaults, and the initial blank text counts
    // as different; a null widget saves an empty definition.
    EXPECT_EQ(Fennic::Save(field), (Fennic::Definition{{"Text", " "}}))
        << "only Text differs from the defaults";
    EXPECT_TRUE(Fennic::Save(nullptr).isEmpty());
}

TEST(VantryDefinition, SavedInTheLoadingOrderWithoutDefaults) {
    QFont font("Courier New", 11);
    font.setBold(true);
    // AutoTab appears twice, first as a bool and then as a short, and Text comes before Style, so
    // both the duplicate and the loading order are exercised.
    const Fennic::Definition stored = {
        {"Text", "  12.50"}, {"ForeColor", 0x000000FFu},
        {"MaxLength", 7},    {"Decimals", short(2)},
        {"Style", 1},        {"Justify", 1},
        {"Font", font},      {"AutoTab", true},
        {"Enabled", false},  {"AutoTab", short(-1)},
    };
    auto field = load(stored);
    EXPECT_EQ(field->Text(), "  12.50") << "Text is set while the style is still text";
    // The stored colour keeps red in its low byte: 0x000000FF reads back as QColor(255, 0, 0).
    EXPECT_EQ(field->ForeColor(), QColor(255, 0, 0));
    EXPECT_EQ(field->MaxLength(), 7);
    EXPECT_EQ(field->Decimals(), 2);
    EXPECT_EQ(field->STYLE(), Vantry::txtNUMERIC);
    EXPECT_EQ(field->Justify(), Vantry::txtRight);
    EXPECT_EQ(field->Font(), font);
    EXPECT_TRUE(field->AutoTab());
    EXPECT_FALSE(field->Enabled());

    const Fennic::Definition saved = field->WriteProperties();
    // Writing gives back the same keys in the same order, the second AutoTab included, and none of
    // the defaults that were not stored.
    EXPECT_EQ(keysOf(saved), keysOf(stored));
    // Values are compared by position, stopping at the shorter list so a length mismatch reported
    // above cannot index past either end.
    for (qsizetype i = 0; i < saved.size() && i < stored.size(); ++i)
        EXPECT_EQ(saved[i].second, stored[i].second) << stored[i].first.toStdString();
}

TEST(VantryDefinition, EitherAutoTabCopyRestoresIt) {
    EXPECT_TRUE(load({{"AutoTab", true}})->AutoTab());
    // Copies are applied in order, so the last one decides; a short of -1 counts as true and 0 as
    // false.
    EXPECT_TRUE(load({{"AutoTab", false}, {"AutoTab", short(-1)}})->AutoTab()) << "the second copy wins";
    EXPECT_FALSE(load({{"AutoTab", true}, {"AutoTab", short(0)}})->AutoTab());
    EXPECT_FALSE(load({})->AutoTab());
}

TEST(VantryDefinition, StoredSelectionDoesNotDuplicateText) {
    // The stored SelText equals the selected part of Text, and loading it must not insert those
    // characters a second time.
    auto field = load({{"Text", "abcdef"}, {"SelLength", 2}, {"SelStart", 1}, {"SelText", "bc"}});
    EXPECT_EQ(field->Text(), "abcdef");
    EXPECT_EQ(field->SelStart(), 1);
}

TEST(VantryDefinition, TextIsNormalisedOnceByTheStyleInForce) {
    // Without a stored Text the normalisation is still pending after loading, so the first SetText
    // pads "5" to two decimals and the second is left as given.
    auto numeric = load({{"MaxLength", 8}, {"Decimals", 2}, {"Style", 1}}); // stored text empty
    numeric->SetText("5");
    EXPECT_EQ(numeric->Text(), "5.00");
    numeric->SetText("7");
    EXPECT_EQ(numeric->Text(), "7") << "one shot";

    // Here the stored Text uses up the normalisation while loading, leaving later assignments
    // untouched.
    auto loaded = load({{"Text", "5"}, {"Decimals", 2}, {"Style", 1}});
    loaded->SetText("6");
    EXPECT_EQ(loaded->Text(), "6") << "used up while loading the text";

    auto date = load({{"Style", 2}});
    // In the date style the month and day get two digits and the year four; text that is no date
    // at all becomes the mask, while an impossible month and day stay as given.
    date->SetText("1/5/24");
    EXPECT_EQ(date->Text(), "01/05/2024");
    auto shortDate = load({{"Style", 2}});
    shortDate->SetText("x");
    EXPECT_EQ(shortDate->Text(), Fennic::DateMask);
    auto notADate = load({{"Style", 2}});
    notADate->SetText("13/45/2024");
    EXPECT_EQ(notADate->Text(), "13/45/2024");

    // A freshly created instance has already spent its normalisation on its initial text, so
    // setting style, decimals and then Text by property name leaves "5" unchanged.
    std::unique_ptr<QWidget> fresh(Fennic::Create("Fennic.Vantry"));
    fresh->setProperty("STYLE", 1);
    fresh->setProperty("Decimals", 2);
    fresh->setProperty("Text", "5");
    EXPECT_EQ(fresh->property("Text").toString(), "5") << "a new instance used it on its initial text";
}

TEST(VantryInterface, EveryMemberIsAPropertyWithItsName) {
    const QMetaObject& meta = Vantry::staticMetaObject;
    for (const char* name : {"Text", "ForeColor", "SelStart", "SelLength", "SelText", "MaxLength", "Decimals",
                             "STYLE", "Justify", "Font", "Enabled", "AutoTab"}) {
        // Each member must be a Qt property under exactly this name and writable, so setProperty
        // and property can reach it.
        const int index = meta.indexOfProperty(name);
        ASSERT_GE(index, 0) << name;
        EXPECT_TRUE(meta.property(index).isWritable()) << name;
    }
    const int border = meta.indexOfProperty("BorderStyle");
    ASSERT_GE(border, 0);
    EXPECT_FALSE(meta.property(border).isWritable());

    // The enums are registered with the meta-object, so their keys resolve to the numbers used in
    // definitions, such as Style 2 for a date.
    const QMetaEnum style = meta.enumerator(meta.indexOfEnumerator("txtSTYLE"));
    EXPECT_EQ(style.keyToValue("txtTEXTcap"), 3);
    EXPECT_EQ(style.keyToValue("txtDATE"), 2);
    const QMetaEnum justify = meta.enumerator(meta.indexOfEnumerator("txtJustify"));
    EXPECT_EQ(justify.keyToValue("txtCenter"), 2);

    // The key signals pass their codes by pointer so a connected handler can change or clear them
    // before the field acts on them.
    EXPECT_GE(meta.indexOfMethod("Refresh()"), 0);
    EXPECT_GE(meta.indexOfSignal("KeyPress(short*)"), 0);
    EXPECT_GE(meta.indexOfSignal("KeyDown(short*,short*)"), 0);
    EXPECT_GE(meta.indexOfSignal("KeyUp(short*,short*)"), 0);

    Vantry field;
    bool valid = false;
    // Valid_Date is invokable by name and returns its verdict through Q_RETURN_ARG; 29 February
    // 2024 passes as a leap day and 30 February fails.
    ASSERT_TRUE(QMetaObject::invokeMethod(&field, "Valid_Date", Q_RETURN_ARG(bool, valid),
                                          Q_ARG(QString, "2/29/2024")));
    EXPECT_TRUE(valid);
    ASSERT_TRUE(QMetaObject::invokeMethod(&field, "Valid_Date", Q_RETURN_ARG(bool, valid),
                                          Q_ARG(QString, "2/30/2024")));
    EXPECT_FALSE(valid);
}

TEST(VantryInterface, PropertiesPassThroughToTheEditor) {
    Vantry field;
    auto* base = field.findChild<QLineEdit*>("txtBase");
    ASSERT_NE(base, nullptr);
    // Every property below is checked against this one child, the line edit named txtBase.
    EXPECT_EQ(field.children().size(), 1) << "txtBase is the only child";

    field.setProperty("Text", "hello world");
    EXPECT_EQ(base->text(), "hello world");
    // SelStart 6 and SelLength 5 select "world" in "hello world"; assigning SelText replaces just
    // that span.
    field.setProperty("SelStart", 6);
    field.setProperty("SelLength", 5);
    EXPECT_EQ(field.property("SelText").toString(), "world");
    field.setProperty("SelText", "there");
    EXPECT_EQ(field.Text(), "hello there");
    // A start beyond the text is held to its length, 11 for "hello there".
    field.setProperty("SelStart", 99);
    EXPECT_EQ(field.SelStart(), 11) << "held to the end of the text";

    // Setting MaxLength below the current length does not cut the text, and a longer assignment
    // afterwards is kept whole.
    field.setProperty("MaxLength", 3);
    field.setProperty("Text", "longer than three");
    EXPECT_EQ(field.Text(), "longer than three") << "MaxLength limits typing, not assigned text";

    field.setProperty("Enabled", false);
    EXPECT_FALSE(base->isEnabled());
    // The colour goes to the editor's active Text palette role, and ForeColorValue reports it
    // packed with red lowest, which for pure green gives 0x008000.
    field.setProperty("ForeColor", QColor(0, 128, 0));
    EXPECT_EQ(base->palette().color(QPalette::Active, QPalette::Text), QColor(0, 128, 0));
    EXPECT_EQ(field.ForeColorValue(), 0x008000u);

    // The editor matches the control's rectangle before it is shown and follows it through a
    // resize.
    EXPECT_EQ(base->geometry(), field.rect()) << "fills the control from the start";
    field.show();
    field.resize(200, 40);
    EXPECT_EQ(base->geometry(), QRect(0, 0, 200, 40));
}
