/*
 * Edits one tax table's control record: its code, name, separate-tables flag, disability rate,
 * maximum and basis, and for each pay period an exemption and single and married deductions. An
 * empty code opens the window for a new table, and the first successful save switches it to
 * editing that stored code. Form_Activate loads the stored record into the fields through
 * ShowRecord, and FieldsRecord reads them back for SaveTaxControl. TABLES saves first and opens
 * the brackets window only when the save succeeds.
 */
#include "windows/masters/TaxTableOne.h"

#include "NumberText.h"
#include "Vantry.h"
#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/RecordNotice.h"
#include "windows/masters/TaxTableTwo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using TaxTableMaintenance::PeriodCount;
using TaxTableMaintenance::TaxControlRecord;

namespace {
// Period names in the order of the record's per-period arrays, used as tag suffixes such as
// ExemptionWeekly or DeductionMarriedMonthly.
const char* const PeriodColumn[PeriodCount] = {"Weekly", "BiWeekly", "SemiMonthly", "Monthly"};

// Builds a right-justified numeric field of at most width characters with the given decimals,
// starting at "0"; its tag is tag and its object name is "txt" plus tag.
Vantry* NumberField(QWidget* parent, const QString& tag, int width, int decimals) {
    auto* field = new Vantry(parent);
    field->setObjectName(QStringLiteral("txt") + tag);
    field->setProperty("Tag", tag);
    field->SetSTYLE(Vantry::txtNUMERIC);
    field->SetMaxLength(width);
    field->SetDecimals(short(decimals));
    field->SetJustify(Vantry::txtRight);
    field->SetText(QStringLiteral("0"));
    field->setMinimumWidth(80);
    field->setFixedHeight(24);
    return field;
}
double FieldValue(const Vantry* field) {
    // Rates are read as a double; amounts go through AmountOf to keep their exact decimals.
    return NumberText::Val(field->Text());
}
void SetField(Vantry* field, double value, int decimals) {
    // Fixed decimals, so a rate of 0.5 with 3 decimals shows as "0.500".
    field->SetText(QString::number(value, 'f', decimals));
}
// An amount field: its decimal text exactly as typed; text in another form (blanks inside,
// letters after the number) is read as the number it starts with, as any number field reads.
Money AmountOf(const Vantry* field) {
    const QString text = field->Text();
    return Money::Parse(text).value_or(Money::FromDouble(NumberText::Val(text)));
}
} // namespace

TaxTableOne::TaxTableOne(const QString& taxCode, QWidget* parent)
    : ChildWindow(QStringLiteral("TaxTableOne"), parent), adding_(taxCode.trimmed().isEmpty()),
      taxCode_(taxCode.trimmed()) {
    TV_PROC("TaxTableOne_Form_Load");
    setWindowTitle(Caption);
    setProperty("Tag", taxCode_);

    txtTaxCode = new QLineEdit(this);
    txtTaxCode->setObjectName(QStringLiteral("txtTaxCode"));
    txtTaxCode->setProperty("Tag", QStringLiteral("TaxCode"));
    txtTaxCode->setMaxLength(2);
    txtTaxCode->setMaximumWidth(50);
    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName(QStringLiteral("txtDescription"));
    txtDescription->setProperty("Tag", QStringLiteral("Description"));
    txtDescription->setMaxLength(50);
    chkSeparate = new QCheckBox(QStringLiteral("Use Separate Tables for Married and Single"), this);
    chkSeparate->setObjectName(QStringLiteral("chkSeparate"));
    chkSeparate->setProperty("Tag", QStringLiteral("SeparateTables"));
    // New tables start with separate married and single tables; ShowRecord replaces this for a
    // stored one.
    chkSeparate->setChecked(true);
    connect(chkSeparate, &QCheckBox::clicked, this, &TaxTableOne::chkSeparate_Click);

    auto* disability = new QGroupBox(QStringLiteral("Disability"), this);
    txtDisabilityRate = NumberField(disability, QStringLiteral("DisabilityRate"), 7, 3);
    txtDisabilityMax = NumberField(disability, QStringLiteral("DisabilityMax"), 8, 2);
    cboDisabilityBasis = new QComboBox(disability);
    cboDisabilityBasis->setObjectName(QStringLiteral("cboDisabilityBasis"));
    cboDisabilityBasis->setProperty("Tag", QStringLiteral("DisabilityBasis"));
    cboDisabilityBasis->addItems({QStringLiteral("Monthly"), QStringLiteral("Weekly")});
    // No basis is selected until one is loaded or chosen; with none selected FieldsRecord saves an
    // empty basis.
    cboDisabilityBasis->setCurrentIndex(-1);
    auto* dl = new QGridLayout(disability);
    dl->addWidget(new QLabel(QStringLiteral("Rate"), disability), 0, 0);
    dl->addWidget(txtDisabilityRate, 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("Maximum"), disability), 1, 0);
    dl->addWidget(txtDisabilityMax, 1, 1);
    dl->addWidget(new QLabel(QStringLiteral("Maximum Basis"), disability), 2, 0);
    dl->addWidget(cboDisabilityBasis, 2, 1);

    const QStringList periodLabels{QStringLiteral("Weekly"), QStringLiteral("Bi-Weekly"),
                                   QStringLiteral("Semi-Monthly"), QStringLiteral("Monthly")};
    auto* exemptions = new QGroupBox(QStringLiteral("Exemptions"), this);
    auto* el = new QGridLayout(exemptions);
    auto* deductions = new QGroupBox(QStringLiteral("Deductions"), this);
    auto* ddl = new QGridLayout(deductions);
    ddl->addWidget(new QLabel(QStringLiteral("Single"), deductions), 0, 1);
    ddl->addWidget(new QLabel(QStringLiteral("Married"), deductions), 0, 2);
    // Every period row of both groups uses the same index, so txtExemption, txtSingle and
    // txtMarried share PeriodColumn's order.
    for (int p = 0; p < PeriodCount; ++p) {
        const QString period = QLatin1String(PeriodColumn[p]);
        txtExemption[p] = NumberField(exemptions, QStringLiteral("Exemption") + period, 7, 2);
        el->addWidget(new QLabel(periodLabels[p], exemptions), p, 0);
        el->addWidget(txtExemption[p], p, 1);
        txtSingle[p] = NumberField(deductions, QStringLiteral("DeductionSingle") + period, 8, 2);
        txtMarried[p] = NumberField(deductions, QStringLiteral("DeductionMarried") + period, 8, 2);
        ddl->addWidget(new QLabel(periodLabels[p], deductions), p + 1, 0);
        ddl->addWidget(txtSingle[p], p + 1, 1);
        ddl->addWidget(txtMarried[p], p + 1, 2);
    }

    cmdTables = new QPushButton(QStringLiteral("TABLES"), this);
    cmdTables->setObjectName(QStringLiteral("cmdTables"));
    cmdSave = new QPushButton(QStringLiteral("SAVE"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("EXIT"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    connect(cmdTables, &QPushButton::clicked, this, &TaxTableOne::cmdTables_Click);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &TaxTableOne::cmdExit_Click);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Tax Code"), this), 0, 0);
    top->addWidget(txtTaxCode, 0, 1, Qt::AlignLeft);
    top->addWidget(new QLabel(QStringLiteral("Tax Table Name"), this), 1, 0);
    top->addWidget(txtDescription, 1, 1);
    top->addWidget(chkSeparate, 2, 0, 1, 2);
    auto* frames = new QHBoxLayout;
    frames->addWidget(disability, 0, Qt::AlignTop);
    frames->addWidget(exemptions, 0, Qt::AlignTop);
    frames->addWidget(deductions, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdTables);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(frames);
    layout->addStretch();
    layout->addLayout(buttons);

    SetPlacement(0, 0, 4695, 8085);
    // The fields keep their readable size on a screen whose fonts need more room.
    resize(size().expandedTo(layout->sizeHint()));
    Form_Activate();
    MarkEntriesSaved();
}

void TaxTableOne::Form_Activate() {
    TV_PROC("TaxTableOne_Form_Activate");
    // The code is the table's key: brackets and employees refer to it, so it is typed only
    // for a new table.
    txtTaxCode->setEnabled(adding_);
    // A new table, or an edit with no code, keeps the defaults; so does a code for which no record
    // is found.
    if (adding_ || taxCode_.isEmpty()) return;
    try {
        if (const auto record = TaxTableMaintenance::LoadTaxControl(TolvarGlobal::gConnection, taxCode_))
            ShowRecord(*record);
    } catch (const TolvarError& e) {
        ShowError(QStringLiteral("The tax table could not be read."), MsgStyle::Critical, windowTitle(), &e);
    }
}

void TaxTableOne::ShowRecord(const TaxControlRecord& r) {
    txtTaxCode->setText(r.taxCode);
    txtDescription->setText(r.description);
    SetField(txtDisabilityRate, r.disabilityRate, 3);
    txtDisabilityMax->SetText(r.disabilityMax.ToString());
    // The basis is matched on its first letter in either case: W selects Weekly (1), M selects
    // Monthly (0), anything else leaves it unselected.
    cboDisabilityBasis->setCurrentIndex(
        r.disabilityBasis.isEmpty()                                           ? -1
        : r.disabilityBasis.startsWith(QLatin1Char('W'), Qt::CaseInsensitive) ? 1
        : r.disabilityBasis.startsWith(QLatin1Char('M'), Qt::CaseInsensitive) ? 0
                                                                              : -1);
    for (int p = 0; p < PeriodCount; ++p) {
        txtExemption[p]->SetText(r.exemption[p].ToString());
        txtSingle[p]->SetText(r.deductionSingle[p].ToString());
        txtMarried[p]->SetText(r.deductionMarried[p].ToString());
    }
    chkSeparate->setChecked(r.separateTables);
    // Applies the loaded separateTables setting to the married fields: copied from single and
    // locked when it is off.
    chkSeparate_Click();
}

void TaxTableOne::chkSeparate_Click() {
    TV_PROC("TaxTableOne_chkSeparate_Click");
    const bool separate = chkSeparate->isChecked();
    for (int p = 0; p < PeriodCount; ++p) {
        // Turning separate tables off copies each single deduction into its married field, so a
        // weekly single of 25.00 makes the married 25.00 too; turning it back on keeps the copies.
        if (!separate) txtMarried[p]->SetText(txtSingle[p]->Text());
        txtMarried[p]->SetEnabled(separate);
    }
}

TaxControlRecord TaxTableOne::FieldsRecord() const {
    TaxControlRecord r;
    r.taxCode = txtTaxCode->text().trimmed();
    r.description = txtDescription->text().trimmed();
    r.separateTables = chkSeparate->isChecked();
    r.disabilityRate = FieldValue(txtDisabilityRate);
    r.disabilityMax = AmountOf(txtDisabilityMax);
    // Stores the first letter of the chosen basis, "M" or "W", which ShowRecord maps back; with
    // none chosen the text is empty.
    r.disabilityBasis = cboDisabilityBasis->currentText().left(1);
    for (int p = 0; p < PeriodCount; ++p) {
        r.exemption[p] = AmountOf(txtExemption[p]);
        r.deductionSingle[p] = AmountOf(txtSingle[p]);
        r.deductionMarried[p] = AmountOf(txtMarried[p]);
    }
    return r;
}

bool TaxTableOne::cmdSave_Click() {
    TV_PROC("TaxTableOne_cmdSave_Click");
    const TaxControlRecord record = FieldsRecord();
    try {
        TaxTableMaintenance::SaveTaxControl(TolvarGlobal::gConnection, record, adding_);
    } catch (const TolvarError& e) {
        QString text = QStringLiteral("The tax table was not saved.");
        // A duplicate code gets a message naming it, a refusal shows the engine's own description
        // as a plain notice without error details, and any other failure is a critical message
        // with the error attached.
        if (e.Number() == ErrorNumber::DuplicateKey)
            text = QStringLiteral("A tax table with the code %1 exists already.").arg(record.taxCode);
        else if (e.Number() == ErrorNumber::Refused)
            text = e.Description();
        ShowError(text, e.Number() == ErrorNumber::Refused ? MsgStyle::OK : MsgStyle::Critical, windowTitle(),
                  e.Number() == ErrorNumber::Refused ? nullptr : &e);
        // False stops TABLES from opening the brackets and reports the failure to SaveEntries.
        return false;
    }
    if (adding_) {
        // From now on the window edits the table it has just stored.
        adding_ = false;
        taxCode_ = record.taxCode;
        setProperty("Tag", taxCode_);
        txtTaxCode->setEnabled(false);
    }
    MarkEntriesSaved();
    // Every listener for TaxTable notices, the table list among them, reloads after the save.
    RecordNotice::Changed(RecordNotice::Kind::TaxTable, taxCode_);
    return true;
}

void TaxTableOne::cmdTables_Click() {
    TV_PROC("TaxTableOne_cmdTables_Click");
    // The brackets window works on a stored table, so a new table is saved first and a failed save
    // stops here.
    if (!cmdSave_Click()) return;
    OpenTaxTableTwo(taxCode_, txtDescription->text().trimmed());
}

bool TaxTableOne::SaveEntries() {
    // Gives the window's generic save the same result as the SAVE button.
    return cmdSave_Click();
}

void TaxTableOne::cmdExit_Click() {
    Unload();
}

TaxTableOne* OpenTaxTableOne(const QString& taxCode) {
    if (auto* open = qobject_cast<TaxTableOne*>(ChildWindow::Find(QStringLiteral("TaxTableOne")))) {
        open->BringToFront();
        // A request for a new table, an open window still adding, or a different code gets a
        // notice and the open window unchanged; the same stored code just comes to the front.
        if (taxCode.trimmed().isEmpty() || open->Adding() || open->TaxCode() != taxCode.trimmed())
            ShowError(QStringLiteral("Another tax table is open. Save or exit it first."), MsgStyle::OK,
                      open->windowTitle());
        return open;
    }
    auto* window = new TaxTableOne(taxCode);
    window->ShowChild();
    return window;
}
