#pragma once
// frmMain: the program's one main window. Its workspace holds the child windows; its menus
// open them. It remembers its placement between runs and shows the user and the database in
// its caption. Menu commands whose windows are not built yet stay visible and disabled until
// a command is bound to them (shell/MenuCommands.cpp).
#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;

class frmMain : public QMainWindow {
    Q_OBJECT
  public:
    // The stored caption; the first activation adds the user and the database.
    static inline const QString Caption = QStringLiteral("Tolvar ");
    // Placement defaults in twips.
    // The placement of the first start: most of the primary screen.
    static QRect FirstPlacement();
    // Without a screen to measure, the first start uses these (twips).
    static constexpr int DefaultLeft = 1000;
    static constexpr int DefaultTop = 1000;
    static constexpr int DefaultWidth = 6500;
    static constexpr int DefaultHeight = 6500;

    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The open main window, or nullptr.
    static frmMain* Instance();
    QMdiArea* Workspace() const { return workspace_; }
    // The menu item of that object name (file_exit, tasks_employee, ...), or nullptr.
    QAction* Action(const QString& name) const;
    // Binds a menu item to its command and enables it.
    void SetCommand(const QString& name, std::function<void()> command);

    // The menu commands of the main window itself.
    void file_compact_Click();
    void file_repair_Click();
    void file_copy_Click();
    void file_openserver_Click();
    void file_uselocal_Click();
    void file_exit_Click();
    void help_about_Click();
    // The About box's text: the version, the schema upgrade the program brings its databases to
    // and the open database's own.
    static QString AboutText();
    void tasks_purgeemp_Click();
    void tasks_purgeunion_Click();
    void window_horizontal_Click();
    void window_verticle_Click();

    // Where "Copy Database" writes; asks the operator with a file dialog unless replaced
    // (tests replace it).
    std::function<QString()> ChooseCopyTarget;
    // The server database chosen in "Open Server Database..." ("" for Cancel); shows the dialog
    // unless replaced (tests replace it).
    std::function<QString(const QString& current)> ChooseServer;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    QAction* AddItem(QMenu* menu, const char* name, const QString& caption);
    void AddSeparator(QMenu* menu, const char* name);
    void Form_Load();
    void Form_Activate();
    // The caption: the program, the user and the database worked on.
    void ShowCaption();
    bool Form_Unload();
    void ClearStatus();
    void FillWindowList();
    void Tile(Qt::Orientation orientation);

    QMdiArea* workspace_;
    QLabel* panel1_;
    QLabel* panel2_;
    QMenu* windowMenu_ = nullptr;
    QHash<QString, QAction*> actions_;
    QList<QAction*> windowListActions_;
    bool activated_ = false;
};

// Binds the menu commands of the windows that exist to the main window's menu items.
void RegisterMenuCommands(frmMain& main);
