#include "windows/app/ChildWindow.h"

#include <QCloseEvent>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {
QHash<QString, ChildWindow*>& Registry() {
    static QHash<QString, ChildWindow*> open;
    return open;
}
QPointer<QMdiArea> g_workspace;
} // namespace

ChildWindow::ChildWindow(const QString& windowName, QWidget* parent) : QWidget(parent) {
    setObjectName(windowName);
    setAttribute(Qt::WA_DeleteOnClose);
    Q_ASSERT_X(!Registry().contains(windowName), "ChildWindow", "a window of this name is open already");
    Registry().insert(windowName, this);
}

ChildWindow::~ChildWindow() {
    if (Registry().value(objectName()) == this) Registry().remove(objectName());
}

ChildWindow* ChildWindow::Find(const QString& windowName) {
    return Registry().value(windowName);
}

QList<ChildWindow*> ChildWindow::OpenWindows() {
    return Registry().values();
}

bool ChildWindow::CloseAll() {
    bool all = true;
    for (ChildWindow* w : OpenWindows())
        if (Find(w->objectName()) == w && !w->Unload()) all = false;
    return all;
}

void ChildWindow::SetWorkspace(QMdiArea* workspace) {
    g_workspace = workspace;
}

QMdiArea* ChildWindow::Workspace() {
    return g_workspace.data();
}

QWidget* ChildWindow::Frame() const {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
    return const_cast<ChildWindow*>(this);
}

void ChildWindow::ShowChild() {
    if (g_workspace && !standsAlone_ && !parentWidget()) {
        // Keep the placement the window was given before it had a frame.
        const QPoint placedAt = pos();
        const QSize placedSize = size();
        const bool moved = testAttribute(Qt::WA_Moved);
        const bool resized = testAttribute(Qt::WA_Resized);
        QMdiSubWindow* sub = g_workspace->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        if (moved) sub->move(placedAt);
        if (resized) sub->resize(placedSize);
        sub->show();
    }
    show();
    BringToFront();
}

void ChildWindow::BringToFront() {
    QWidget* frame = Frame();
    if (frame->isMinimized()) frame->showNormal();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    frame->raise();
    frame->activateWindow();
}

bool ChildWindow::Unload() {
    if (unloaded_) return true;
    QWidget* frame = Frame();
    if (frame != this) return frame->close() && unloaded_;
    return close();
}

void ChildWindow::closeEvent(QCloseEvent* event) {
    if (!unloaded_ && !QueryUnload()) {
        event->ignore();
        return;
    }
    if (!unloaded_) {
        unloaded_ = true;
        Form_Unload();
        if (Registry().value(objectName()) == this) Registry().remove(objectName());
    }
    event->accept();
    // Closed from inside (an Exit button): the frame in the workspace goes too.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        QPointer<QMdiSubWindow> frame(sub);
        QTimer::singleShot(0, sub, [frame] {
            if (frame && frame->isVisible()) frame->close();
        });
    }
}

int ChildWindow::TwipsToPixels(int twips) {
    return int(std::lround(twips / 15.0));
}

int ChildWindow::PixelsToTwips(int pixels) {
    return pixels * 15;
}

int ChildWindow::Top() const {
    return PixelsToTwips(Frame()->y());
}
int ChildWindow::Left() const {
    return PixelsToTwips(Frame()->x());
}
int ChildWindow::Height() const {
    return PixelsToTwips(Frame()->height());
}
int ChildWindow::Width() const {
    return PixelsToTwips(Frame()->width());
}

void ChildWindow::SetPlacement(int top, int left, int height, int width) {
    QWidget* frame = Frame();
    frame->move(TwipsToPixels(left), TwipsToPixels(top));
    frame->resize(TwipsToPixels(width), TwipsToPixels(height));
}

void ChildWindow::SetTopLeft(int top, int left) {
    Frame()->move(TwipsToPixels(left), TwipsToPixels(top));
}
