#pragma once
// The base of every window that the main window opens. It carries the window's name (its
// object name), its placement in twips (of the frame that holds it: the sub-window inside the
// main window's workspace, or the window itself when it stands alone), the rule that a window
// of one name is open at most once, and the close handling (QueryUnload may keep it open,
// Form_Unload runs once as it closes).
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class QMdiArea;

class ChildWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ChildWindow(const QString& windowName, QWidget* parent = nullptr);
    ~ChildWindow() override;

    // The open window of that name, or nullptr.
    static ChildWindow* Find(const QString& windowName);
    static QList<ChildWindow*> OpenWindows();
    // The open window of that name brought to the front, or else a new one from make, shown.
    template <class T>
    static T* ShowOnce(
        const QString& windowName, const std::function<T*()>& make = [] { return new T; }) {
        if (ChildWindow* open = Find(windowName)) {
            open->BringToFront();
            return dynamic_cast<T*>(open);
        }
        T* window = make();
        window->ShowChild();
        return window;
    }
    // Closes every open child window; false when one of them stayed open.
    static bool CloseAll();

    // The workspace new child windows go into (the main window's); none: they stand alone.
    static void SetWorkspace(QMdiArea* workspace);
    static QMdiArea* Workspace();

    // Shows the window: inside the workspace when there is one (unless it stands alone).
    void ShowChild();
    void BringToFront();
    // Closes the window together with its frame; false when QueryUnload kept it open.
    bool Unload();
    // Windows that open as separate windows, not inside the workspace.
    void SetStandsAlone(bool alone) { standsAlone_ = alone; }

    // What the operator can change in a window: every entry field, list choice, tick, date and
    // grid cell, in order. Two snapshots differ when an entry was changed; numbers compare by
    // value, so "1200" and "1,200.00" are the same entry.
    static QStringList EntriesOf(const QWidget* window);
    // Asks "Save changes to NAME?"; returns MsgAnswer::Yes, No or Cancel.
    static int AskSaveChanges(const QString& name, const QString& title);
    // Says "Saved: what" in the main window's status bar for a few seconds.
    static void SaySaved(const QString& what);
    // True when entries changed since MarkEntriesSaved (never for a window that does not track).
    bool HasUnsavedEntries() const;

    // Placement in twips (15 twips to the pixel).
    static int TwipsToPixels(int twips);
    static int PixelsToTwips(int pixels);
    int Top() const;
    int Left() const;
    int Height() const;
    int Width() const;
    void SetPlacement(int top, int left, int height, int width);
    void SetTopLeft(int top, int left);

  protected:
    // The entries as they stand are the stored ones; from now on the window asks before it
    // closes (or is replaced) with changed entries.
    void MarkEntriesSaved();
    // After a save: the entries are the stored ones, "Saved: what" shows in the status bar, and
    // the window closes.
    void CloseSaved(const QString& what);
    // Saves for the question's Yes; false keeps the window open. The default clicks the
    // window's SAVE button (cmdSave, or Cmd_0 in a button row), which asks to close the window
    // once the save succeeds.
    virtual bool SaveEntries();
    // The name the question uses ("Save changes to Employee 101 Okafor?").
    virtual QString EntriesName() const { return windowTitle(); }
    // Asked before the window closes; false keeps it open.
    virtual bool QueryUnload() { return true; }
    // Runs once as the window closes.
    virtual void Form_Unload() {}
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* Frame() const;
    // The window's own placement from when it was last closed (section "Forms_" + its name),
    // kept within the workspace; nothing when none is stored.
    void RecallPlacement();
    void RememberPlacement() const;
    QPointer<ChildWindow> opener_; // the window this one was opened from
    bool standsAlone_ = false;
    bool unloaded_ = false;
    bool tracksEntries_ = false;
    bool savingToClose_ = false; // SaveEntries is running for the close question
    bool savedToClose_ = false;  // ... and the save asked to close the window
    QStringList savedEntries_;
};
