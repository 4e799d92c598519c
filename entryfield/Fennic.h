#pragma once
// The Fennic control library: creation of its controls by class name, their stored definitions,
// and the two places where a control reaches the desktop (beep and message box).
#include "fennic_global.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace Fennic {

// A control's stored definition: its settings as key/value pairs in the order they are saved and
// loaded. A key may occur twice ("AutoTab"); readers take the occurrences in turn.
using Definition = QList<QPair<QString, QVariant>>;

// The class names this library creates ("Fennic.Vantry"); compared without regard to case.
FENNIC_EXPORT QStringList ClassNames();

// A new instance with its new-instance settings, or nullptr for an unknown class name.
FENNIC_EXPORT QWidget* Create(const QString& className, QWidget* parent = nullptr);

// An instance loaded from a stored definition (new-instance settings are not applied first), or
// nullptr for an unknown class name.
FENNIC_EXPORT QWidget* Load(const QString& className, const Definition& definition,
                            QWidget* parent = nullptr);

// The stored definition of a control made by this library; empty for any other widget.
FENNIC_EXPORT Definition Save(const QWidget* control);

// The system beep. Replaceable so that a test can count beeps; nullptr restores the default.
using BeepHandler = std::function<void()>;
FENNIC_EXPORT void SetBeepHandler(BeepHandler handler);
FENNIC_EXPORT void Beep();

// Input a control drops (a letter in a number field, a digit past the field's width): beeps and
// hands the reason to the refusal handler, which the program shows in its status bar. Replaceable;
// nullptr leaves only the beep.
using RefusalHandler = std::function<void(QWidget* control, const QString& reason)>;
FENNIC_EXPORT void SetRefusalHandler(RefusalHandler handler);
FENNIC_EXPORT void Refuse(QWidget* control, const QString& reason);

// A message box with an OK button. Replaceable so that a test runs without a modal dialog;
// nullptr restores the default.
using MessageHandler = std::function<void(QWidget* parent, const QString& text, const QString& title)>;
FENNIC_EXPORT void SetMessageHandler(MessageHandler handler);
FENNIC_EXPORT void ShowMessage(QWidget* parent, const QString& text, const QString& title);

} // namespace Fennic
