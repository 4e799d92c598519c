/*
 * Lays out the direct deposit file form and writes the file through AchFile::Write with the chosen
 * path, effective date and balanced flag. The starting date and the suggested file name come from
 * the check printing settings when the window opens. Writing can take two calls: a first call that
 * finds the run's file already made returns a question, and only a Yes repeats the call with
 * options.again set.
 */
#include "windows/cycle/frmAchFile.h"

#include "engine/core/LogError.h"
#include "engine/cycle/AchFile.h"
#include "engine/cycle/CheckPrinting.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/DatePicker.h"
#include "windows/forms/FileDialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAchFile::frmAchFile(QWidget* parent) : ChildWindow(WindowName, parent) {
    TV_PROC("frmAchFile_Form_Load");
    setWindowTitle(AchFile::Caption);
    auto* grid = new QGridLayout;
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    cmdBrowse = new QPushButton(QStringLiteral("..."), this);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(txtFile, 1);
    fileRow->addWidget(cmdBrowse);
    grid->addWidget(new QLabel(QStringLiteral("File:"), this), 0, 0);
    grid->addLayout(fileRow, 0, 1);
    dtEffective = new DatePicker(this);
    dtEffective->setObjectName(QStringLiteral("dtEffective"));
    grid->addWidget(new QLabel(QStringLiteral("Effective date:"), this), 1, 0);
    grid->addWidget(dtEffective, 1, 1, Qt::AlignLeft);
    chkBalanced =
        new QCheckBox(QStringLiteral("Balanced (each company's account is debited by its deposits)"), this);
    chkBalanced->setObjectName(QStringLiteral("chkBalanced"));
    grid->addWidget(chkBalanced, 2, 1);
    grid->setColumnStretch(1, 1);
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setWordWrap(true);

    cmdMake = new QPushButton(QStringLiteral("MAKE FILE"), this);
    cmdMake->setObjectName(QStringLiteral("cmdMake"));
    cmdExit = new QPushButton(QStringLiteral("EXIT"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdMake);
    buttons->addWidget(cmdExit);
    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addWidget(lblResult);
    page->addStretch();
    page->addLayout(buttons);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    connect(cmdMake, &QPushButton::clicked, this, [this] { cmdMake_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { Unload(); });

    const pr5PrintChecks::Settings run = pr5PrintChecks::LoadSettings(TolvarGlobal::gConnection);
    // The effective date starts at the run's check date, or at today when that date is not valid.
    dtEffective->setDate(run.checkDate.isValid() ? run.checkDate : QDate::currentDate());
    // The suggested name lies in the file dialogs' start folder and carries the check date in ISO
    // form, as in ach-YYYY-MM-DD.txt.
    txtFile->setText(QDir(FileDialogs::StartFolder())
                         .filePath(QStringLiteral("ach-%1.txt").arg(run.checkDate.toString(Qt::ISODate))));
    SetPlacement(0, 0, 3000, 7200);
}

void frmAchFile::cmdBrowse_Click() {
    const QString path = FileDialogs::SaveFileName(this, AchFile::Caption, txtFile->text(),
                                                   QStringLiteral("ACH files (*.txt *.ach)"));
    // An empty path means the dialog was cancelled, and the field keeps its text.
    if (!path.isEmpty()) txtFile->setText(path);
}

// Returns true only when a file was written; every refusal, cancel or error returns false after
// telling the operator.
bool frmAchFile::cmdMake_Click() {
    TV_PROC("frmAchFile_cmdMake_Click");
    // Surrounding blanks are dropped, so a field of only spaces counts as empty.
    const QString path = txtFile->text().trimmed();
    if (path.isEmpty()) {
        ShowError(QStringLiteral("Name the file to write."), MsgStyle::OK, AchFile::Caption);
        return false;
    }
    AchFile::Options options;
    options.effectiveDate = dtEffective->date();
    options.balanced = chkBalanced->isChecked();
    try {
        AchFile::Outcome outcome = AchFile::Write(TolvarGlobal::gConnection, path, options);
        // A madeBefore outcome carries its question in refusal; No, the default button, stops
        // before any second write.
        if (outcome.madeBefore) {
            if (ShowError(outcome.refusal, MsgStyle::YesNo | MsgStyle::Question | MsgStyle::DefaultButton2,
                          AchFile::Caption) != MsgAnswer::Yes)
                return false;
            options.again = true;
            // The second call replaces the outcome, so the written check below applies to it.
            outcome = AchFile::Write(TolvarGlobal::gConnection, path, options);
        }
        // Any other refusal, from either call, is shown as a plain message.
        if (!outcome.written) {
            ShowError(outcome.refusal, MsgStyle::OK, AchFile::Caption);
            return false;
        }
        // The result line names the path, the file ID modifier and the writer's summary of the
        // outcome.
        lblResult->setText(QStringLiteral("Written: %1 (file ID %2), %3.")
                               .arg(path, outcome.modifier, AchFile::Summary(outcome)));
        SaySaved(QStringLiteral("direct deposit file ") + path);
        return true;
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The direct deposit file could not be written."), MsgStyle::Critical,
                  AchFile::Caption, &e);
        return false;
    }
}

frmAchFile* OpenAchFile() {
    return ChildWindow::ShowOnce<frmAchFile>(frmAchFile::WindowName);
}
