// The program's message boxes: a question whose Yes destroys has No as its default button, so
// Enter never destroys; a two-line question shows its lines as lines; a message of thousands of
// lines keeps its buttons on the screen.
#include "windows/app/MessageBoxPresenter.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
struct SeenBox {
    QString defaultButton;
    QString text, details;
    Qt::TextFormat format = Qt::AutoText;
    int height = 0, screenHeight = 0;
};

// Shows text with style through the program's presenter and answers with Enter.
SeenBox ShowAndPressEnter(const QString& text, int style, int& answer) {
    SeenBox seen;
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.details = box->detailedText();
        seen.height = box->sizeHint().height();
        seen.screenHeight = QGuiApplication::primaryScreen()->availableGeometry().height();
        if (box->defaultButton())
            box->defaultButton()->click(); // what Enter does
        else if (box->button(QMessageBox::Yes))
            box->button(QMessageBox::Yes)->click();
        else
            box->button(QMessageBox::Ok)->click();
    });
    MessageBoxPresenter presenter;
    answer = presenter.Show(text, style, QStringLiteral("Payroll Cycle"));
    return seen;
}
} // namespace

TEST(MessageBoxes, DestructiveQuestionsDefaultToNo) {
    int answer = 0;
    const SeenBox seen = ShowAndPressEnter(QStringLiteral("Delete this Union?"),
                                           MsgStyle::YesNo | MsgStyle::DefaultButton2, answer);
    EXPECT_EQ(QString(seen.defaultButton).remove(QLatin1Char('&')), QStringLiteral("No"));
    EXPECT_EQ(answer, MsgAnswer::No);
}

TEST(MessageBoxes, TwoLineQuestionsShowTheirLines) {
    int answer = 0;
    const QString question = LogError::BuildMessage(
        QStringLiteral("Do you want to continue?\r\nRunning this step will reset the payroll cycle."),
        nullptr);
    const SeenBox seen = ShowAndPressEnter(question, MsgStyle::YesNo | MsgStyle::DefaultButton2, answer);
    EXPECT_EQ(seen.text,
              QStringLiteral("Do you want to continue?\nRunning this step will reset the payroll cycle."));
    EXPECT_EQ(seen.format, Qt::PlainText);
}

TEST(MessageBoxes, AMessageOfThousandsOfLinesKeepsItsButtonsOnTheScreen) {
    QStringList notes;
    for (int i = 1; i <= 3000; ++i)
        notes << QStringLiteral("Employee %1: one check for work in companies 1 and 2.").arg(i);
    const QString text = notes.join(QLatin1Char('\n'));
    int answer = 0;
    const SeenBox seen = ShowAndPressEnter(text, MsgStyle::OK, answer);
    EXPECT_LT(seen.height, seen.screenHeight);
    EXPECT_TRUE(seen.text.startsWith(notes[0] + QLatin1Char('\n')));
    EXPECT_TRUE(
        seen.text.endsWith(QStringLiteral("... and 2980 more lines: Show Details... lists them all.")));
    EXPECT_EQ(seen.details, text); // every line is still there to read
    EXPECT_EQ(answer, MsgAnswer::OK);
}
