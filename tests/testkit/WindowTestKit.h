#pragma once
// Small helpers for driving windows in tests.
#include "Vantry.h"
#include "engine/core/LogError.h"
#include "windows/app/ChildWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

// Types text into the entry field or line edit named name.
inline void Type(QWidget* window, const char* name, const QString& text) {
    QWidget* w = window->findChild<QWidget*>(QLatin1String(name));
    ASSERT_NE(w, nullptr) << name;
    if (auto* field = qobject_cast<Vantry*>(w))
        field->SetText(text);
    else
        w->setProperty("text", text);
}

inline QString TextOf(QWidget* window, const char* name) {
    QWidget* w = window->findChild<QWidget*>(QLatin1String(name));
    if (!w) return QStringLiteral("<missing %1>").arg(QLatin1String(name));
    if (auto* field = qobject_cast<Vantry*>(w)) return field->Text().trimmed();
    return w->property("text").toString().trimmed();
}

// Chooses the row of a combo box whose shown text is text.
inline void Choose(QWidget* window, const char* name, const QString& text) {
    auto* list = window->findChild<QComboBox*>(QLatin1String(name));
    ASSERT_NE(list, nullptr) << name;
    const int row = list->findText(text);
    ASSERT_GE(row, 0) << name << " has no row " << text.toStdString();
    list->setCurrentIndex(row);
}

// Chooses the row of a list whose hidden key is key.
inline void ChooseKey(QListWidget* list, const QVariant& key) {
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole) == key) {
            list->setCurrentRow(row);
            return;
        }
    ADD_FAILURE() << "no row with key " << key.toString().toStdString();
}

// Closes every window a test left open; entries a test left unsaved are discarded.
struct CloseWindows {
    ~CloseWindows() {
        ScriptedPresenter discard;
        discard.defaultAnswer = MsgAnswer::No;
        Presenter* old = LogError::SetPresenter(&discard);
        ChildWindow::CloseAll();
        LogError::SetPresenter(old);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Closes a test's window before its database goes.
template <class T> void CloseWindow(T* window) {
    QPointer<T> alive(window);
    if (alive) alive->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (alive) delete alive.data();
}
