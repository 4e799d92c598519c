#include "windows/app/ChildWindow.h"

#include "engine/core/LogError.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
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
    // The window it is opened from gets the focus back when this one closes.
    if (g_workspace && !opener_)
        if (QMdiSubWindow* active = g_workspace->activeSubWindow())
            if (auto* from = qobject_cast<ChildWindow*>(active->widget()); from && from != this)
                opener_ = from;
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
        // Tiling or shrinking stops where the window's labels, fields and buttons still fit; the
        // workspace scrolls to what then lies beyond its edge.
        sub->setMinimumSize(sub->minimumSizeHint());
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
    if (savingToClose_) {
        // The save made for the close question succeeded; the close going on finishes.
        savedToClose_ = true;
        return true;
    }
    QWidget* frame = Frame();
    if (frame != this) return frame->close() && unloaded_;
    return close();
}

void ChildWindow::closeEvent(QCloseEvent* event) {
    if (!unloaded_ && !savingToClose_ && HasUnsavedEntries()) {
        BringToFront();
        const int answer = AskSaveChanges(EntriesName(), windowTitle());
        if (answer == MsgAnswer::Yes) {
            savingToClose_ = true;
            savedToClose_ = false;
            const bool saved = SaveEntries() || savedToClose_;
            savingToClose_ = false;
            if (!saved) {
                event->ignore();
                return;
            }
        } else if (answer != MsgAnswer::No) {
            event->ignore();
            return;
        }
    }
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
    // The workspace would activate whichever window comes next in its own order; the window
    // this one was opened from is the one the clerk returns to.
    if (QPointer<ChildWindow> back = opener_.data(); back && back != this)
        QTimer::singleShot(0, back, [back] {
            if (back && !back->unloaded_ && back->isVisible()) back->BringToFront();
        });
    // Closed from inside (an Exit button): the frame in the workspace goes too.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        QPointer<QMdiSubWindow> frame(sub);
        QTimer::singleShot(0, sub, [frame] {
            if (frame && frame->isVisible()) frame->close();
        });
    }
}

namespace {
// A number compares by value; anything else as shown, without its padding.
QString Entry(const QString& text) {
    QString number = text.trimmed();
    number.remove(QLatin1Char(',')).remove(QLatin1Char('$'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? QString::number(value, 'f', 6) : text.trimmed();
}

bool InsideAnotherControl(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
            p->inherits("Vantry"))
            return true;
    return false;
}
} // namespace

QStringList ChildWindow::EntriesOf(const QWidget* window) {
    QStringList entries;
    for (const QWidget* w : window->findChildren<const QWidget*>()) {
        if (InsideAnotherControl(w, window)) continue;
        const QString name = w->objectName() + QLatin1Char('=');
        if (w->inherits("Vantry")) {
            entries << name + Entry(w->property("Text").toString());
        } else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
            entries << name + Entry(edit->text());
        } else if (auto* list = qobject_cast<const QComboBox*>(w)) {
            entries << name + list->currentText().trimmed();
        } else if (auto* spin = qobject_cast<const QAbstractSpinBox*>(w)) {
            entries << name + Entry(spin->text());
        } else if (auto* tick = qobject_cast<const QAbstractButton*>(w); tick && tick->isCheckable()) {
            entries << name + (tick->isChecked() ? QLatin1String("1") : QLatin1String("0"));
        } else if (auto* grid = qobject_cast<const QTableWidget*>(w)) {
            entries << name + QString::number(grid->rowCount());
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 0; c < grid->columnCount(); ++c)
                    if (const QTableWidgetItem* item = grid->item(r, c)) entries << Entry(item->text());
        }
    }
    return entries;
}

int ChildWindow::AskSaveChanges(const QString& name, const QString& title) {
    return ShowError(QStringLiteral("Save changes to %1?").arg(name),
                     MsgStyle::YesNoCancel | MsgStyle::Question, title);
}

void ChildWindow::SaySaved(const QString& what) {
    if (!g_workspace) return;
    if (auto* main = qobject_cast<QMainWindow*>(g_workspace->window()))
        main->statusBar()->showMessage(QStringLiteral("Saved: ") + what, 5000);
}

void ChildWindow::CloseSaved(const QString& what) {
    MarkEntriesSaved();
    SaySaved(what);
    Unload();
}

void ChildWindow::MarkEntriesSaved() {
    tracksEntries_ = true;
    savedEntries_ = EntriesOf(this);
}

bool ChildWindow::HasUnsavedEntries() const {
    return tracksEntries_ && EntriesOf(this) != savedEntries_;
}

bool ChildWindow::SaveEntries() {
    auto* save = findChild<QPushButton*>(QStringLiteral("cmdSave"));
    if (!save) save = findChild<QPushButton*>(QStringLiteral("Cmd_0")); // SAVE first in a button row
    if (!save) return false;
    save->click();
    return savedToClose_;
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
