// Keyboard and mouse entry into the date picker, driven by real key and mouse events.
#include "windows/forms/DatePicker.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A shown, active window: a line edit, the picker, a line edit, in tab order.
class DatePickerKeys : public ::testing::Test {
  protected:
    // The window must be active before any key is sent, because each key goes to the application's
    // focus widget.
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        before = new QLineEdit(window.get());
        picker = new DatePicker(window.get());
        after = new QLineEdit(window.get());
        layout->addWidget(before);
        layout->addWidget(picker);
        layout->addWidget(after);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Tabs into the picker from the field before it and types keys; '\t' is Tab, '<' Shift+Tab.
    // '\b' is Backspace. Keys go to whichever widget has the focus, as they would from the keyboard.
    void typeFromBefore(const QString& keys) {
        // Focus starts on the field before and Tab moves it on, so the picker gains focus the way
        // a user would give it.
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        type(keys);
    }
    void type(const QString& keys) {
        for (const QChar ch : keys) {
            // The focus widget is looked up again for every key, because a Tab in the middle of
            // the string moves it. That is why the 'x' after a Tab lands in the after field.
            QWidget* target = QApplication::focusWidget();
            if (ch == u'\t')
                QTest::keyClick(target, Qt::Key_Tab);
            else if (ch == u'\b')
                QTest::keyClick(target, Qt::Key_Backspace);
            else if (ch == u'<')
                QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(target, ch.toLatin1());
        }
        // Flushes posted events so the value and the focus are final before anything is checked.
        QApplication::processEvents();
    }

    // The picker's value as ISO text, "" for no date.
    QString shownValue() const {
        // Gives "" for no date, so a case can compare the value with its expected ISO text either
        // way.
        return picker->IsNull() ? QString() : picker->Value().toDate().toString(Qt::ISODate);
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* before = nullptr;
    DatePicker* picker = nullptr;
    QLineEdit* after = nullptr;
};

} // namespace

// Each case starts from a given value, types keys and ends with Tab or Shift+Tab. For example
// "13452024" keeps the shown date because month 13 does not exist, and "0315" keeps it because the
// entry is incomplete.
TEST_F(DatePickerKeys, TypedDateIsTakenAndTabLeavesTheField) {
    const QDate shown(2023, 1, 31);
    const struct {
        const char* what;
        QDate start; // invalid: no date
        QString keys;
        QString value; // ISO, "" for no date
        QString typedAfter;
    } cases[] = {
        {"digits from no date", {}, "03152024\tx", "2024-03-15", "x"},
        {"digits over a shown date", shown, "03152024\tx", "2024-03-15", "x"},
        {"slashes", shown, "03/15/2024\tx", "2024-03-15", "x"},
        {"slashes, one-digit month and day", {}, "3/5/2024\tx", "2024-03-05", "x"},
        {"day the shown year lacks", shown, "02292024\tx", "2024-02-29", "x"},
        {"incomplete entry keeps no date", {}, "0315\tx", "", "x"},
        {"incomplete entry keeps the shown date", shown, "0315\tx", "2023-01-31", "x"},
        {"impossible date keeps the shown date", shown, "13452024\tx", "2023-01-31", "x"},
        {"backspace takes back a digit", {}, "034\b152024\tx", "2024-03-15", "x"},
        {"Tab alone keeps no date", {}, "\tx", "", "x"},
        {"Shift+Tab leaves backwards", {}, "03152024<x", "2024-03-15", ""},
    };
    // Each case resets the picker and both line edits; the focus left by the previous case does
    // not matter, because typeFromBefore sets it again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        picker->SetValue(c.start);
        before->clear();
        after->clear();
        typeFromBefore(c.keys);
        EXPECT_EQ(shownValue(), c.value);
        EXPECT_EQ(after->text(), c.typedAfter) << "the key after Tab reaches the next field";
        // Every case ends with Tab or Shift+Tab, so focus must have left the picker.
        EXPECT_NE(QApplication::focusWidget(), picker);
    }
    // The before field is cleared at the start of each case, so this "x" can only come from the
    // last case, whose Shift+Tab moved focus back into before.
    EXPECT_EQ(before->text(), "x") << "Shift+Tab went to the field before";
}

TEST_F(DatePickerKeys, WholeDateShowsBeforeLeaving) {
    // Seven of the eight digits give no date yet.
    typeFromBefore("1225202");
    EXPECT_TRUE(picker->IsNull()) << "not whole yet";
    // The eighth digit completes the date while focus stays in the picker, and the text is shown
    // as month/day/year.
    type("4");
    EXPECT_EQ(shownValue(), "2024-12-25");
    EXPECT_EQ(picker->text(), "12/25/2024");
    EXPECT_EQ(QApplication::focusWidget(), picker);
}

// Delete clears a shown date and leaves a single blank as the text.
TEST_F(DatePickerKeys, DeleteEmptiesTheField) {
    picker->SetValue(QDate(2023, 1, 31));
    typeFromBefore("");
    QTest::keyClick(picker, Qt::Key_Delete);
    EXPECT_TRUE(picker->IsNull());
    EXPECT_EQ(picker->text(), " ");
}

TEST_F(DatePickerKeys, ClickIntoAnEmptyFieldSetsNoDate) {
    before->setFocus(Qt::OtherFocusReason);
    // A click at x 5, halfway down, lands inside the field and gives it focus.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(5, picker->height() / 2));
    EXPECT_EQ(QApplication::focusWidget(), picker);
    // Clicking in and tabbing out without typing leaves the value null.
    type("\t");
    EXPECT_TRUE(picker->IsNull());

    // A second click followed by eight digits and Tab sets the date.
    QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(5, picker->height() / 2));
    type("07042002\t");
    EXPECT_EQ(shownValue(), "2002-07-04");
}
