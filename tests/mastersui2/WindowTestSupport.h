#pragma once
// Closes a test's window before its database goes.
#include "shell/ChildWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

template <class T>
void CloseWindow(T* window) {
    QPointer<T> alive(window);
    if (alive) alive->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (alive) delete alive.data();
}
