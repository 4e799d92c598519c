// The PDF printer draws with Qt: every name prints as typed, and the text read back from the
// file is the report's text, page by page.
#include "engine/reports/ReportCatalog.h"
#include "print/PrintDevices.h"
#include "testkit/PdfText.h"
#include "testkit/ReportFixture.h"
#include "windows/app/AppGlobals.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(PdfOutput, NamesBeyondLatin1PrintAsTypedAndTheTextEqualsTheTextReport) {
    TestDatabase db;
    ReportFixture run(db);
    db.Exec("UPDATE Employee SET FirstName = ?, LastName = ? WHERE EmployeeNumber = ?",
            {QString::fromUtf8("Łukasz"), QString::fromUtf8("Nguyễn"), run.smith});
    db.Exec("UPDATE Employee SET FirstName = ?, LastName = ? WHERE EmployeeNumber = ?",
            {QString::fromUtf8("Zoë"), QString::fromUtf8("Παπαδόπουλος"), run.jones});

    const QString path = db.Folder() + QStringLiteral("/transactions.pdf");
    const auto pdf = PrintDevices::Pdf(path);
    // A text printer with the PDF printer's page and line heights breaks pages where it does.
    QString text;
    const double twipsPerPoint = pdf->TextHeightTwips(ReportFont()) / ReportFont().size;
    const auto plain = std::make_shared<PlainTextDevice>(&text, pdf->PageHeightTwips(), twipsPerPoint);
    for (const auto& device : {pdf, std::shared_ptr<ReportDevice>(plain)}) {
        ReportOutput output;
        output.printer = device;
        Reports::Find(QStringLiteral("PayrollTransactions"))(TolvarGlobal::gConnection, output);
    }
    ASSERT_TRUE(text.contains(QString::fromUtf8("Nguyễn, Łukasz")));
    const QString read = PdfText(path);
    EXPECT_TRUE(read.contains(QString::fromUtf8("Nguyễn, Łukasz"))) << read.toStdString();
    EXPECT_TRUE(read.contains(QString::fromUtf8("Παπαδόπουλος, Zoë"))) << read.toStdString();
    EXPECT_GE(text.count(QLatin1Char('\f')), 1);
    EXPECT_EQ(ComparablePages(read).toStdString(), ComparablePages(text).toStdString());
}

TEST(PdfOutput, AFileThatCannotBeWrittenIsAnError) {
    TestDatabase db;
    ReportFixture run(db);
    ReportOutput output;
    output.printer = PrintDevices::Pdf(db.Folder() + QStringLiteral("/no/such/folder/report.pdf"));
    EXPECT_THROW(Reports::Find(QStringLiteral("PayrollTransactions"))(TolvarGlobal::gConnection, output),
                 TolvarError);
}
