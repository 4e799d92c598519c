/*
 * Each test built on it starts with next focused, so moving into the field is a real focus change,
 * and with handlers that count beeps and record messages as "title: text" and refusal reasons in
 * the fixture's members. addField loads a field into the layout above next; base, enterField, type
 * and leaveField then act on its txtBase line edit. leaveField and focusAfterEvents process
 * pending events so formatting, validation and posted keys have run before a test checks focus or
 * text. TearDown clears the handlers because they capture the fixture.
 */
#pragma once
// A shown, active window holding one Vantry field (loaded from a definition) and a plain line edit
// `next` that takes the focus when the field is left.
#include "Fennic.h"
#include "Vantry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

class VantryFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
        next = new QLineEdit(window.get());
        next->setObjectName("next");
        layout->addWidget(next);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Setup stops here if the window never becomes active, since every focus check depends on
        // it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        next->setFocus(Qt::OtherFocusReason);
        Fennic::SetBeepHandler([this] { ++beeps; });
        Fennic::SetMessageHandler(
            [this](QWidget*, const QString& text, const QString& title) { messages << title + ": " + text; });
        Fennic::SetRefusalHandler([this](QWidget*, const QString& reason) { refusals << reason; });
    }

    void TearDown() override {
        Fennic::SetBeepHandler(nullptr);
        Fennic::SetMessageHandler(nullptr);
        Fennic::SetRefusalHandler(nullptr);
    }

    // A field loaded from a stored definition, placed above `next` in the window.
    Vantry* addField(const Fennic::Definition& definition) {
        // Each call overwrites field; the window owns every field it loads, so a test deletes the
        // old one before adding another.
        field = qobject_cast<Vantry*>(Fennic::Load("Fennic.Vantry", definition, window.get()));
        layout->insertWidget(0, field);
        field->show();
        return field;
    }

    // Looks txtBase up afresh on each call so it always refers to the current field; field must
    // already be set.
    QLineEdit* base() const { return field->findChild<QLineEdit*>("txtBase"); }
    // TabFocusReason makes entering look like tabbing in, which the field answers with its
    // entering selection.
    void enterField() { base()->setFocus(Qt::TabFocusReason); }
    void leaveField() {
        next->setFocus(Qt::TabFocusReason);
        // Processing events lets the field's leaving work run before the caller looks at text or
        // focus.
        QApplication::processEvents();
    }
    QWidget* focusAfterEvents() {
        QApplication::processEvents();
        return QApplication::focusWidget();
    }

    // Types into txtBase. Besides plain characters: ← → Home(⇱) End(⇲) Backspace(⌫) Delete(⌦)
    // Enter(⏎).
    void type(const QString& keys) {
        for (const QChar ch : keys) {
            switch (ch.unicode()) {
            case u'←':
                QTest::keyClick(base(), Qt::Key_Left);
                break;
            case u'→':
                QTest::keyClick(base(), Qt::Key_Right);
                break;
            case u'⇱':
                QTest::keyClick(base(), Qt::Key_Home);
                break;
            case u'⇲':
                QTest::keyClick(base(), Qt::Key_End);
                break;
            case u'⌫':
                QTest::keyClick(base(), Qt::Key_Backspace);
                break;
            case u'⌦':
                QTest::keyClick(base(), Qt::Key_Delete);
                break;
            case u'⏎':
                QTest::keyClick(base(), Qt::Key_Return);
                break;
            default:
                // Any other character is sent as its Latin-1 key, so plain keys must be Latin-1
                // characters.
                QTest::keyClick(base(), ch.toLatin1());
            }
        }
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
    QLineEdit* next = nullptr;
    Vantry* field = nullptr;
    int beeps = 0;
    QStringList messages;
    QStringList refusals; // reasons of dropped input
};
