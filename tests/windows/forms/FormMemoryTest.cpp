/*
 * Checks that a window's placement and the values of its named controls are written to QSettings
 * and read back. Placement goes through Lathmere::GetForm and SaveForm and is stored in twips
 * under "Forms_" plus the form's object name. Control values go through TolvarGlobal::StoreForm
 * and RecallForm under the same section, keyed by control name and index. Each test first points
 * QSettings at its own TestDatabase folder, so values from another test or from the machine are
 * never read.
 */
#include "windows/forms/FormMemory.h"
#include "testkit/TestDatabase.h"
#include "windows/app/AppGlobals.h"
#include "windows/forms/DatePicker.h"

#include "Vantry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSettings>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Qt reads the settings location from the environment only once per process, so each test
// points the store into its own database folder: a machine without settings.
void FreshSettings(const TestDatabase& db) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       db.Folder() + QStringLiteral("/config"));
}

QString Stored(const QString& section, const QString& key) {
    return TolvarGlobal::GetSetting(QStringLiteral("Tolvar"), section, key, QStringLiteral("<none>"));
}

TEST(FormMemory, PlacementDefaultsOnAMachineWithoutSettingsThenWhatWasSaved) {
    TestDatabase db;
    FreshSettings(db);
    QWidget frm;
    frm.setObjectName(QStringLiteral("Employees"));
    // With nothing stored, the window takes the defaults: 4875 / 15 = 325 high and 9075 / 15 = 605
    // wide. So the fourth argument is the height and the fifth the width.
    Lathmere::GetForm(&frm, 0, 0, 4875, 9075);
    EXPECT_EQ(frm.pos(), QPoint(0, 0));
    EXPECT_EQ(frm.size(), QSize(605, 325)); // 9075 x 4875 twips

    frm.move(40, 30);
    frm.resize(700, 400);
    Lathmere::SaveForm(&frm);
    // Saved values are in twips at 15 per pixel: top 30 × 15 = 450, left 40 × 15 = 600, width 700
    // × 15 = 10500. WindowState 0 is a normal window.
    EXPECT_EQ(Stored("Forms_Employees", "Top"), "450");
    EXPECT_EQ(Stored("Forms_Employees", "Left"), "600");
    EXPECT_EQ(Stored("Forms_Employees", "Width"), "10500");
    EXPECT_EQ(Stored("Forms_Employees", "WindowState"), "0");

    QWidget again;
    again.setObjectName(QStringLiteral("Employees"));
    Lathmere::GetForm(&again, 0, 0, 4875, 9075);
    EXPECT_EQ(again.pos(), QPoint(40, 30));
    EXPECT_EQ(again.size(), QSize(700, 400));

    // A stored value that is no number falls back to its default.
    TolvarGlobal::SaveSetting("Tolvar", "Forms_Employees", "Width", "wide");
    // Width is now unreadable and WindowState is 2. The next load takes width 605 from the
    // 9075-twip default, keeps height 400 from the stored value, and opens the window maximized.
    TolvarGlobal::SaveSetting("Tolvar", "Forms_Employees", "WindowState", "2");
    QWidget third;
    third.setObjectName(QStringLiteral("Employees"));
    Lathmere::GetForm(&third, 0, 0, 4875, 9075);
    EXPECT_EQ(third.width(), 605);
    EXPECT_EQ(third.height(), 400);
    EXPECT_TRUE(third.windowState() & Qt::WindowMaximized);
}

// A report dialog with a control array, a list, a combo, check boxes, option buttons, a date
// picker and controls that are not remembered.
struct Dialog {
    // Owns the form; every control is created with the form as its parent, so the controls are
    // deleted with it.
    std::unique_ptr<QWidget> frm = std::make_unique<QWidget>();
    // Creates a control of type T on the form and names it; that name is what the store keys on
    // and what Find looks up.
    template <class T> T* Add(const char* name) {
        auto* w = new T(frm.get());
        w->setObjectName(QLatin1String(name));
        return w;
    }
    template <class T> T* Find(const char* name) const { return frm->findChild<T*>(QLatin1String(name)); }
    // Names ending in "_0" and "_1" form a control array. Names without a suffix are single
    // controls and are stored with a trailing "_", as "chkDetail_" below shows.
    Dialog() {
        frm->setObjectName(QStringLiteral("frmReport"));
        Add<Vantry>("txtEmployee_0")->InitProperties();
        Add<Vantry>("txtEmployee_1")->InitProperties();
        Add<QCheckBox>("chkTotals_0");
        Add<QCheckBox>("chkTotals_1");
        Add<QCheckBox>("chkDetail");
        auto* list = Add<QListWidget>("lstCompany");
        list->addItems({"A", "B", "C", "D"});
        auto* combo = Add<QComboBox>("cboPrinter");
        combo->addItems({"Laser", "PDF"});
        Add<QRadioButton>("optSort_0")->setChecked(true);
        Add<QRadioButton>("optSort_1");
        Add<DatePicker>("dtFrom");
        // The input mask makes this a masked edit, which the store skips.
        Add<QLineEdit>("txtZip")->setInputMask(QStringLiteral("99999"));
    }
};

TEST(FormMemory, ControlsAreStoredUnderTheirNameAndIndexAndRecalled) {
    TestDatabase db;
    FreshSettings(db);
    Dialog d;
    d.Find<Vantry>("txtEmployee_0")->SetText(QStringLiteral("1001"));
    d.Find<Vantry>("txtEmployee_1")->SetText(QStringLiteral("1099"));
    d.Find<QCheckBox>("chkTotals_1")->setChecked(true);
    d.Find<QListWidget>("lstCompany")->setCurrentRow(3);
    d.Find<QComboBox>("cboPrinter")->setCurrentIndex(1);
    d.Find<QRadioButton>("optSort_1")->setChecked(true);
    d.Find<DatePicker>("dtFrom")->SetValue(QDate(2002, 7, 4));
    d.Find<QLineEdit>("txtZip")->setText(QStringLiteral("45402"));
    // Writes every remembered control under "Forms_frmReport": check boxes as "1" or "0", option
    // buttons as "True" or "False", and a list as its current row.
    TolvarGlobal::StoreForm(d.frm.get());

    const QString s = QStringLiteral("Forms_frmReport");
    EXPECT_EQ(Stored(s, "txtEmployee_0"), "1001");
    EXPECT_EQ(Stored(s, "txtEmployee_1"), "1099");
    EXPECT_EQ(Stored(s, "chkTotals_1"), "1");
    EXPECT_EQ(Stored(s, "chkDetail_"), "0");
    EXPECT_EQ(Stored(s, "lstCompany_"), "3");
    EXPECT_EQ(Stored(s, "optSort_1"), "True");
    EXPECT_EQ(Stored(s, "optSort_0"), "False");
    EXPECT_EQ(Stored(s, "txtZip_"), "<none>");  // masked edits are not remembered
    EXPECT_EQ(Stored(s, "txtBase_"), "<none>"); // nor the editor inside an entry field

    // A fresh dialog starts with default values, so each value checked below can only have come
    // from the settings.
    Dialog again;
    TolvarGlobal::RecallForm(again.frm.get());
    EXPECT_EQ(again.Find<Vantry>("txtEmployee_0")->Text(), "1001");
    EXPECT_EQ(again.Find<Vantry>("txtEmployee_1")->Text(), "1099");
    EXPECT_FALSE(again.Find<QCheckBox>("chkTotals_0")->isChecked());
    EXPECT_TRUE(again.Find<QCheckBox>("chkTotals_1")->isChecked());
    EXPECT_EQ(again.Find<QListWidget>("lstCompany")->currentRow(), 3);
    EXPECT_EQ(again.Find<QComboBox>("cboPrinter")->currentIndex(), 1);
    EXPECT_TRUE(again.Find<QRadioButton>("optSort_1")->isChecked());
    EXPECT_EQ(again.Find<DatePicker>("dtFrom")->Value().toDate(), QDate(2002, 7, 4));
}

TEST(FormMemory, StoredValuesTheControlsCannotTakeAreIgnored) {
    TestDatabase db;
    FreshSettings(db);
    const QString s = QStringLiteral("Forms_frmReport");
    // Seeded before the dialog exists. Recall must then keep, or clear, values the controls cannot
    // take: row 7 leaves the current row at 1, an unreadable combo index clears the selection to
    // -1, and an unreadable check value unchecks the box.
    TolvarGlobal::SaveSetting("Tolvar", s, "lstCompany_", "7");    // beyond the four rows
    TolvarGlobal::SaveSetting("Tolvar", s, "cboPrinter_", "many"); // no number: no selection
    TolvarGlobal::SaveSetting("Tolvar", s, "chkDetail_", "yes");   // no number: unchecked
    Dialog d;
    d.Find<QListWidget>("lstCompany")->setCurrentRow(1);
    d.Find<QComboBox>("cboPrinter")->setCurrentIndex(1);
    d.Find<QCheckBox>("chkDetail")->setChecked(true);
    TolvarGlobal::RecallForm(d.frm.get());
    EXPECT_EQ(d.Find<QListWidget>("lstCompany")->currentRow(), 1);
    EXPECT_EQ(d.Find<QComboBox>("cboPrinter")->currentIndex(), -1);
    EXPECT_FALSE(d.Find<QCheckBox>("chkDetail")->isChecked());
    // With no stored date, the picker keeps its default of today.
    EXPECT_EQ(d.Find<DatePicker>("dtFrom")->Value().toDate(), QDate::currentDate()); // nothing stored
    EXPECT_EQ(d.Find<Vantry>("txtEmployee_0")->Text(), "");
}

} // namespace
