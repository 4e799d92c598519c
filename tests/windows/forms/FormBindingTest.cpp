/*
 * Tests the two binding calls, Lathmere::move_tbl_scr and move_scr_tbl. The first copies a
 * Record's columns into a window's controls and the second copies them back, matching each control
 * to a column by its "Tag" property. SamplerWindow holds one control of each bound kind, plus a
 * disabled field, a field tagged with a column the table lacks and an untagged field. The fixture
 * creates the Sampler table from SamplerTable and inserts row Id 1, and Load reads that row into a
 * Record column by column. Each test loads the row, edits controls, saves back and then updates or
 * inserts, and finally reads the stored row to check its form: money in ten-thousandths, dates as
 * ISO text, and Vantry text blank-filled to the field width.
 */
#include "windows/forms/FormBinding.h"
#include "engine/core/clsConnection.h"
#include "engine/database/Record.h"
#include "testkit/TestDatabase.h"
#include "windows/forms/DatePicker.h"

#include "Vantry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using Schema::ColType;

namespace {

// A table with a column of every type group (money both as currency and as double).
Schema::Table SamplerTable() {
    // The Union and Left columns share names with SQL keywords, which is why the query in the save
    // test quotes them. Only Pay and Bonus carry the fourth, true field.
    return Schema::Table{"Sampler",
                         {{"Id", ColType::AutoNumber},
                          {"Name", ColType::Text, 10},
                          {"Code", ColType::Text, 2},
                          {"Phone", ColType::Text, 14},
                          {"Memo", ColType::Text, 30},
                          {"Active", ColType::YesNo},
                          {"Union", ColType::YesNo},
                          {"Pay", ColType::Currency, 0, true},
                          {"Bonus", ColType::Currency, 0, true},
                          {"Rate", ColType::Double},
                          {"Pct", ColType::Single},
                          {"Factor", ColType::Single},
                          {"Hired", ColType::Date},
                          {"Ended", ColType::Date},
                          {"Started", ColType::Date},
                          {"Left", ColType::Date},
                          {"Dept", ColType::Short},
                          {"UnionCode", ColType::Long},
                          {"Count", ColType::Long},
                          {"Locked", ColType::Long}},
                         {}};
}

// A detail window holding every kind of bound control.
struct SamplerWindow {
    std::unique_ptr<QWidget> frm = std::make_unique<QWidget>();

    // Sets objectName so Find can locate the control, and "Tag" as the column the binding matches
    // it to.
    template <class T> T* Add(const char* name, const char* tag) {
        auto* w = new T(frm.get());
        w->setObjectName(QLatin1String(name));
        w->setProperty("Tag", QString::fromLatin1(tag));
        return w;
    }
    // Text defaults to a single blank. A text such as txtPct's "0.0000" acts as the display
    // pattern when a value is loaded.
    Vantry* Field(const char* name, const char* tag, int maxLength,
                  const QString& text = QStringLiteral(" ")) {
        auto* v = Add<Vantry>(name, tag);
        v->InitProperties();
        v->SetMaxLength(maxLength);
        v->SetText(text);
        return v;
    }
    // Searches every descendant of frm by objectName and returns null when nothing matches.
    template <class T> T* Find(const char* name) const { return frm->findChild<T*>(QLatin1String(name)); }
    QString Text(const char* name) const { return Find<Vantry>(name)->Text(); }

    SamplerWindow() {
        Field("txtName", "Name", 10);
        auto* code = Add<QComboBox>("cboCode", "Code");
        // Each item's data holds the stored code, so "B2" selects index 1. Starting at -1 means
        // nothing is chosen, and then a new record gets no Code.
        for (const char* k : {"A1", "B2", "C3"})
            code->addItem(QStringLiteral("Code %1").arg(k), QString::fromLatin1(k));
        code->setCurrentIndex(-1);
        Add<QLineEdit>("txtPhone", "Phone")->setInputMask(QStringLiteral("(999) 999-9999"));
        Add<QLineEdit>("txtMemo", "Memo");
        Add<QCheckBox>("chkActive", "Active");
        // Starts checked so the test can show that a null loads as unchecked.
        Add<QCheckBox>("chkUnion", "Union")->setChecked(true);
        Field("txtPay", "Pay", 10);
        Field("txtBonus", "Bonus", 6);
        Field("txtRate", "Rate", 8);
        Field("txtPct", "Pct", 6, QStringLiteral("0.0000"));
        Field("txtFactor", "Factor", 8);
        Field("txtHired", "Hired", 10);
        // Starts with a date so the test can show that a null load empties it.
        Field("txtEnded", "Ended", 10, QStringLiteral("01/01/1999"));
        Add<DatePicker>("dtStarted", "Started");
        // Starts with a date so the test can show that a null load clears it.
        Add<DatePicker>("dtLeft", "Left")->SetValue(QDate(1999, 1, 1));
        auto* dept = Add<QListWidget>("lstDept", "Dept");
        // The Qt::UserRole data holds 10, 20 and 30: Dept 20 selects row 1, and choosing row 0
        // stores 10.
        for (int k : {10, 20, 30}) {
            auto* item = new QListWidgetItem(QStringLiteral("Department %1").arg(k), dept);
            item->setData(Qt::UserRole, k);
        }
        auto* unions = Add<QTreeWidget>("grdUnion", "UnionCode");
        // Column 0's Qt::UserRole holds keys 1 to 3, so UnionCode 3 selects top-level item 2.
        for (int k : {1, 2, 3}) {
            auto* item =
                new QTreeWidgetItem(unions, {QStringLiteral("Union %1").arg(k), QStringLiteral("x")});
            item->setData(0, Qt::UserRole, k);
        }
        Add<QLineEdit>("txtCount", "Count");
        // A disabled field is still filled on load but is skipped on save.
        Field("txtLocked", "Locked", 6)->SetEnabled(false);
        // A tag naming no column and an empty tag both leave the text as it is through a load and
        // add nothing to a save.
        Field("txtGhost", "NoSuchColumn", 6, QStringLiteral("ghost"));
        Field("txtPlain", "", 6, QStringLiteral("plain"));
    }
};

class FormBinding : public ::testing::Test {
  protected:
    void SetUp() override {
        // Pay 12345000 is 1234.50 and Bonus 1234567800 is 123456.78 in ten-thousandths. Union,
        // Ended and Left are null so the tests can check how empty values show.
        Db::Exec(db.Connection().cn(), table.CreateStatement());
        db.Insert("Sampler", {{"Name", "Ann       "},
                              {"Code", "B2"},
                              {"Phone", "(555) 123-4567"},
                              {"Memo", "memo text   "},
                              {"Active", 1},
                              {"Union", QVariant()},
                              {"Pay", 12345000},
                              {"Bonus", 1234567800},
                              {"Rate", 12.75},
                              {"Pct", 0.0765},
                              {"Factor", 1.5},
                              {"Hired", "2002-07-04"},
                              {"Ended", QVariant()},
                              {"Started", "2001-01-15"},
                              {"Left", QVariant()},
                              {"Dept", 20},
                              {"UnionCode", 3},
                              {"Count", 42},
                              {"Locked", 5}});
    }
    Record Load() {
        Record r(table);
        // The sampler is not a payroll table, so its record is filled column by column here.
        QSqlQuery rows = Db::Exec(db.Connection().cn(), QStringLiteral("SELECT * FROM Sampler WHERE Id = 1"));
        EXPECT_TRUE(rows.next());
        // Every column is set, the null ones included, so the Record holds all of them.
        for (const Schema::Column& c : table.columns)
            r.SetValue(c.name, rows.value(c.name));
        return r;
    }
    // Returns an empty list when the query finds no row.
    QVariantList Row(const QString& columns) {
        return db.Rows(QStringLiteral("SELECT %1 FROM Sampler WHERE Id = 1").arg(columns)).value(0);
    }

    TestDatabase db;
    Schema::Table table = SamplerTable();
    SamplerWindow w;
};

TEST_F(FormBinding, ShowsEveryColumnInItsKindOfControl) {
    Lathmere::move_tbl_scr(Load(), w.frm.get());
    // The stored trailing blanks are trimmed on display: "Ann       " shows as "Ann".
    EXPECT_EQ(w.Text("txtName"), "Ann");
    EXPECT_EQ(w.Find<QComboBox>("cboCode")->currentIndex(), 1);
    EXPECT_EQ(w.Find<QLineEdit>("txtPhone")->text(), "(555) 123-4567");
    EXPECT_EQ(w.Find<QLineEdit>("txtMemo")->text(), "memo text");
    EXPECT_TRUE(w.Find<QCheckBox>("chkActive")->isChecked());
    EXPECT_FALSE(w.Find<QCheckBox>("chkUnion")->isChecked()); // null shows unchecked
    // 12345000 / 10000 gives "1234.50", seven characters, right-aligned with three blanks in width
    // 10.
    EXPECT_EQ(w.Text("txtPay"), "   1234.50");
    EXPECT_EQ(w.Text("txtBonus"), "123456.78"); // wider than 6: shown whole
    EXPECT_EQ(w.Text("txtRate"), "   12.75");
    EXPECT_EQ(w.Text("txtPct"), "0.0765");      // the field's text is the pattern
    // 1.5 in general format, right-aligned in width 8.
    EXPECT_EQ(w.Text("txtFactor"), "     1.5"); // blank field: general format
    EXPECT_EQ(w.Text("txtHired"), "07/04/2002");
    // A null date empties the field's starting "01/01/1999".
    EXPECT_EQ(w.Text("txtEnded"), "");
    EXPECT_EQ(w.Find<DatePicker>("dtStarted")->Value().toDate(), QDate(2001, 1, 15));
    EXPECT_TRUE(w.Find<DatePicker>("dtLeft")->IsNull());
    EXPECT_EQ(w.Find<QListWidget>("lstDept")->currentRow(), 1);
    EXPECT_EQ(
        w.Find<QTreeWidget>("grdUnion")->indexOfTopLevelItem(w.Find<QTreeWidget>("grdUnion")->currentItem()),
        2);
    EXPECT_EQ(w.Find<QLineEdit>("txtCount")->text(), "42");
    EXPECT_EQ(w.Text("txtLocked"), "5");
    EXPECT_EQ(w.Text("txtGhost"), "ghost");
    EXPECT_EQ(w.Text("txtPlain"), "plain");
    // The tag with no column raises no message.
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
}

TEST_F(FormBinding, SavesEveryEnabledControlBackInStoredForm) {
    Record r = Load();
    Lathmere::move_tbl_scr(r, w.frm.get());
    // Blanks and the tab are cleaned off on save, and the name is then blank-filled to width 10 as
    // "Bea       ".
    w.Find<Vantry>("txtName")->SetText(QStringLiteral("  Bea\t"));
    w.Find<QComboBox>("cboCode")->setCurrentIndex(2);
    w.Find<QLineEdit>("txtMemo")->setText(QStringLiteral("  new  memo "));
    w.Find<QCheckBox>("chkActive")->setChecked(false);
    w.Find<QCheckBox>("chkUnion")->setChecked(true);
    w.Find<Vantry>("txtPay")->SetText(QStringLiteral("   99.99"));
    w.Find<Vantry>("txtRate")->SetText(QStringLiteral("8.5"));
    w.Find<Vantry>("txtPct")->SetText(QStringLiteral("0.0800"));
    // The empty date mask stores null.
    w.Find<Vantry>("txtHired")->SetText(QStringLiteral("  /  /    ")); // the empty date mask
    w.Find<Vantry>("txtEnded")->SetText(QStringLiteral("12/31/2003"));
    w.Find<DatePicker>("dtStarted")->SetValue(QVariant());
    w.Find<DatePicker>("dtLeft")->SetValue(QDate(2004, 2, 29));
    w.Find<QListWidget>("lstDept")->setCurrentRow(0);
    // With no tree row chosen, the stored 3 is kept.
    w.Find<QTreeWidget>("grdUnion")->clearSelection(); // no row chosen: the stored key stays
    // Saves as 17; the words after the number do not stop it being read.
    w.Find<QLineEdit>("txtCount")->setText(QStringLiteral("17 pieces"));
    w.Find<Vantry>("txtLocked")->SetText(QStringLiteral("999")); // disabled: never written
    w.Find<Vantry>("txtGhost")->SetText(QStringLiteral("12"));

    // Copies the enabled, bound controls into r; Update then writes r back to the row whose Id
    // matches.
    Lathmere::move_scr_tbl(r, w.frm.get());
    r.Update(db.Connection(), {"Id"});

    const QVariantList row = Row("Name, Code, Phone, Memo, Active, \"Union\", Pay, Bonus, Rate, Pct, Hired, "
                                 "Ended, Started, \"Left\", Dept, UnionCode, Count, Locked");
    ASSERT_EQ(row.size(), 18);
    EXPECT_EQ(row[0].toString(), "Bea       "); // cleaned, blank-filled to the width
    EXPECT_EQ(row[1].toString(), "C3");
    EXPECT_EQ(row[2].toString(), "(555) 123-4567");
    EXPECT_EQ(row[3].toString(), "new  memo"); // a box without a width is not filled
    EXPECT_EQ(row[4].toLongLong(), 0);
    EXPECT_EQ(row[5].toLongLong(), 1);
    EXPECT_EQ(row[6].toLongLong(), 999900);     // 99.99 in ten-thousandths
    EXPECT_EQ(row[7].toLongLong(), 1234567800); // shown wider than its field, untouched: kept
    EXPECT_DOUBLE_EQ(row[8].toDouble(), 8.5);
    EXPECT_DOUBLE_EQ(row[9].toDouble(), 0.08);
    EXPECT_TRUE(row[10].isNull());
    EXPECT_EQ(row[11].toString(), "2003-12-31");
    EXPECT_TRUE(row[12].isNull());
    EXPECT_EQ(row[13].toString(), "2004-02-29");
    EXPECT_EQ(row[14].toLongLong(), 10);
    EXPECT_EQ(row[15].toLongLong(), 3);
    EXPECT_EQ(row[16].toLongLong(), 17);
    EXPECT_EQ(row[17].toLongLong(), 5);
    EXPECT_TRUE(db.Presenter().shown.isEmpty());
}

// Bonus shows as nine characters in a field of width 6. After an edit, "  50.25" saves as 502500.
TEST_F(FormBinding, AnAmountTooWideForItsFieldIsShownWholeAndSavedAsShown) {
    Record r = Load();
    Lathmere::move_tbl_scr(r, w.frm.get());
    ASSERT_EQ(w.Text("txtBonus"), "123456.78");
    w.Find<Vantry>("txtBonus")->SetText(QStringLiteral("  50.25"));
    Lathmere::move_scr_tbl(r, w.frm.get());
    EXPECT_EQ(r.Value("Bonus").toLongLong(), 502500);

    // An emptied field stores 0.
    r.SetMoney("Bonus", Money::FromCents(1000));
    Lathmere::move_tbl_scr(r, w.frm.get());
    EXPECT_EQ(w.Text("txtBonus"), " 10.00");
    // An emptied money field stores 0, not null.
    w.Find<Vantry>("txtBonus")->SetText(QString());
    Lathmere::move_scr_tbl(r, w.frm.get());
    EXPECT_EQ(r.Value("Bonus").toLongLong(), 0);
}

// "1234.50" is seven characters, so width 6 and width 0 show it unpadded. -70000 gives "-7.00" in
// width 8, and 125 ten-thousandths shows as "0.01" in width 7.
TEST_F(FormBinding, MoneyIsRightAlignedInTheFieldWidth) {
    struct Case {
        int width;
        qlonglong stored;
        const char* shown;
    };
    for (const Case& c :
         {Case{10, 12345000, "   1234.50"}, Case{6, 12345000, "1234.50"}, Case{8, -70000, "   -7.00"},
          Case{7, 125, "   0.01"}, Case{0, 12345000, "1234.50"}}) {
        // A fresh Record in each case holds only Pay.
        Record r(table);
        r.SetValue("Pay", c.stored);
        w.Find<Vantry>("txtPay")->SetMaxLength(c.width);
        Lathmere::move_tbl_scr(r, w.frm.get());
        EXPECT_EQ(w.Text("txtPay"), QString::fromLatin1(c.shown))
            << "width " << c.width << " stored " << c.stored;
    }
}

TEST_F(FormBinding, ANewRecordTakesTheWindowsValues) {
    Record r(table);
    w.Find<Vantry>("txtName")->SetText(QStringLiteral("Cy"));
    w.Find<Vantry>("txtPay")->SetText(QStringLiteral("12.5"));
    w.Find<Vantry>("txtHired")->SetText(QStringLiteral("7/4/2002"));
    // Disabling the whole window does not stop the save; only a control that is itself disabled,
    // like txtLocked, is skipped.
    w.frm->setEnabled(false); // a window disabled behind a message still saves its fields
    Lathmere::move_scr_tbl(r, w.frm.get());
    EXPECT_FALSE(r.Has("Code"));   // nothing chosen: not written
    EXPECT_FALSE(r.Has("Locked")); // disabled
    // Insert returns the new Id, which is used to read the row back. "12.5" is stored as 125000
    // and "7/4/2002" as ISO text.
    const qlonglong id = r.Insert(db.Connection());
    const auto row = db.Rows("SELECT Name, Pay, Hired FROM Sampler WHERE Id = ?", {id}).value(0);
    ASSERT_EQ(row.size(), 3);
    EXPECT_EQ(row[0].toString(), "Cy        ");
    EXPECT_EQ(row[1].toLongLong(), 125000);
    EXPECT_EQ(row[2].toString(), "2002-07-04");
}

} // namespace
