// fennic-demo: the Vantry field styles side by side.
#include "Fennic.h"
#include "Vantry.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QWidget>

namespace {

// Builds each field through the library's Load from a stored definition, so keys left out take
// their load defaults. The name matches the library's class, so Load returns a Vantry.
Vantry* addField(QFormLayout* form, const QString& label, const Fennic::Definition& definition) {
    auto* field = qobject_cast<Vantry*>(Fennic::Load(QStringLiteral("Fennic.Vantry"), definition));
    field->setMinimumWidth(160);
    form->addRow(label, field);
    return field;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fennic entry fields"));
    auto* form = new QFormLayout(&window);

    addField(form, QStringLiteral("Name (text, 30)"), {{"MaxLength", 30}});
    // Text "0" gives the numeric fields a starting value for the first-change formatting to shape.
    addField(form, QStringLiteral("Amount (numeric, 11.2, right)"),
             {{"Text", "0"}, {"MaxLength", 11}, {"Decimals", 2}, {"Style", 1}, {"Justify", 1}});
    addField(form, QStringLiteral("Count (numeric, 5, auto-tab)"),
             {{"Text", "0"}, {"MaxLength", 5}, {"Style", 1}, {"Justify", 1}, {"AutoTab", true}});
    // With AutoTab, focus moves on by itself once the field's width is filled.
    addField(form, QStringLiteral("Code (upper case, 4, auto-tab)"),
             {{"MaxLength", 4}, {"Style", 3}, {"AutoTab", true}});
    addField(form, QStringLiteral("Date (mm/dd/yyyy)"), {{"MaxLength", 10}, {"Style", 2}});
    addField(form, QStringLiteral("Title (text, 20, centred)"), {{"MaxLength", 20}, {"Justify", 2}});
    // No MaxLength is given, so a numeric field falls back to a width of 10. SetEnabled disables
    // only the inner editor.
    auto* locked = addField(form, QStringLiteral("Company (locked)"), {{"Text", "1"}, {"Style", 1}});
    locked->SetEnabled(false);

    // The window owns the layout and every field, and all of them live until the event loop ends.
    window.show();
    return app.exec();
}
