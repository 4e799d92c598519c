/*
 * Implements the three report parameter dialogs and the cycle that runs them. A dialog writes its
 * controls into the report object it was given only on DISPLAY, then accepts; the other button
 * rejects and leaves the report untouched. Answered shows a dialog through a replaceable runner.
 * Cycle calls a turn, opens the viewer with the writer the turn gives back, and schedules the next
 * turn when that viewer is destroyed. OpenRoster, OpenCheckHistory and Open941 each make a fresh
 * report object per turn and capture it in the writer, so the report outlives the dialog that
 * filled it.
 */
#include "windows/reports/ReportDialogs.h"

#include "NumberText.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/reports/cls941.h"
#include "engine/reports/clsCheckHistory.h"
#include "engine/reports/clsRoster.h"
#include "entryfield/Vantry.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/DatePicker.h"
#include "windows/forms/FormMemory.h"
#include "windows/forms/PickListControls.h"
#include "windows/reports/rptMaster.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A function-local static, so SetDialogRunner and Answered share one runner that exists on first
// use; by default it runs the dialog modally with exec.
std::function<int(QDialog&)>& DialogRunner() {
    static std::function<int(QDialog&)> run = [](QDialog& dialog) { return dialog.exec(); };
    return run;
}

// Buttons are named Cmd_0, Cmd_1 and so on, the names the Cmd_Click indexes match.
QPushButton* Button(QWidget* parent, int index, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QStringLiteral("Cmd_%1").arg(index));
    return b;
}
} // namespace

// ---- frmRoster

frmRoster::frmRoster(clsRoster* roster, QWidget* parent) : QDialog(parent), roster_(roster) {
    setObjectName(QStringLiteral("frmRoster"));
    setWindowTitle(QStringLiteral("Employee Roster"));
    auto* layout = new QVBoxLayout(this);
    const QString captions[3] = {QStringLiteral("All Employees"), QStringLiteral("Active Employees Only"),
                                 QStringLiteral("Terminated Employees Only")};
    for (int i = 0; i < 3; ++i) {
        optSelection[i] = new QRadioButton(captions[i], this);
        optSelection[i]->setObjectName(QStringLiteral("optSelection_%1").arg(i));
        layout->addWidget(optSelection[i]);
    }
    auto* buttons = new QHBoxLayout;
    Cmd[0] = Button(this, 0, QStringLiteral("DISPLAY"));
    Cmd[1] = Button(this, 1, QStringLiteral("CANCEL"));
    Cmd[0]->setDefault(true);
    for (int i = 0; i < 2; ++i) {
        buttons->addWidget(Cmd[i]);
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
    layout->addLayout(buttons);
}

void frmRoster::Cmd_Click(int index) {
    if (index == 0) {
        // When several are checked the last one wins; when none is checked, Selection keeps the
        // value it had.
        for (int i = 0; i < 3; ++i)
            if (optSelection[i]->isChecked()) roster_->Selection = i;
        accept();
    } else {
        reject();
    }
}

// ---- frmCheckHistory

frmCheckHistory::frmCheckHistory(clsCheckHistory* report, const QString& calledFrom, QWidget* parent)
    : QDialog(parent), report_(report), calledFrom_(calledFrom) {
    setObjectName(QStringLiteral("frmCheckHistory"));
    setWindowTitle(QStringLiteral("Print Check History"));
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 2; ++i) {
        txtEmployee[i] = new Vantry(this);
        txtEmployee[i]->setObjectName(QStringLiteral("txtEmployee_%1").arg(i));
        txtEmployee[i]->SetSTYLE(Vantry::txtNUMERIC);
        txtEmployee[i]->SetMaxLength(4);
        txtEmployee[i]->SetJustify(Vantry::txtRight);
        txtEmployee[i]->setFixedHeight(24);
        txtEmployee[i]->setMinimumWidth(70);
        dtChecks[i] = new DatePicker(this);
        dtChecks[i]->setObjectName(QStringLiteral("dtChecks_%1").arg(i));
    }
    grid->addWidget(new QLabel(QStringLiteral("From Employee ID"), this), 0, 0);
    grid->addWidget(txtEmployee[0], 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 0, 2);
    grid->addWidget(txtEmployee[1], 0, 3);
    auto* note = new QLabel(QStringLiteral("IDs compare as text: 1 to 9 includes 10"), this);
    note->setObjectName(QStringLiteral("lblIdNote"));
    grid->addWidget(note, 1, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Starting Date"), this), 2, 0);
    grid->addWidget(dtChecks[0], 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ending Date"), this), 2, 2);
    grid->addWidget(dtChecks[1], 2, 3);
    chkTotalsOnly = new QCheckBox(QStringLiteral("Totals Only"), this);
    chkTotalsOnly->setObjectName(QStringLiteral("chkTotalsOnly"));
    chkByDepartment = new QCheckBox(QStringLiteral("By Department"), this);
    chkByDepartment->setObjectName(QStringLiteral("chkByDepartment"));
    grid->addWidget(chkTotalsOnly, 3, 0, 1, 2);
    grid->addWidget(chkByDepartment, 3, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    Cmd[0] = Button(this, 0, QStringLiteral("DISPLAY"));
    Cmd[1] = Button(this, 1, QStringLiteral("EXIT"));
    Cmd[0]->setDefault(true);
    for (int i = 0; i < 2; ++i) {
        buttons->addWidget(Cmd[i]);
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
    grid->addLayout(buttons, 4, 0, 1, 4);

    // From the menu the stored fields come back; from another window the report's values fill the
    // fields instead and done stores nothing, so one employee's range never replaces the menu's
    // remembered one.
    if (calledFrom_.isEmpty()) {
        TolvarGlobal::RecallForm(this);
        // Nothing remembered yet: every four-digit ID and this calendar year.
        const QString section = TolvarGlobal::FormSection(this);
        // Whether the first date was ever stored decides whether this year is filled in, so stored
        // dates are never replaced.
        if (TolvarGlobal::GetSetting(QStringLiteral("Tolvar"), section, QStringLiteral("dtChecks_0"))
                .isEmpty()) {
            const int year = QDate::currentDate().year();
            dtChecks[0]->SetValue(QDate(year, 1, 1));
            dtChecks[1]->SetValue(QDate(year, 12, 31));
        }
        // Only when both are blank, so a stored range with one end filled is kept as it is.
        if (txtEmployee[0]->Text().trimmed().isEmpty() && txtEmployee[1]->Text().trimmed().isEmpty()) {
            txtEmployee[0]->SetText(QStringLiteral("0"));
            txtEmployee[1]->SetText(QStringLiteral("9999"));
        }
    } else {
        txtEmployee[0]->SetText(report_->StartEmployee);
        txtEmployee[1]->SetText(report_->EndEmployee);
        dtChecks[0]->SetValue(report_->StartDate);
        dtChecks[1]->SetValue(report_->EndDate);
    }
    // Sized to its contents and centred on the primary screen; with no screen it stays where Qt
    // put it.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmCheckHistory::Cmd_Click(int index) {
    if (index == 0) {
        // The IDs are passed on as typed text, which is why the note says they compare as text.
        report_->StartEmployee = txtEmployee[0]->Text();
        report_->EndEmployee = txtEmployee[1]->Text();
        report_->StartDate = dtChecks[0]->Value().toDate();
        report_->EndDate = dtChecks[1]->Value().toDate();
        report_->ByDepartment = chkByDepartment->isChecked();
        report_->TotalsOnly = chkTotalsOnly->isChecked();
        accept();
    } else {
        reject();
    }
}

// done runs for DISPLAY, EXIT and Escape alike, so storing here keeps what was typed however the
// dialog closes.
void frmCheckHistory::done(int result) {
    if (calledFrom_.isEmpty()) TolvarGlobal::StoreForm(this);
    QDialog::done(result);
}

// ---- frm941

frm941::frm941(cls941* report, QWidget* parent) : QDialog(parent), report_(report) {
    setObjectName(QStringLiteral("frm941"));
    setWindowTitle(QStringLiteral("941 Report"));
    auto* grid = new QGridLayout(this);
    lstQuarter = new QComboBox(this);
    lstQuarter->setObjectName(QStringLiteral("lstQuarter"));
    lstQuarter->addItems(
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    txtYear = new Vantry(this);
    txtYear->setObjectName(QStringLiteral("txtYear"));
    txtYear->SetSTYLE(Vantry::txtNUMERIC);
    txtYear->SetMaxLength(4);
    txtYear->setFixedHeight(24);
    txtYear->setMinimumWidth(60);
    grid->addWidget(new QLabel(QStringLiteral("Quarter/Year:"), this), 0, 0);
    grid->addWidget(lstQuarter, 0, 1);
    grid->addWidget(txtYear, 0, 2);
    chkCompany = new QCheckBox(QStringLiteral("All Companies"), this);
    chkCompany->setObjectName(QStringLiteral("chkCompany"));
    lstCompanies = new QComboBox(this);
    lstCompanies->setObjectName(QStringLiteral("lstCompanies"));
    lstCompanies->setProperty("Tag", QStringLiteral("FP"));
    grid->addWidget(chkCompany, 1, 0);
    grid->addWidget(lstCompanies, 1, 1, 1, 2);
    txtStateMax = new Vantry(this);
    txtStateMax->setObjectName(QStringLiteral("txtStateMax"));
    txtStateMax->SetSTYLE(Vantry::txtNUMERIC);
    txtStateMax->SetMaxLength(6);
    txtStateMax->SetJustify(Vantry::txtRight);
    txtStateMax->setFixedHeight(24);
    txtStateMax->setMinimumWidth(80);
    grid->addWidget(new QLabel(QStringLiteral("State Tax Limit:"), this), 2, 0);
    grid->addWidget(txtStateMax, 2, 1);
    // What the limit does to the report, said while it is typed (a limit of 0 is easily left).
    lblStateMaxNote = new QLabel(this);
    lblStateMaxNote->setObjectName(QStringLiteral("lblStateMaxNote"));
    grid->addWidget(lblStateMaxNote, 2, 2);
    // The note follows each keystroke through the Vantry's inner editor named txtBase; when no
    // such editor is found, the note is set only in this constructor.
    if (auto* editor = txtStateMax->findChild<QLineEdit*>(QStringLiteral("txtBase")))
        connect(editor, &QLineEdit::textChanged, this, [this] { ShowStateMaxNote(); });
    auto* buttons = new QHBoxLayout;
    Cmd[0] = Button(this, 0, QStringLiteral("DISPLAY"));
    Cmd[1] = Button(this, 1, QStringLiteral("CANCEL"));
    Cmd[0]->setDefault(true);
    for (int i = 0; i < 2; ++i) {
        buttons->addWidget(Cmd[i]);
        connect(Cmd[i], &QPushButton::clicked, this, [this, i] { Cmd_Click(i); });
    }
    grid->addLayout(buttons, 3, 0, 1, 3);
    // Checking All Companies disables the company list, since Cmd_Click then ignores it.
    connect(chkCompany, &QCheckBox::toggled, lstCompanies,
            [this](bool all) { lstCompanies->setEnabled(!all); });

    // A failure filling the company list is shown and the dialog still opens, with the list
    // possibly empty.
    try {
        TolvarGlobal::GetCompanies(this);
    } catch (const TolvarError& error) {
        ShowError(QString(), MsgStyle::Critical, windowTitle(), &error);
    }
    TolvarGlobal::RecallForm(this);
    if (txtYear->Text().trimmed().isEmpty()) txtYear->SetText(QString::number(QDate::currentDate().year()));
    // The quarter of today's month: January to March gives index 0, quarter 1; August gives (8 -
    // 1) / 3 = 2, quarter 3.
    if (lstQuarter->currentIndex() < 0) lstQuarter->setCurrentIndex((QDate::currentDate().month() - 1) / 3);
    // Brings the list's enabled state in line with the check box however RecallForm set it.
    lstCompanies->setEnabled(!chkCompany->isChecked());
    try {
        // The stored limit replaces the remembered field, as a whole number with at least one
        // digit.
        txtStateMax->SetText(NumberText::FormatPattern(
            StoredStateMaximum(TolvarGlobal::gConnection).ToDouble(), QStringLiteral("#####0")));
    } catch (const TolvarError&) {
        // The limit is shown when it can be read; the field keeps its remembered value otherwise.
    }
    ShowStateMaxNote();
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frm941::ShowStateMaxNote() {
    // A blank or zero limit reads as 0 and gets the first note.
    lblStateMaxNote->setText(NumberText::Val(txtStateMax->Text()) <= 0
                                 ? QStringLiteral("0: every wage is reported as NON-TAX")
                                 : QStringLiteral("wages above it in the year are NON-TAX"));
}

void frm941::Cmd_Click(int index) {
    if (index == 0) {
        if (chkCompany->isChecked()) {
            // Company 0 stands for every company; CompanyName is left as it was.
            report_->Company = 0;
        } else {
            const int row = lstCompanies->currentIndex();
            // With no company chosen the message is shown and the dialog stays open.
            if (row < 0) {
                ShowError(QStringLiteral("You must select a Company to print."), MsgStyle::OK,
                          QStringLiteral("941 Report"));
                return;
            }
            report_->Company = lstCompanies->itemData(row).toLongLong();
            report_->CompanyName = lstCompanies->itemText(row).trimmed();
        }
        // Indexes 0 to 3 become quarters 1 to 4.
        report_->rptQuarter = lstQuarter->currentIndex() + 1;
        // The year's number, truncated to a whole number.
        report_->rptYear = int(NumberText::Val(txtYear->Text()));
        // The decimal typed, to the cent; text in another form is read as the number it starts with.
        const QString stateMax = txtStateMax->Text();
        // Money::Parse is tried first, and Val's number is used when it fails; the result is
        // rounded to cents and a negative limit becomes zero, so 1500.567 gives 1500.57 and -5
        // gives 0.
        report_->StateMax = std::max(
            Money(),
            Money::Parse(stateMax).value_or(Money::FromDouble(NumberText::Val(stateMax))).RoundCents());
        accept();
    } else {
        reject();
    }
}

void frm941::done(int result) {
    TolvarGlobal::StoreForm(this);
    // The limit shown is kept for the next report, whichever button closed the dialog.
    try {
        // The limit is read through Val, clamped at 0 and written with two decimals before
        // parsing, so 7000 becomes 7000.00; when parsing still fails, a zero limit is stored.
        const auto limit =
            Money::Parse(QString::number(std::max(0.0, NumberText::Val(txtStateMax->Text())), 'f', 2));
        StoreStateMaximum(TolvarGlobal::gConnection, limit.value_or(Money()));
    } catch (const TolvarError& error) {
        // A failure storing the limit is shown, and the dialog still closes.
        ShowError(QString(), MsgStyle::Critical, windowTitle(), &error);
    }
    QDialog::done(result);
}

// ---- the dialog cycle

namespace ReportDialogs {

void SetDialogRunner(std::function<int(QDialog&)> run) {
    // An empty function puts back the default, exec.
    DialogRunner() = run ? std::move(run) : [](QDialog& dialog) { return dialog.exec(); };
}

bool Answered(QDialog& dialog) {
    // The runner's return value is ignored; only the dialog's result counts, so a test runner must
    // close the dialog with accept, reject or done for it to count as answered.
    DialogRunner()(dialog);
    return dialog.result() == QDialog::Accepted;
}

void Cycle(const QString& title, Turn turn) {
    const auto write = turn();
    // A turn that gives nothing ends the cycle with no viewer.
    if (!write) return;
    rptMaster* viewer = nullptr;
    try {
        // A failure opening the viewer is shown under title and ends the cycle.
        viewer = rptMaster::Show(title, write);
    } catch (const TolvarError& error) {
        ShowError(QString(), MsgStyle::Critical, title, &error);
        return;
    }
    // The viewer closed: the dialog again, once the viewer has gone.
    QObject::connect(viewer, &QObject::destroyed, qApp, [title, turn = std::move(turn)] {
        // Deferred to a later pass of the event loop; during shutdown no new turn starts, which
        // ends the cycle.
        QTimer::singleShot(0, qApp, [title, turn] {
            if (!QCoreApplication::closingDown()) Cycle(title, turn);
        });
    });
}

void OpenRoster() {
    TV_PROC("clsRoster_Roster");
    Cycle(QStringLiteral("Employee Roster"), []() -> std::function<void(const ReportOutput&)> {
        // A new roster each turn, shared with the writer so it lives on after the dialog on the
        // stack is gone.
        auto roster = std::make_shared<clsRoster>();
        frmRoster dialog(roster.get());
        if (!Answered(dialog)) return {};
        return [roster](const ReportOutput& output) { roster->Run(TolvarGlobal::gConnection, output); };
    });
}

void OpenCheckHistory(const QString& calledFrom, const QString& employeeId) {
    TV_PROC("clsCheckHistory_CheckHistory");
    const QString title = QStringLiteral("Print Check History");
    // Shared by every turn of the cycle; the first turn empties it, so only that turn acts as
    // called from another window.
    auto from = std::make_shared<QString>(calledFrom);
    Cycle(title, [from, employeeId, title]() -> std::function<void(const ReportOutput&)> {
        auto report = std::make_shared<clsCheckHistory>();
        const QString calledFrom = std::exchange(*from, QString()); // later turns: as from the menu
        if (!calledFrom.isEmpty()) {
            const int year = QDate::currentDate().year();
            // The one employee is both ends of the range, over this calendar year from January 1
            // to December 31.
            report->StartEmployee = report->EndEmployee = employeeId;
            report->StartDate = QDate(year, 1, 1);
            report->EndDate = QDate(year, 12, 31);
        }
        // The same report object is kept across asks, so when called from another window the
        // dialog reopens with what was just entered; leaving the dialog or a failed check ends the
        // turn with nothing.
        for (;;) {
            frmCheckHistory dialog(report.get(), calledFrom);
            if (!Answered(dialog)) return {};
            try {
                if (report->HasChecks(TolvarGlobal::gConnection)) break;
            } catch (const TolvarError& error) {
                ShowError(QString(), MsgStyle::Critical, title, &error);
                return {};
            }
            // Nothing to show: say so and ask again rather than open an empty viewer.
            ShowError(QStringLiteral("No checks were posted for these employee IDs and dates."), MsgStyle::OK,
                      title);
        }
        // The writer keeps the report alive for the viewer, as in OpenRoster.
        return [report](const ReportOutput& output) { report->Run(TolvarGlobal::gConnection, output); };
    });
}

void Open941() {
    TV_PROC("cls941_rpt941");
    Cycle(QStringLiteral("941 Report"), []() -> std::function<void(const ReportOutput&)> {
        // A fresh report each turn, kept alive by the writer once the dialog is gone.
        auto report = std::make_shared<cls941>();
        frm941 dialog(report.get());
        if (!Answered(dialog)) return {};
        return [report](const ReportOutput& output) { report->Run(TolvarGlobal::gConnection, output); };
    });
}

} // namespace ReportDialogs
