// Direct deposit: the split of net pay at check printing, the check page, the bank file (its
// structure and figures worked by hand), its refusals, and the posting into DepositHistory.
#include "CycleFixture.h"
#include "engine/core/Progress.h"
#include "engine/core/ReportSink.h"
#include "engine/cycle/AchFile.h"
#include "engine/cycle/CheckPrinting.h"
#include "engine/cycle/DepositSplit.h"
#include "engine/cycle/PayrollUpdate.h"
#include "engine/reports/ReportCatalog.h"
#include "engine/reports/clsPayFinal.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fixed amount on a checking account; as the cases below show, an amount of zero means the rest
// of net pay.
DirectDeposit::Account Fixed(int sequence, const char* amount, bool prenote = false) {
    DirectDeposit::Account a;
    a.sequence = sequence;
    a.amount = M(amount);
    a.prenote = prenote;
    a.type = QStringLiteral("C");
    return a;
}
// The percentage is in hundredths of a percent, so 2500 is 25%, of net pay, on a savings account.
DirectDeposit::Account Percent(int sequence, qint64 hundredths) {
    DirectDeposit::Account a;
    a.sequence = sequence;
    a.percentHundredths = hundredths;
    a.type = QStringLiteral("S");
    return a;
}
// A fixed amount of zero, which the split treats as whatever net pay is left.
DirectDeposit::Account Rest(int sequence, bool prenote = false) {
    return Fixed(sequence, "0", prenote);
}

TEST(DepositSplit, SplitsNetInSequenceOrderFixedThenPercentThenRest) {
    struct Case {
        const char* what;
        const char* net;
        QList<DirectDeposit::Account> accounts;
        QStringList amounts; // per part, in sequence order
        bool cut;
    };
    // The expected amounts follow sequence order, not the order of calculation: in "fixed, half of
    // net, rest", 250.00 is half of 500.00, then the fixed 100.00 is taken, and the rest, 500.00 -
    // 250.00 - 100.00 = 150.00, sits at sequence 2.
    const QList<Case> cases{
        {"fixed then rest", "1000.00", {Rest(2), Fixed(1, "200.00")}, {"200.00", "800.00"}, false},
        {"a quarter, the rest stays on the check", "812.34", {Percent(1, 2500)}, {"203.08"}, false},
        // The percentage is of net pay, not of what the fixed amount leaves; rest last.
        {"fixed, half of net, rest",
         "500.00",
         {Percent(1, 5000), Rest(2), Fixed(3, "100.00")},
         {"250.00", "150.00", "100.00"},
         false},
        {"half a cent goes to the even cent", "1.00", {Percent(1, 1250)}, {"0.12"}, false},
        {"half a cent up to the even cent", "1.80", {Percent(1, 1250)}, {"0.22"}, false},
        {"a fixed amount beyond net is cut", "250.00", {Fixed(1, "300.00"), Rest(2)}, {"250.00"}, true},
        {"the second fixed amount is cut",
         "250.00",
         {Fixed(1, "200.00"), Fixed(2, "100.00")},
         {"200.00", "50.00"},
         true},
        {"no net pay deposits nothing", "0.00", {Fixed(1, "50.00"), Rest(2)}, {}, true},
        {"negative net deposits nothing", "-5.00", {Rest(1)}, {}, false},
        {"a prenote takes no money; the rest goes on",
         "300.00",
         {Fixed(1, "100.00", true), Rest(2)},
         {"0.00", "300.00"},
         false},
    };
    for (const Case& c : cases) {
        // The rounding cases resolve half cents to the even cent: 12.5% of 1.00 is 0.125 and
        // becomes 0.12, while 12.5% of 1.80 is 0.225 and becomes 0.22.
        const DepositSplit::Split split = DepositSplit::SplitNet(M(c.net), c.accounts);
        QStringList amounts;
        Money sum;
        for (const auto& p : split.parts) {
            amounts << p.amount.ToString();
            sum += p.amount;
        }
        EXPECT_EQ(amounts, c.amounts) << c.what;
        EXPECT_EQ(split.cut, c.cut) << c.what;
        EXPECT_EQ(split.deposited, sum) << c.what;
        // With a floor of zero, a negative net allows no deposit at all.
        EXPECT_LE(split.deposited, std::max(M(c.net), Money())) << c.what;
    }
}

TEST(AchFile, TheSummaryCountsInTheRightNumber) {
    AchFile::Outcome one;
    one.batches = one.entries = one.blocks = 1;
    one.credits = Money::FromDollars(12);
    // Counts of one take the singular, and debits are left out when they are zero.
    EXPECT_EQ(AchFile::Summary(one), "1 batch, 1 entry, credits 12.00, 1 block");
    AchFile::Outcome many = one;
    many.batches = 2;
    many.entries = 14;
    many.blocks = 3;
    many.debits = Money::FromDollars(12);
    EXPECT_EQ(AchFile::Summary(many), "2 batches, 14 entries, credits 12.00, debits 12.00, 3 blocks");
}

TEST(AchFile, TextIsUpperCaseInTheFilesCharactersCutOrFilledToItsField) {
    // Accents are dropped, characters outside the file's set such as the underscore and the tab
    // become blanks, and the result is upper-cased, then cut or padded to the width.
    EXPECT_EQ(AchFile::FileText(QStringLiteral("Jos\u00e9 \u00d1u\u00f1ez & co_op"), 18),
              "JOSE NUNEZ & CO OP");
    EXPECT_EQ(AchFile::FileText(QStringLiteral("ab\tc"), 6), "AB C  ");
    EXPECT_EQ(AchFile::FileText(QStringLiteral("Alder Creek Mechanical, Inc."), 16), "ALDER CREEK MECH");
}

// Four employees each get one check in company 1, department 10, group 1, with gross equal to net;
// Ann, Bo and Cy hold deposit accounts and Di holds none.
class DirectDepositRun : public ::testing::Test {
  protected:
    CycleFixture f;
    TestDatabase& db = f.db;
    QTemporaryDir dir;
    QString checks;
    int ann = 0, bo = 0, cy = 0, di = 0;

    void SetUp() override {
        f.SetRun(QDate(2026, 3, 6), 1);
        // Step 3 lets checks print, and the check date of 9 March becomes the batch's effective
        // date.
        db.Exec("UPDATE Control SET CheckDate = '2026-03-09', CycleStep = 3, CurrentMonth = 3");
        db.Insert("Company", {{"CompanyNumber", 1},
                              {"Name", "Acme Tools"},
                              {"FederalID", "12-3456789"},
                              {"BankRouting", "021000021"},
                              {"BankName", "First Bank"},
                              {"BankAccount", "5550001111"}});
        ann = Person("Ann", "Avery", "1000.00");
        bo = Person("Bo", "Brown", "812.34");
        cy = Person("Cy", "Cole", "500.00");
        di = Person("Di", "Dunn", "300.00");
        // Ann splits into 200.00 fixed plus the rest, Bo sends 25% of net, Cy's only account is a
        // prenote, and Di is paid wholly by check.
        Account(ann, 1, "011000015", "1111-2222", "C", "200.00", 0, false);
        Account(ann, 2, "111000025", "33334444", "S", "0", 0, false);
        Account(bo, 1, "021000021", "555 666", "C", "0", 25, false);
        Account(cy, 1, "011000015", "777", "C", "0", 0, true);
    }
    int Person(const char* first, const char* last, const char* net) {
        const int e = f.Employee();
        db.Exec("UPDATE Employee SET FirstName = ?, LastName = ? WHERE EmployeeNumber = ?", {first, last, e});
        f.Check(e, 1, 10, 1, net, net);
        return e;
    }
    void Account(int employee, int sequence, const char* routing, const char* account, const char* type,
                 const char* amount, double percent, bool prenote) {
        db.Insert("DirectDeposit", {{"EmployeeNumber", employee},
                                    {"Sequence", sequence},
                                    {"RoutingNumber", routing},
                                    {"AccountNumber", account},
                                    {"AccountType", type},
                                    {"Amount", Stored(amount)},
                                    {"Percent", percent},
                                    {"Prenote", prenote ? 1 : 0}});
    }
    pr5PrintChecks::PrintOutcome Print() {
        PlainTextDevice device(&checks);
        NoProgress progress;
        return pr5PrintChecks::PrintChecks(db.Connection(), device, {{1, 1}}, progress);
    }
    // The fixed time gives the header its creation date 260305 and time 1430.
    AchFile::Outcome Ach(const QString& name, bool balanced = false, bool again = false) {
        AchFile::Options o;
        o.balanced = balanced;
        o.again = again;
        o.now = QDateTime(QDate(2026, 3, 5), QTime(14, 30));
        return AchFile::Write(db.Connection(), dir.filePath(name), o);
    }
    // Every record must end in CRLF; split then leaves an empty last piece, which is removed.
    QStringList Records(const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(file.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        QStringList records = text.split(QStringLiteral("\r\n"));
        records.removeLast();
        return records;
    }
    // Line 26 of each check page (the net line), by page.
    QStringList NetLines() {
        QStringList lines;
        for (const QString& page : checks.split(QLatin1Char('\f')))
            lines << page.split(QLatin1Char('\n')).value(pr5PrintChecks::StubLineCount + 9);
        return lines;
    }
};

// The structure every NACHA file keeps: 94 characters, the file's characters only, record
// order 1 (5 6... 8)... 9, counts, hashes and totals that add up, blocks of ten filled with nines.
void CheckStructure(const QStringList& records) {
    // The least possible file is a header, a batch header, a batch control and a file control.
    ASSERT_GE(records.size(), 4);
    static const QString allowed =
        QStringLiteral(" 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!\"&'()*+,-./:;?=%~@[]{}\\|<>#$");
    for (const QString& r : records) {
        ASSERT_EQ(r.size(), 94) << r.toStdString();
        for (const QChar c : r)
            ASSERT_TRUE(allowed.contains(c)) << r.toStdString();
    }
    // Records are padded to whole blocks of ten.
    EXPECT_EQ(records.size() % 10, 0);
    int i = 0;
    ASSERT_EQ(records[i++].left(1), "1");
    qint64 fileHash = 0, fileDebits = 0, fileCredits = 0;
    int batches = 0, fileEntries = 0;
    while (records[i].startsWith('5')) {
        ++batches;
        const QString header = records[i++];
        EXPECT_EQ(header.mid(50, 3), "PPD");
        EXPECT_EQ(header.mid(87, 7).toInt(), batches);
        qint64 hash = 0, debits = 0, credits = 0, lastTrace = 0;
        int entries = 0;
        while (records[i].startsWith('6')) {
            const QString e = records[i++];
            ++entries;
            // The hash adds each entry's eight-digit routing prefix, and the controls keep only
            // its last ten digits.
            hash += e.mid(3, 8).toLongLong();
            const int code = e.mid(1, 2).toInt();
            const qint64 amount = e.mid(29, 10).toLongLong();
            (code % 10 == 7 ? debits : credits) += amount;
            if (code % 10 == 3) {
                EXPECT_EQ(amount, 0) << "a prenote carries no money";
            }
            EXPECT_EQ(e.mid(79, 8), header.mid(79, 8)) << "trace starts with the originating bank";
            EXPECT_GT(e.mid(87, 7).toLongLong(), lastTrace) << "traces ascend";
            lastTrace = e.mid(87, 7).toLongLong();
        }
        const QString control = records[i++];
        ASSERT_EQ(control.left(1), "8");
        EXPECT_EQ(control.mid(1, 3), header.mid(1, 3));
        EXPECT_EQ(control.mid(4, 6).toInt(), entries);
        EXPECT_EQ(control.mid(10, 10).toLongLong(), hash % 10000000000LL);
        EXPECT_EQ(control.mid(20, 12).toLongLong(), debits);
        EXPECT_EQ(control.mid(32, 12).toLongLong(), credits);
        // The company identification is copied from the batch header's positions 40-49 into the
        // control's 44-53.
        EXPECT_EQ(control.mid(44, 10), header.mid(40, 10));
        EXPECT_EQ(control.mid(87, 7), header.mid(87, 7));
        fileHash += hash;
        fileDebits += debits;
        fileCredits += credits;
        fileEntries += entries;
    }
    const QString total = records[i++];
    ASSERT_EQ(total.left(1), "9");
    EXPECT_EQ(total.mid(1, 6).toInt(), batches);
    // The block count is the record count divided by ten.
    EXPECT_EQ(total.mid(7, 6).toInt(), records.size() / 10);
    EXPECT_EQ(total.mid(13, 8).toInt(), fileEntries);
    EXPECT_EQ(total.mid(21, 10).toLongLong(), fileHash % 10000000000LL);
    EXPECT_EQ(total.mid(31, 12).toLongLong(), fileDebits);
    EXPECT_EQ(total.mid(43, 12).toLongLong(), fileCredits);
    for (; i < records.size(); ++i)
        EXPECT_EQ(records[i], QString(94, QLatin1Char('9')));
}

TEST_F(DirectDepositRun, ChecksSplitAndTheFileCarriesTheFiguresWorkedByHand) {
    const auto printed = Print();
    ASSERT_EQ(printed.failed, 0);
    // Ann: 200.00 fixed and the rest, 800.00: deposited whole. Bo: a quarter of 812.34 is
    // 203.085, to the even cent 203.08; 609.26 stays payable. Cy: a prenote, paid by check.
    const QStringList net = NetLines();
    ASSERT_EQ(net.size(), 4);
    EXPECT_TRUE(net[0].startsWith("NON-NEGOTIABLE - DIRECT DEPOSIT")) << net[0].toStdString();
    EXPECT_TRUE(net[0].contains("DEPOSITED C ****2222 200.00 S ****4444 800.00")) << net[0].toStdString();
    EXPECT_TRUE(net[1].startsWith("609.26")) << net[1].toStdString();
    EXPECT_TRUE(net[1].contains("DEPOSITED C ****5666 203.08")) << net[1].toStdString();
    EXPECT_TRUE(net[2].startsWith("500.00      500.00")) << net[2].toStdString();
    EXPECT_EQ(net[3].trimmed(), "300.00      300.00");

    // The final register: each check's deposit on its third line, and per company what was
    // deposited and what is left to the checks (2,612.34 net, 1,203.08 deposited; Cy's prenote moves no
    // money).
    QString report;
    ReportOutput output;
    output.printer = std::make_shared<PlainTextDevice>(&report, 15840);
    RunPayrollFinal(db.Connection(), output);
    // Ann's and Bo's checks each carry a deposit line and the company total adds one more; 1203.08
    // is 1000.00 + 203.08, and 1409.26 is 609.26 + 500.00 + 300.00.
    EXPECT_EQ(report.count(QStringLiteral("DIRECT DEPOSIT")), 2 + 1);
    EXPECT_TRUE(report.contains(QRegularExpression(QStringLiteral("DIRECT DEPOSIT +1203.08\\n"))));
    EXPECT_TRUE(report.contains(QRegularExpression(QStringLiteral("PAID BY CHECK +1409.26\\n"))));

    const AchFile::Outcome out = Ach("run.ach");
    ASSERT_TRUE(out.written) << out.refusal.toStdString();
    const QStringList r = Records("run.ach");
    CheckStructure(r);
    // Header, batch header, four entries, batch control, file control, two lines of nines.
    ASSERT_EQ(r.size(), 10);
    EXPECT_EQ(r[0], QStringLiteral("101 0210000211123456789260305"
                                   "1430A094101") +
                        QStringLiteral("FIRST BANK").leftJustified(23) +
                        QStringLiteral("ACME TOOLS").leftJustified(23) + QString(8, ' '));
    // Service class 220 marks a batch of credits only, and the effective date 260309 comes from
    // CheckDate.
    EXPECT_EQ(r[1], QStringLiteral("5220ACME TOOLS      ") + QString(20, ' ') +
                        QStringLiteral("1123456789PPDPAYROLL   260309260309   1021000020000001"));
    // The account number goes without its blanks and hyphens; the individual ID is the EmployeeID.
    EXPECT_EQ(r[2], QStringLiteral("62201100001511112222         0000020000") +
                        QStringLiteral("E1").leftJustified(15) +
                        QStringLiteral("ANN AVERY").leftJustified(22) + QStringLiteral("  0021000020000001"));
    // Code 32 is a savings credit for Ann's S account, 22 a checking credit, and 23 Cy's checking
    // prenote with no money.
    EXPECT_EQ(r[3].left(39), QStringLiteral("63211100002533334444         0000080000"));
    EXPECT_EQ(r[4].left(39), QStringLiteral("622021000021555666           0000020308"));
    EXPECT_EQ(r[5].left(39), QStringLiteral("623011000015777              0000000000"));
    // Four entries; hash 01100001 + 11100002 + 02100002 + 01100001 = 15400006; credits 1,203.08.
    EXPECT_EQ(r[6], QStringLiteral("822000000400154000060000000000000000001203081123456789") +
                        QString(25, ' ') + QStringLiteral("021000020000001"));
    EXPECT_EQ(r[7],
              QStringLiteral("9000001000001000000040015400006000000000000000000120308") + QString(39, ' '));
    EXPECT_EQ(out.credits, M("1203.08"));
    EXPECT_EQ(out.modifier, "A");

    // Made again for the same run only when asked; the second file of the day is B. Balanced,
    // the company's account is debited by the credits.
    AchFile::Outcome again = Ach("again.ach", true);
    EXPECT_TRUE(again.madeBefore);
    EXPECT_FALSE(QFile::exists(dir.filePath("again.ach")));
    again = Ach("again.ach", true, true);
    ASSERT_TRUE(again.written) << again.refusal.toStdString();
    EXPECT_EQ(again.modifier, "B");
    const QStringList b = Records("again.ach");
    CheckStructure(b);
    // A balanced batch has service class 200 and ends with a code 27 entry that debits the
    // company's own account for the 1,203.08 of credits, so its control shows equal debits and
    // credits.
    EXPECT_EQ(b[1].left(4), "5200");
    EXPECT_EQ(b[6].left(39), QStringLiteral("6270210000215550001111       0000120308"));
    EXPECT_EQ(b[7].mid(20, 24), QStringLiteral("000000120308000000120308"));

    // The update posts each check's deposits into the history, with the file that sent them.
    NoProgress progress;
    pr7PayUpdate::Options o;
    // The update empties prDeposits into DepositHistory; check numbers 1 to 3 follow the printing
    // order, and AchFile 2 is the second file written.
    const auto posted = pr7PayUpdate::UpdatePayroll(db.Connection(), o, progress);
    ASSERT_TRUE(posted.done) << posted.refusal.toStdString();
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM prDeposits").toInt(), 0);
    EXPECT_EQ(
        db.Rows("SELECT EmployeeNumber, CheckNumber, CheckDate, Sequence, Amount, Prenote, AchFile FROM "
                "DepositHistory ORDER BY EmployeeNumber, Sequence"),
        (QList<QVariantList>{{ann, 1, "2026-03-09", 1, Stored("200"), 0, 2},
                             {ann, 1, "2026-03-09", 2, Stored("800"), 0, 2},
                             {bo, 2, "2026-03-09", 1, Stored("203.08"), 0, 2},
                             {cy, 3, "2026-03-09", 1, Stored("0"), 1, 2}}));
}

TEST_F(DirectDepositRun, RefusalsNameTheEmployeeOrCompanyAndWriteNoFile) {
    // Before checks print they have no numbers, so the file is refused.
    EXPECT_TRUE(Ach("early.ach").refusal.contains("not numbered yet"));
    EXPECT_FALSE(QFile::exists(dir.filePath("early.ach")));
    ASSERT_EQ(Print().failed, 0);
    struct Case {
        const char* what;
        const char* sql;
        const char* refusal;
        const char* undo;
    };
    // Each case breaks one thing and its undo restores it before the next case runs; stored
    // amounts carry four decimals, since 20000000 shows as 2000.00 and 2000000 restores Ann's
    // 200.00.
    const QList<Case> cases{
        {"a wrong check digit",
         "UPDATE prDeposits SET RoutingNumber = '011000016' WHERE Sequence = 1 AND "
         "EmployeeNumber = 1",
         "Employee 1 (Ann Avery): the routing number 011000016 has a wrong check digit",
         "UPDATE prDeposits SET RoutingNumber = '011000015' WHERE Sequence = 1 AND EmployeeNumber = 1"},
        {"letters in an account", "UPDATE prDeposits SET AccountNumber = '12AB' WHERE EmployeeNumber = 2",
         "Employee 2 (Bo Brown): the account number may hold only digits, blanks and hyphens",
         "UPDATE prDeposits SET AccountNumber = '555 666' WHERE EmployeeNumber = 2"},
        {"no bank", "UPDATE Company SET BankRouting = NULL", "Company 1 (Acme Tools) has no bank details",
         "UPDATE Company SET BankRouting = '021000021'"},
        {"fixed amounts beyond every check",
         "UPDATE DirectDeposit SET Amount = 20000000 WHERE EmployeeNumber = 1 AND "
         "Sequence = 1",
         "Employee 1 (Ann Avery): the fixed deposit amounts (2000.00) exceed every check of the run",
         "UPDATE DirectDeposit SET Amount = 2000000 WHERE EmployeeNumber = 1 AND Sequence = 1"},
    };
    for (const Case& c : cases) {
        db.Exec(QString::fromLatin1(c.sql));
        const AchFile::Outcome out = Ach("refused.ach");
        EXPECT_FALSE(out.written) << c.what;
        EXPECT_TRUE(out.refusal.contains(QString::fromLatin1(c.refusal)))
            << c.what << ": " << out.refusal.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath("refused.ach"))) << c.what;
        db.Exec(QString::fromLatin1(c.undo));
    }
    // Only a balanced file needs the company's account number, for its offsetting debit.
    db.Exec("UPDATE Company SET BankAccount = NULL");
    EXPECT_TRUE(Ach("refused.ach", true)
                    .refusal.contains("Company 1 (Acme Tools) has no bank account number for the "
                                      "offsetting debit"));
    EXPECT_TRUE(Ach("refused.ach").written) << "every case was undone; a file of credits needs no account";
    // Only the final written file is recorded, because neither the refused attempts nor the
    // earlier refusal record one.
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM AchFiles").toInt(), 1) << "a refusal records no file";
}

TEST_F(DirectDepositRun, AFixedAmountCutToNetPayIsNamed) {
    // 1200.00 fixed is more than Ann's 1000.00 net, so the split is cut to net pay and the
    // company's outcome names her in one notice.
    db.Exec("UPDATE DirectDeposit SET Amount = ? WHERE EmployeeNumber = ? AND Sequence = 1",
            {Stored("1200"), ann});
    const auto printed = Print();
    ASSERT_EQ(printed.companies.size(), 1);
    ASSERT_EQ(printed.companies[0].notices.size(), 1);
    EXPECT_TRUE(printed.companies[0].notices[0].contains("Employee 1 (Ann Avery)"));
    EXPECT_EQ(f.MoneyOf("SELECT sum(Amount) FROM prDeposits WHERE EmployeeNumber = ?", {ann}), M("1000.00"));
}

} // namespace
