// The program's message boxes: a question whose Yes destroys has No as its default button, so
// Enter never destroys; a two-line question shows its lines as lines.
#include "windows/app/MessageBoxPresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
struct SeenBox {
    QString defaultButton;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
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
        if (box->defaultButton())
            box->defaultButton()->click(); // what Enter does
        else
            box->button(QMessageBox::Yes)->click();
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
