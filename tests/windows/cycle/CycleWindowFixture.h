#pragma once
// A payroll database for the cycle windows, and the helpers that settle the windows the way
// the event loop would (closed windows deleted, modal windows answered).
#include "engine/core/Money.h"
#include "testkit/TestDatabase.h"
#include "windows/app/ChildWindow.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>

// Failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

class CycleWindowTest : public ::testing::Test {
  protected:
    TestDatabase db;

    void TearDown() override {
        ChildWindow::CloseAll();
        Settle();
    }
    // Runs the deletions of closed windows.
    static void Settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    void SetStep(int step, const QVariant& stamp = QVariant()) {
        db.Exec(QStringLiteral("UPDATE Control SET CycleStep = ?, CycleStepDateStamp = ?"), {step, stamp});
    }
    int Step() { return db.Scalar(QStringLiteral("SELECT CycleStep FROM Control")).toInt(); }
    QStringList Shown() {
        QStringList texts;
        for (const auto& s : db.Presenter().shown)
            texts << s.text;
        return texts;
    }
    // One weekly employee with one hourly pay rate; returns the employee number.
    int PaidEmployee(const char* rate = "12.50", double hours = 40) {
        const int employee = int(db.Insert("Employee", {{"EmployeeID", QStringLiteral("E%1").arg(++serial_)},
                                                        {"LastName", QStringLiteral("Worker")},
                                                        {"FirstName", QStringLiteral("Pat")},
                                                        {"PayFrequency", 9},
                                                        {"TaxableCode", QStringLiteral("0")},
                                                        {"MarriageStatus", QStringLiteral("S")}}));
        db.Insert("PayRates", {{"EmployeeNumber", employee},
                               {"CompanyNumber", 1},
                               {"DepartmentNumber", 1},
                               {"PayType", 1},
                               {"RateCode", QStringLiteral("H")},
                               {"Hours", hours},
                               {"Amount", Money::Parse(QString::fromLatin1(rate))->ToStored()}});
        return employee;
    }
    // Clicks DONE of the modal processing window as soon as it offers it.
    // What the window said beside DONE when ClickDoneWhenOffered pressed it.
    static QString& OfferedSummary() {
        static QString said;
        return said;
    }
    static void ClickDoneWhenOffered() {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                auto* done = modal->findChild<QPushButton*>(QStringLiteral("cmdDone"));
                if (done && done->isVisible()) {
                    timer->deleteLater();
                    if (auto* summary = modal->findChild<QLabel*>(QStringLiteral("lblSummary")))
                        OfferedSummary() = summary->isVisible() ? summary->text() : QString();
                    done->click();
                }
            }
        });
        timer->start(10);
    }

  private:
    int serial_ = 0;
};
