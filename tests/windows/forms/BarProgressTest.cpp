// A step's progress on a window's bar: the window follows the step but repaints at most every
// BarProgress::RepaintMs, however many rows the step reports.
#include "windows/forms/BarProgress.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <gtest/gtest.h>

// Ten thousand rows in a burst: the bar and the status change a few times, not for every row,
// and each phase still shows its name, its start and its end.
TEST(BarProgress, ARowByRowStepRepaintsAtMostEveryTenthOfASecond) {
    QWidget window;
    auto* banner = new QLabel(&window);
    auto* status = new QLabel(&window);
    auto* bar = new QProgressBar(&window);
    window.show();
    QStringList values, texts;
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        values << QStringLiteral("%1 %2/%3").arg(banner->text()).arg(value).arg(bar->maximum());
    });
    int statusChanges = 0;
    QElapsedTimer clock;
    clock.start();
    {
        BarProgress progress(bar, banner);
        progress.Start(QStringLiteral("Phase 1"), 10000);
        for (int row = 1; row <= 10000; ++row) {
            progress.Status(status, QStringLiteral("Row %1").arg(row));
            if (status->text() == QStringLiteral("Row %1").arg(row)) ++statusChanges;
            progress.Step(row);
        }
        progress.Finish();
        EXPECT_EQ(status->text(), "Row 10000"); // the last status shows once the step is over
        progress.Start(QStringLiteral("Phase 2"), 3);
        progress.Status(status, QStringLiteral("Closing"));
    }
    const qint64 elapsed = clock.elapsed();
    const qsizetype most = 3 + elapsed / BarProgress::RepaintMs;
    EXPECT_LE(values.size(), most + 2) << values.join(QLatin1Char('|')).toStdString();
    EXPECT_LE(statusChanges, most);
    ASSERT_GE(values.size(), 3);
    EXPECT_EQ(values.first(), "Phase 1 0/10000");
    EXPECT_TRUE(values.contains("Phase 1 10000/10000"));
    EXPECT_EQ(values.last(), "Phase 2 0/3");
    EXPECT_EQ(status->text(), "Closing"); // a status still waiting when the step ends is shown
    EXPECT_TRUE(bar->isVisible());
}

// Once a tenth of a second has gone by, the next row shows at once; a row past the end shows
// the bar full.
TEST(BarProgress, ARowAfterTheIntervalShowsAtOnce) {
    QProgressBar bar;
    BarProgress progress(&bar);
    progress.Start(QStringLiteral("Posting"), 10);
    QThread::msleep(BarProgress::RepaintMs + 20);
    progress.Step(3);
    EXPECT_EQ(bar.value(), 3);
    QThread::msleep(BarProgress::RepaintMs + 20);
    progress.Step(12);
    EXPECT_EQ(bar.value(), 10);
}
