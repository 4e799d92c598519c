// Keystrokes, focus and leaving the field, driven by real key and focus events on txtBase.
#include "VantryFixture.h"
#include "VantryRules.h"

namespace {

// Describes one field for a case: style 0 text, 1 numeric, 2 date, 3 upper case, any other number
// a style whose keys pass to the editor; justify 0 left, 1 right, 2 centred. Text defaults to a
// single blank.
struct Field {
    int style;
    int maxLength;
    int decimals = 0;
    int justify = 0;
    bool autoTab = false;
    QString text = " ";
};

// Text comes first, so it is set while the style is still text, and Style follows MaxLength and
// Decimals.
Fennic::Definition definitionOf(const Field& f) {
    return {{"Text", f.text},   {"MaxLength", f.maxLength}, {"Decimals", f.decimals},
            {"Style", f.style}, {"Justify", f.justify},     {"AutoTab", f.autoTab}};
}

} // namespace

using KeysTest = VantryFixture;

// Typing right after entering the field; the text before leaving it and the beeps.
TEST_F(KeysTest, KeystrokeRulesPerStyle) {
    // In the date cases two apostrophes forward and one % back leave the 7 on the month's second
    // digit, giving "17/25/2024"; in the numeric overtype case Home and two right moves put the 9
    // on the third digit of "12345".
    const QString mask = Fennic::DateMask;
    // A text field beeps once for the key that fills it and once per refused key, so "abcde" in
    // width 3 gives three beeps, while upper case beeps only for the refused "9". A width of 0
    // falls back to 10 for numbers and 255 for text, so 253 x's plus "ab" fill it with one beep.
    const struct {
        const char* what;
        Field field;
        QString keys;
        QString text;
        int beeps;
    } cases[] = {
        {"numeric: first key replaces the content", {1, 8, 2, 1, false, "   45.00"}, "12", "12", 0},
        {"numeric: second point refused", {1, 10, 1}, "1.5.", "1.5", 1},
        {"numeric: letter refused", {1, 10}, "1a2", "12", 1},
        {"numeric: sign anywhere", {1, 10}, "-1-2-", "-1-2-", 0},
        {"numeric: overtype", {1, 10, 0, 0, false, "12345"}, "⇱→→9", "12945", 0},
        {"numeric: backspace deletes", {1, 10, 0, 0, false, "123"}, "⇲⌫", "12", 0},
        {"numeric: refused past the width", {1, 5}, "1234567", "12345", 2},
        {"numeric: no width falls back to 10", {1, 0}, "123456789012", "1234567890", 2},
        {"text: trailing blank while typing", {0, 10}, "ab", "ab ", 0},
        {"text: inserted at the caret", {0, 0, 0, 0, false, "ac"}, "⇱→b", "abc", 0},
        {"text: point replaces the character under the caret",
         {0, 10, 0, 0, false, "abcd"},
         "⇱→.",
         "a.cd",
         0},
        {"text: a beep when full, refused past MaxLength", {0, 3}, "abcde", "abc ", 3},
        {"text: no width falls back to 255",
         {0, 0, 0, 0, false, QString(253, 'x')},
         "⇲ab",
         QString(253, 'x') + "ab ",
         1},
        {"upper case: no beep at the width, refused past it", {3, 4}, "ab1z9", "AB1Z ", 1},
        {"date: digits skip the separators", {2, 10, 0, 0, false, ""}, "12252024", "12/25/2024", 0},
        {"date: backspace and ' move the caret without erasing",
         {2, 10, 0, 0, false, "12/25/2024"},
         "'''⌫9⌫⌫8",
         "12/85/2024",
         0},
        {"date: % moves the caret left", {2, 10, 0, 0, false, "12/25/2024"}, "''%7", "17/25/2024", 0},
        {"date: other keys refused", {2, 10, 0, 0, false, "12/25/2024"}, "x/", "12/25/2024", 2},
        {"date: point resets to the mask", {2, 10, 0, 0, false, "12/25/2024"}, ".", mask, 0},
        {"date: delete resets to the mask", {2, 10, 0, 0, false, "12/25/2024"}, "⇲⌦", mask, 0},
        {"date: a digit at the end extends the text",
         {2, 10, 0, 0, false, "12/25/2024"},
         "⇲5",
         "12/25/20245",
         0},
        {"other style: keys pass to the editor", {7, 0, 0, 0, false, "ab"}, "⇲c", "abc", 0},
        {"other style: the editor holds MaxLength, with a beep", {7, 3, 0, 0, false, "abc"}, "⇲d", "abc", 1},
    };
    // Focus goes to next before each field is added so entering is a real focus change; beeps are
    // reset after loading so only the typing is counted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        next->setFocus();
        addField(definitionOf(c.field));
        beeps = 0;
        enterField();
        type(c.keys);
        EXPECT_EQ(field->Text(), c.text);
        EXPECT_EQ(beeps, c.beeps);
        // No case here turns AutoTab on, so the focus must still be in txtBase once posted events
        // have run.
        EXPECT_EQ(focusAfterEvents(), base()) << "no automatic move without AutoTab";
        // Deleting the field before the next case keeps a single field in the window.
        delete field;
    }
}

// The text after typing and leaving the field.
TEST_F(KeysTest, LeavingFormatsAndAligns) {
    // With no MaxLength a right-aligned number pads to 10, text to 255 with 253 blanks before
    // "ab", and centred upper case takes half the spare 253, rounded down, 126 blanks. Centring
    // "ab" in 7 leaves 5 spare; half is 2.5, so two blanks go before and none after. With 2
    // decimals a width of 5 leaves 5 − 2 − 1 = 2 digits before the point, so "34" is refused and
    // "12" becomes "12.00".
    const struct {
        const char* what;
        Field field;
        QString keys;
        QString text;
    } cases[] = {
        {"empty numeric 11.2 right", {1, 11, 2, 1}, "", "       0.00"},
        {"numeric without width right", {1, 0, 0, 1}, "5", "         5"},
        {"numeric below width 4: plain number, padded left", {1, 3, 0, 0}, "12", "12 "},
        {"numeric digits past its width refused", {1, 5, 2, 1}, "1234", "12.00"},
        {"numeric value only", {1, 8, 2, 1}, "-1-2", "   -1.00"},
        {"numeric rounding", {1, 8, 1, 1}, "2.25", "     2.3"},
        {"text trimmed and padded", {0, 8, 0, 0, false, "  ab "}, "", "ab      "},
        {"text typed past MaxLength held to it", {0, 3}, "abcde", "abc"},
        {"text without width right", {0, 0, 0, 1, false, "ab"}, "", QString(253, ' ') + "ab"},
        {"text centred n = 2.5", {0, 7, 0, 2, false, "ab"}, "", "  ab"},
        {"upper case without width centred", {3, 0, 0, 2, false, "AB"}, "", QString(126, ' ') + "AB"},
        {"date without width stays", {2, 0, 0, 1, false, "12/25/2024"}, "", "12/25/2024"},
        {"date is not padded left", {2, 12, 0, 0, false, "12/25/2024"}, "", "12/25/2024"},
        {"other style is left alone", {7, 6, 0, 1, false, "ab"}, "", "ab"},
    };
    // "-1-2" keeps only its leading value, -1, and 2.25 at one decimal rounds up to 2.3; both are
    // then right-aligned in 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addField(definitionOf(c.field));
        enterField();
        type(c.keys);
        leaveField();
        EXPECT_EQ(field->Text(), c.text);
        // Every case is accepted on leaving, so the focus reaches next and no message is raised.
        EXPECT_EQ(QApplication::focusWidget(), next);
        delete field;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(KeysTest, RightAlignedTextIsStableWhenLeftRepeatedly) {
    // Right-aligned "ab" in width 6 takes four leading blanks and keeps exactly four however often
    // the field is entered and left, so padding is never added twice.
    addField(definitionOf({0, 6, 0, 1, false, "ab"}));
    for (int i = 0; i < 3; ++i) {
        enterField();
        leaveField();
        EXPECT_EQ(field->Text(), "    ab");
    }
}

TEST_F(KeysTest, EnteringSelectsMaxLengthCharacters) {
    // Entering selects the first MaxLength characters, here "1234" of "12345678", so the typed x
    // replaces just those four; with MaxLength 0 nothing is selected and x is inserted.
    addField(definitionOf({0, 4, 0, 0, false, "12345678"}));
    enterField();
    EXPECT_EQ(field->SelStart(), 0);
    EXPECT_EQ(field->SelLength(), 4);
    type("x");
    EXPECT_EQ(field->Text(), "x5678");
    delete field;

    addField(definitionOf({0, 0, 0, 0, false, "1234"}));
    enterField();
    EXPECT_EQ(field->SelLength(), 0);
    type("x");
    EXPECT_EQ(field->Text(), "x1234") << "nothing selected, so nothing replaced";
}

TEST_F(KeysTest, EnterReachesTheHostAndKeepsTheFreshFocus) {
    addField(definitionOf({1, 5, 0, 0, false, "45"}));
    QList<short> pressed;
    QObject::connect(field, &Vantry::KeyPress, [&](short* k) { pressed << *k; });
    enterField();
    // Enter reaches the host as 13 but leaves the text and the fresh state alone, so the following
    // 7 still replaces "45"; the digits the control consumed reach KeyPress as 0.
    type("⏎");
    EXPECT_EQ(field->Text(), "45");
    type("7");
    EXPECT_EQ(field->Text(), "7") << "the key after Enter still replaces the content";
    type("8");
    EXPECT_EQ(field->Text(), "78");
    EXPECT_EQ(pressed, (QList<short>{13, 0, 0})) << "keys the control used arrive as 0";
}

TEST_F(KeysTest, AutoTabMovesToTheNextFieldByAPostedTab) {
    const struct {
        const char* what;
        Field field;
        QString keysBefore;
        QChar lastKey;
        QString textAfterLeaving;
    } cases[] = {
        {"numeric after the key that fills the width", {1, 5, 0, 1, true}, "1234", '5', "12345"},
        {"text when the caret reaches MaxLength", {0, 3, 0, 0, true}, "ab", 'c', "abc"},
        {"upper case when the caret reaches MaxLength", {3, 2, 0, 0, true}, "a", 'b', "AB"},
        {"date at the end of the year", {2, 10, 0, 0, true, ""}, "1225202", '4', "12/25/2024"},
    };
    // The key that fills the field posts a Tab: focus is still in txtBase straight after the click
    // and moves to next only once events run, without a beep. For the date the eighth digit
    // completes the year.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        next->setFocus();
        addField(definitionOf(c.field));
        beeps = 0;
        enterField();
        type(c.keysBefore);
        ASSERT_EQ(focusAfterEvents(), base()) << "not full yet";
        QTest::keyClick(base(), c.lastKey.toLatin1());
        EXPECT_EQ(QApplication::focusWidget(), base()) << "the Tab is posted, not sent";
        EXPECT_EQ(focusAfterEvents(), next);
        EXPECT_EQ(field->Text(), c.textAfterLeaving);
        EXPECT_EQ(beeps, 0);
        delete field;
    }
}

TEST_F(KeysTest, UpperCaseWithoutWidthNeverAutoTabs) {
    // Upper case with MaxLength 0 has no width to reach, so three letters never move the focus and
    // the text keeps its trailing blank.
    addField(definitionOf({3, 0, 0, 0, true}));
    enterField();
    type("abc");
    EXPECT_EQ(focusAfterEvents(), base());
    EXPECT_EQ(field->Text(), "ABC ");
}

TEST_F(KeysTest, DateFieldGetsTheMaskOnEnteringWhenBlank) {
    // A date field holding just a blank gets the mask with the caret at the start on entering, and
    // leaving with the bare mask raises no message.
    addField(definitionOf({2, 10, 0, 0, false, " "}));
    enterField();
    EXPECT_EQ(field->Text(), Fennic::DateMask);
    EXPECT_EQ(field->SelStart(), 0);
    leaveField();
    EXPECT_TRUE(messages.isEmpty()) << "the bare mask is accepted";
    EXPECT_EQ(QApplication::focusWidget(), next);
}

TEST_F(KeysTest, InvalidDateIsRefusedAndKeepsTheFocus) {
    addField(definitionOf({2, 10, 0, 0, false, ""}));
    int lostFocus = 0;
    QObject::connect(field, &Vantry::LostFocus, [&] { ++lostFocus; });
    enterField();
    // Month 13 and day 45 fail on leaving: the message handler records title and text, the focus
    // is pulled back to txtBase, the text stays as typed and LostFocus is not emitted.
    type("13452024");
    leaveField();
    EXPECT_EQ(messages, QStringList{"Date Entry: Invalid Date"});
    EXPECT_EQ(focusAfterEvents(), base());
    EXPECT_EQ(field->Text(), "13/45/2024");
    EXPECT_EQ(lostFocus, 0);

    // Home then 1225 overtypes month and day, so the second attempt passes, no further message is
    // added and LostFocus fires once.
    type("⇱1225");
    leaveField();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(field->Text(), "12/25/2024");
    EXPECT_EQ(lostFocus, 1);
}

TEST_F(KeysTest, HostSeesTheFormattedTextWhenTheFieldIsLeft) {
    addField(definitionOf({1, 8, 2, 1}));
    QString seen;
    // LostFocus comes after formatting, so the host reads "5" as "    5.00", right-aligned in 8
    // with 2 decimals.
    QObject::connect(field, &Vantry::LostFocus, [&] { seen = field->Text(); });
    enterField();
    type("5");
    leaveField();
    EXPECT_EQ(seen, "    5.00");
}

TEST_F(KeysTest, HostChangesTheKeyThatTheEditorApplies) {
    addField(definitionOf({7, 0, 0, 0, false, ""}));
    // The handler rewrites the key through its pointer: a becomes b and x is cleared to 0, which
    // drops it, so "axc" types "bc".
    QObject::connect(field, &Vantry::KeyPress, [](short* k) {
        if (*k == 'a') *k = 'b';
        if (*k == 'x') *k = 0;
    });
    enterField();
    type("axc");
    EXPECT_EQ(field->Text(), "bc");
}

TEST_F(KeysTest, KeyDownCarriesKeyCodesAndCanSwallowTheKey) {
    addField(definitionOf({0, 0, 0, 0, false, "abc"}));
    QList<QPair<short, short>> downs, ups;
    // Home reaches KeyDown as 36 and Delete as 46; clearing Delete's code stops the deletion.
    // Shift+A, sent as a raw press and release, arrives as 65 with shift 1, and KeyUp receives the
    // same pairs, Delete included.
    QObject::connect(field, &Vantry::KeyDown, [&](short* code, short* shift) {
        downs << qMakePair(*code, *shift);
        if (*code == 46) *code = 0; // the host locks Delete
    });
    QObject::connect(field, &Vantry::KeyUp,
                     [&](short* code, short* shift) { ups << qMakePair(*code, *shift); });
    enterField();
    type("⇱⌦");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
    QApplication::sendEvent(base(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, "A");
    QApplication::sendEvent(base(), &release);
    EXPECT_EQ(field->Text(), "Aabc") << "Delete swallowed, A typed";
    EXPECT_EQ(downs, (QList<QPair<short, short>>{{36, 0}, {46, 0}, {65, 1}}));
    EXPECT_EQ(ups, downs);
}

TEST_F(KeysTest, DeleteInADateFieldReachesTheHostAsZero) {
    addField(definitionOf({2, 10, 0, 0, false, "12/25/2024"}));
    QList<short> codes;
    // Delete resets a date field to the mask by itself and reports its code to KeyDown as 0.
    QObject::connect(field, &Vantry::KeyDown, [&](short* code, short*) { codes << *code; });
    enterField();
    type("⌦");
    EXPECT_EQ(codes, QList<short>{0});
    EXPECT_EQ(field->Text(), Fennic::DateMask);
}

TEST_F(KeysTest, SwitchingWindowsDoesNotLeaveTheField) {
    addField(definitionOf({2, 10, 0, 0, false, ""}));
    enterField();
    type("13");
    // Focus events with ActiveWindowFocusReason stand for switching windows: the half-typed date
    // is not validated on the way out, and coming back neither reselects nor moves the caret, so 4
    // lands on the day's first digit.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(base(), &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(base(), &in);
    EXPECT_TRUE(messages.isEmpty());
    type("4");
    EXPECT_EQ(field->Text(), "13/4 /    ") << "caret kept, no fresh selection";
}

namespace {
// The layout gives a field without a minimum size no height; a field to be clicked needs one.
void showClickable(Vantry* field) {
    // Gives the field a height, then resizes the window and processes events so the layout places
    // it before any click.
    field->setMinimumHeight(29);
    field->window()->resize(300, 120);
    QApplication::processEvents();
}
} // namespace

// An amount field (numeric 8.2, right-justified, AutoTab) entered by a click behaves as when it is
// entered by Tab: the whole field is selected and fresh, the first key replaces the amount, and
// the automatic move comes when the field is full.
TEST_F(KeysTest, ClickIntoAFieldSelectsItAsTabDoes) {
    const struct {
        const char* what;
        double at; // where the click lands, as a share of the field's width; < 0: entered by Tab
    } entries[] = {
        {"Tab", -1}, {"click at the left", 0.05}, {"click in the middle", 0.5}, {"click at the right", 0.95}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.what);
        next->setFocus();
        // Width 8 with 2 decimals allows five digits before the point; whether entered by Tab or
        // by a click anywhere, all 8 characters are selected, "1" replaces them, "2345.6" brings
        // the text to seven characters and "7" fills the width and posts the move.
        showClickable(addField(definitionOf({1, 8, 2, 1, true, "    0.00"})));
        if (e.at < 0)
            enterField();
        else
            QTest::mouseClick(base(), Qt::LeftButton, {},
                              QPoint(int(base()->width() * e.at), base()->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), base());
        EXPECT_EQ(field->SelStart(), 0);
        EXPECT_EQ(field->SelLength(), 8);
        type("1");
        EXPECT_EQ(field->Text(), "1") << "the first key replaces the amount";
        type("2345.6");
        EXPECT_EQ(focusAfterEvents(), base()) << "not full after seven characters";
        type("7");
        EXPECT_EQ(focusAfterEvents(), next) << "eight characters fill the width: the move follows";
        EXPECT_EQ(field->Text(), "12345.67");
        delete field;
    }
}

// Only the click that enters the field keeps the selection; a click inside a field that already
// has the focus places the caret for overtyping.
TEST_F(KeysTest, ClickInsideTheFieldPlacesTheCaret) {
    showClickable(addField(definitionOf({1, 8, 2, 1, true, "    0.00"})));
    const QPoint left(2, base()->height() / 2);
    // The first click enters the field and selects it all; the second, on a field that already has
    // the focus, clears the selection and puts the caret at 0, so 9 overtypes the leading blank
    // and the focus stays.
    QTest::mouseClick(base(), Qt::LeftButton, {}, left);
    QTest::mouseClick(base(), Qt::LeftButton, {}, left);
    EXPECT_EQ(field->SelLength(), 0);
    EXPECT_EQ(field->SelStart(), 0);
    type("9");
    EXPECT_EQ(field->Text(), "9   0.00");
    EXPECT_EQ(focusAfterEvents(), base());
}

// A click into a text field puts the caret where it lands: fixing one letter of "Acme Tools"
// keeps the rest of the name (a numeric field keeps its whole-field selection, above).
TEST_F(KeysTest, ClickIntoATextFieldPlacesTheCaret) {
    for (int style : {0, 3}) { // text, capitals
        SCOPED_TRACE(style);
        next->setFocus();
        showClickable(addField(definitionOf({style, 30, 0, 0, false, "Acme Tools"})));
        // Moves right one pixel at a time until the line edit maps the point to position 4, after
        // "Acme"; if no such point exists the scan stops at the editor's width.
        QPoint afterAcme(0, base()->height() / 2); // a point the line edit maps to after "Acme"
        while (afterAcme.x() < base()->width() && base()->cursorPositionAt(afterAcme) != 4)
            afterAcme.rx()++;
        QTest::mouseClick(base(), Qt::LeftButton, {}, afterAcme);
        ASSERT_EQ(QApplication::focusWidget(), base());
        EXPECT_EQ(field->SelLength(), 0);
        type("s");
        // Only the insertion is checked, ignoring case, since style 3 turns the text to capitals
        // and a trailing blank may follow.
        EXPECT_TRUE(field->Text().startsWith("Acmes", Qt::CaseInsensitive)) << field->Text().toStdString();
        EXPECT_TRUE(field->Text().contains(" Tools", Qt::CaseInsensitive)) << field->Text().toStdString();
        delete field;
    }
}

// Input the field drops beeps and gives the reason the program shows in its status bar.
TEST_F(KeysTest, DroppedInputIsRefusedWithAReason) {
    // Width 9 with 2 decimals leaves 9 − 2 − 1 = 6 digits before the point, so six of the twelve
    // digits are refused, each with this reason.
    const QString sixDigits = "It takes at most 6 digits before the point.";
    const struct {
        const char* what;
        Field field;
        QString keys;
        QString text;
        QStringList reasons;
    } cases[] = {
        {"a number wider than its field", {1, 9, 2, 1}, "123456789012", "123456", QStringList(6, sixDigits)},
        {"a letter in a number",
         {1, 9, 2, 1},
         "1a",
         "1",
         {"Only digits, a point and a minus sign go in a number field."}},
        {"a letter in a date",
         {2, 10, 0, 0, false, ""},
         "x",
         Fennic::DateMask,
         {"Only digits go in a date (month/day/year)."}},
        {"text past the width", {0, 3}, "abcd", "abc ", {"This field takes at most 3 characters."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        addField(definitionOf(c.field));
        // Reasons are cleared after loading so only those raised by typing are compared; refused
        // keys never reach the message handler.
        refusals.clear();
        enterField();
        type(c.keys);
        EXPECT_EQ(field->Text(), c.text);
        EXPECT_EQ(refusals, c.reasons);
        leaveField();
        delete field;
    }
    EXPECT_TRUE(messages.isEmpty());
}

// A pasted number too wide for the field is refused on leaving, not cut to another number; a
// stored value wider than the field is passed over as it shows.
TEST_F(KeysTest, ANumberWiderThanItsFieldIsRefusedOnLeavingUnlessItWasThere) {
    addField(definitionOf({1, 9, 2, 1}));
    enterField();
    // insert puts the text in without key events, so no keystroke check runs and the width is
    // tested only on leaving: the message names the value and the limit, the focus returns and the
    // text is kept.
    base()->insert("123456789012");
    leaveField();
    EXPECT_EQ(messages, QStringList{"Number Entry: 123456789012 does not fit this field. It takes at most 6 "
                                    "digits before the point."});
    EXPECT_EQ(focusAfterEvents(), base());
    EXPECT_EQ(field->Text(), "123456789012");
    delete field;

    messages.clear();
    // A stored 1234567890.00 also has more than six digits before the point, yet it is left as it
    // stands when the field is only entered and left.
    addField(definitionOf({1, 9, 2, 1, false, "1234567890.00"}));
    enterField();
    leaveField();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(field->Text(), "1234567890.00");
    EXPECT_EQ(QApplication::focusWidget(), next);
}
