/*
 * Copies companies or departments from a sibling database through SiblingImport. The kind comes
 * from TolvarGlobal::ImportKind, where 1 selects departments and any other value selects
 * companies. Open sets that value and reuses one window through ShowOnce. GET RECORDS finds the
 * sibling path, previews the rows with Look and asks the question SiblingImport builds. When the
 * answer is Yes, it runs Import with a progress bar and lists the messages and a summary. The
 * Replace and Clear boxes exclude each other.
 */
#include "windows/masters/frmMaintenance.h"

#include "engine/core/LogError.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/BarProgress.h"
#include "windows/masters/MasterForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kWindowName = QStringLiteral("frmMaintenance");

} // namespace

frmMaintenance::frmMaintenance(QWidget* parent) : ChildWindow(kWindowName, parent) {
    TV_PROC("frmMaintenance_Form_Load");
    chkReplace = new QCheckBox(QStringLiteral("Replace Existing Records"), this);
    chkReplace->setObjectName(QStringLiteral("chkReplace"));
    chkClear = new QCheckBox(QStringLiteral("Clear All Existing Records"), this);
    chkClear->setObjectName(QStringLiteral("chkClear"));
    cmdGet = MasterForm::NewButton(this, "cmdGet", QStringLiteral("GET RECORDS"));
    cmdExit = MasterForm::NewButton(this, "cmdExit", QStringLiteral("EXIT"));
    lblMessages = new QLabel(QStringLiteral("Status Messages:"), this);
    lblMessages->setObjectName(QStringLiteral("lblMessages"));
    lstMessages = new QListWidget(this);
    lstMessages->setObjectName(QStringLiteral("lstMessages"));
    lblMessages->setBuddy(lstMessages);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);

    auto* boxes = new QVBoxLayout;
    boxes->addWidget(chkReplace);
    boxes->addWidget(chkClear);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdGet);
    buttons->addWidget(cmdExit);
    auto* top = new QHBoxLayout;
    top->addLayout(boxes);
    top->addStretch();
    top->addLayout(buttons);
    auto* page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(lblMessages);
    // The message list keeps its left edge and reaches to 100 twips from the right edge.
    page->setContentsMargins(page->contentsMargins().left(), page->contentsMargins().top(),
                             ChildWindow::TwipsToPixels(100), page->contentsMargins().bottom());
    page->addWidget(lstMessages, 1);
    page->addWidget(ProgressBar1);

    // Ticking one box clears the other.
    connect(chkReplace, &QCheckBox::toggled, this, [this](bool on) {
        if (on) chkClear->setChecked(false);
    });
    connect(chkClear, &QCheckBox::toggled, this, [this](bool on) {
        if (on) chkReplace->setChecked(false);
    });
    connect(cmdGet, &QPushButton::clicked, this, [this] { cmdGet_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    MasterForm::BindKeys(this, nullptr, cmdExit);

    // The constructor reads ImportKind. Open sets it before ShowOnce, so a new window starts with
    // the right kind.
    SetKind(TolvarGlobal::ImportKind == 1 ? SiblingImport::Kind::Departments
                                          : SiblingImport::Kind::Companies);
    MasterForm::Place(this, 0, 0, 4530, 7995);
}

frmMaintenance* frmMaintenance::Open(int importKind) {
    TolvarGlobal::ImportKind = importKind;
    // ShowOnce may return nullptr, which is checked below.
    frmMaintenance* window = ChildWindow::ShowOnce<frmMaintenance>(kWindowName);
    if (window) {
        // When ShowOnce returns an existing window, this call switches it to the kind requested
        // now.
        window->SetKind(importKind == 1 ? SiblingImport::Kind::Departments : SiblingImport::Kind::Companies);
        window->SetTopLeft(0, 0);
    }
    return window;
}

void frmMaintenance::SetKind(SiblingImport::Kind kind) {
    // Messages and progress are cleared only when the kind changes. Reopening for the same kind
    // keeps the last run's results on screen.
    if (kind != kind_) {
        lstMessages->clear();
        ProgressBar1->setValue(0);
    }
    kind_ = kind;
    setWindowTitle(SiblingImport::Caption(kind));
}

void frmMaintenance::cmdGet_Click() {
    TV_PROC("frmMaintenance_cmdGet_Click");
    const QString title = QLatin1String(SiblingImport::MessageTitle);
    lstMessages->clear();
    ProgressBar1->setValue(0);
    const QString path = SiblingImport::SiblingDatabasePath();
    // With no sibling path, only the invalid-input message is shown and nothing is read.
    if (path.isEmpty()) {
        ShowError(QLatin1String(SiblingImport::InvalidInputText), MsgStyle::OK, title);
        return;
    }
    SiblingImport::Options options;
    options.replace = chkReplace->isChecked();
    options.clear = chkClear->isChecked();
    // GET RECORDS is disabled while the run is in progress. It is enabled again on every exit:
    // when the answer is No, below the catch after an error, and after success.
    cmdGet->setEnabled(false);
    try {
        // The question says how many rows the sibling has and what clearing deletes; replacing
        // or clearing existing records is not undone, so Enter then answers No.
        const SiblingImport::Preview preview =
            SiblingImport::Look(TolvarGlobal::gConnection, path, kind_, options);
        // For example, with Replace ticked the question defaults to No. With neither box ticked,
        // the default button is left unset.
        const bool overwrites = options.replace || options.clear;
        if (ShowError(SiblingImport::Question(kind_, options, preview),
                      MsgStyle::YesNo | (overwrites ? MsgStyle::DefaultButton2 : 0),
                      title) != MsgAnswer::Yes) {
            cmdGet->setEnabled(true);
            return;
        }
        // BarProgress is passed to Import, and the run reports its progress through it to
        // ProgressBar1.
        BarProgress progress(ProgressBar1);
        const SiblingImport::Result result =
            SiblingImport::Import(TolvarGlobal::gConnection, path, kind_, options, &progress);
        // The run's messages come first, then the summary. Scrolling to the bottom keeps the
        // summary in view.
        lstMessages->addItems(result.messages);
        lstMessages->addItem(result.Summary(kind_));
        lstMessages->scrollToBottom();
    } catch (const TolvarError& e) {
        // The error is shown with the same title as the question, and the list keeps whatever it
        // held before the run.
        ShowError(e.Description(), MsgStyle::Critical, title, &e);
    }
    cmdGet->setEnabled(true);
}

void frmMaintenance::cmdExit_Click() {
    Unload();
}
