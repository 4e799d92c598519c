#include "windows/app/ChildWindow.h"

#include "engine/core/LogError.h"
#include "engine/core/TolvarGlobal.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <cmath>
#include <optional>

namespace {
QHash<QString, ChildWindow*>& Registry() {
    static QHash<QString, ChildWindow*> open;
    return open;
}
QPointer<QMdiArea> g_workspace;

// Enter or Return in an open drop-down list only picks the list's item, and Escape only closes
// the list. A window's own shortcuts for these keys (the default button of a master window, the
// viewer's print, EXIT) would otherwise be found first, since the list belongs to the window,
// and save, close or print instead.
class OpenListKeys : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Accepted, the key is no shortcut; the list itself (its own filter of this event,
            // or the key press that follows) picks the item.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) event->accept();
        }
        return QObject::eventFilter(watched, event);
    }
};

void KeepEnterInOpenLists() {
    static QPointer<OpenListKeys> installed;
    if (installed || !qApp) return;
    installed = new OpenListKeys(qApp);
    qApp->installEventFilter(installed);
}
} // namespace

ChildWindow::ChildWindow(const QString& windowName, QWidget* parent) : QWidget(parent) {
    setObjectName(windowName);
    setAttribute(Qt::WA_DeleteOnClose);
    KeepEnterInOpenLists();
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
    KeepEnterInOpenLists(); // for the report viewers as well, which are not child windows of this kind
    // A maximised report viewer stays maximised; the windows opened after it keep their size.
    if (workspace) workspace->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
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
        RecallPlacement();
        // A window opens at its own size, even over a maximised one (the workspace would
        // otherwise maximise it as well).
        sub->showNormal();
    } else if (!isVisible()) {
        RecallPlacement();
    }
    show();
    BringToFront();
}

namespace {
const QString PlacementApp = QStringLiteral("Tolvar");
QString PlacementSection(const QString& windowName) {
    return QStringLiteral("Forms_") + windowName;
}
std::optional<int> StoredPixels(const QString& section, const char* key) {
    bool ok = false;
    const double twips =
        TolvarGlobal::GetSetting(PlacementApp, section, QLatin1String(key)).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(twips) || std::fabs(twips) > 2e8) return std::nullopt;
    return ChildWindow::TwipsToPixels(int(std::lround(twips)));
}
} // namespace

void ChildWindow::RecallPlacement() {
    const QString section = PlacementSection(objectName());
    const std::optional<int> top = StoredPixels(section, "Top");
    const std::optional<int> left = StoredPixels(section, "Left");
    const std::optional<int> height = StoredPixels(section, "Height");
    const std::optional<int> width = StoredPixels(section, "Width");
    if (!top || !left || !height || !width || *height <= 0 || *width <= 0) return;
    QWidget* frame = Frame();
    QSize size = QSize(*width, *height).expandedTo(frame->minimumSizeHint());
    QPoint place(*left, *top);
    // Within the workspace (or the screen), so a window left at an edge of a larger screen
    // does not open out of sight.
    QRect room;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
        room = sub->mdiArea()->viewport()->rect();
    else if (const QScreen* screen = frame->screen())
        room = screen->availableGeometry();
    // (A workspace not laid out yet has no size to go by.)
    if (room.width() >= 200 && room.height() >= 150) {
        size = size.boundedTo(room.size()).expandedTo(frame->minimumSize());
        place.setX(qBound(room.left(), place.x(), std::max(room.left(), room.right() + 1 - size.width())));
        place.setY(qBound(room.top(), place.y(), std::max(room.top(), room.bottom() + 1 - size.height())));
    }
    frame->move(place);
    frame->resize(size);
}

void ChildWindow::RememberPlacement() const {
    const QWidget* frame = Frame();
    // A maximised or minimised window keeps the last normal placement it was left at.
    if (frame->isMaximized() || frame->isMinimized() || !frame->isVisible()) return;
    const QString section = PlacementSection(objectName());
    const auto save = [&section](const char* key, int pixels) {
        TolvarGlobal::SaveSetting(PlacementApp, section, QLatin1String(key),
                                  QString::number(PixelsToTwips(pixels)));
    };
    save("Top", frame->y());
    save("Left", frame->x());
    save("Height", frame->height());
    save("Width", frame->width());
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
        try {
            RememberPlacement();
        } catch (const TolvarError&) {
            // A settings store that cannot be written costs only the remembered placement.
        }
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
