/*
 * Creates and restores the library's one control class, Vantry, matched by class name without
 * regard to case. Holds three replaceable handlers for beep, refusal and message box, each falling
 * back to the desktop default when unset. The handlers are file-scope state, so one set once
 * applies to every control until it is replaced.
 */
#include "Fennic.h"
#include "Vantry.h"

#include <QApplication>
#include <QMessageBox>

namespace Fennic {

namespace {
const QString vantryClass = QStringLiteral("Fennic.Vantry");
BeepHandler beepHandler;
RefusalHandler refusalHandler;
MessageHandler messageHandler;

bool isVantry(const QString& className) {
    return className.compare(vantryClass, Qt::CaseInsensitive) == 0;
}
} // namespace

QStringList ClassNames() {
    return {vantryClass};
}

QWidget* Create(const QString& className, QWidget* parent) {
    // Create applies the new-instance settings through InitProperties, while Load takes only what
    // the definition holds.
    if (!isVantry(className)) return nullptr;
    auto* control = new Vantry(parent);
    control->InitProperties();
    return control;
}

QWidget* Load(const QString& className, const Definition& definition, QWidget* parent) {
    if (!isVantry(className)) return nullptr;
    auto* control = new Vantry(parent);
    control->ReadProperties(definition);
    return control;
}

Definition Save(const QWidget* control) {
    // qobject_cast gives null for nullptr or any widget that is not a Vantry, which yields an
    // empty definition.
    if (const auto* vantry = qobject_cast<const Vantry*>(control)) return vantry->WriteProperties();
    return {};
}

void SetBeepHandler(BeepHandler handler) {
    beepHandler = std::move(handler);
}

void Beep() {
    if (beepHandler)
        beepHandler();
    else
        QApplication::beep();
}

void SetRefusalHandler(RefusalHandler handler) {
    refusalHandler = std::move(handler);
}

void Refuse(QWidget* control, const QString& reason) {
    // The beep comes first, so a refusal stays audible when no refusal handler is set.
    Beep();
    if (refusalHandler) refusalHandler(control, reason);
}

void SetMessageHandler(MessageHandler handler) {
    messageHandler = std::move(handler);
}

void ShowMessage(QWidget* parent, const QString& text, const QString& title) {
    if (messageHandler) {
        messageHandler(parent, text, title);
        return;
    }
    // The default box runs modally on the stack and returns once OK is pressed.
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace Fennic
