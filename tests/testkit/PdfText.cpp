/*
 * Reads a PDF as text through pdftotext and puts text into a form in which two renderings can be
 * compared page by page.
 */
#include "testkit/PdfText.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

QString PdfText(const QString& path) {
    QProcess p;
    // The trailing "-" makes pdftotext write to standard output, which is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000)) << "pdftotext (poppler-utils) did not run";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString ComparablePages(const QString& text) {
    QStringList pages = text.split(QLatin1Char('\f'));
    for (QString& page : pages) {
        QStringList kept;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty()) kept << line.simplified();
        page = kept.join(QLatin1Char('\n'));
    }
    // A form feed after the last page leaves an empty piece after the split; trailing empty pages
    // are dropped so both sides end alike.
    while (!pages.isEmpty() && pages.last().isEmpty())
        pages.removeLast();
    return pages.join(QStringLiteral("\n\f\n"));
}
