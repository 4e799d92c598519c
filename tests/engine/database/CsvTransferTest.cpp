/*
 * Tests CsvTransfer, which moves one payroll table at a time between the database and CSV text, a
 * QIODevice or a file, using scratch TestDatabase instances. An import either adds rows or, with
 * replace, deletes the table's rows first. When an import refuses a file it throws a TolvarError,
 * and the cases check the table is as before. The kCycle rules tie the run's work tables to the
 * CycleStep stored in Control. RowsOf reads a table back in the schema's column order, and Refusal
 * reduces an import to its refusal message, so most tests are tables of inputs and expected text.
 */
#include "engine/database/CsvTransfer.h"

#include "engine/cycle/CycleImport.h"

#include "engine/core/Money.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/database/DemoData.h"
#include "engine/database/Schema.h"
#include "testkit/TestDatabase.h"

#include <QBuffer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The payroll cycle's rules, as the program and tolvar-cli pass them.
const CsvTransfer::CycleRules kCycle = CycleImport::Rules();

// Every row of table in the order added, its columns as described (a server table's rowid is a
// column of its own), dates and stamps as the file gives them.
QList<QVariantList> RowsOf(clsConnection& connection, const QString& table) {
    // Columns come from Schema, not from the query, so a column an import left out still shows up
    // in the comparison. Each name is quoted because names such as Module/Procedure hold
    // characters a bare identifier cannot.
    QStringList columns;
    for (const Schema::Column& c : Schema::FindTable(table)->columns)
        columns << Db::Quote(c.name);
    QSqlQuery q = Db::Exec(connection.cn(), QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                                .arg(columns.join(QStringLiteral(", ")), Db::Quote(table)));
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << TestDatabase::AsOnFile(q.value(i));
        rows << row;
    }
    return rows;
}

// The message of the refusal an import raises, or "" when it does not refuse.
QString Refusal(clsConnection& connection, const QString& table, const QString& csv, bool replace) {
    try {
        // Import's row count is discarded here; only whether it throws matters.
        CsvTransfer::Import(connection, table, csv, replace, kCycle);
    } catch (const TolvarError& e) {
        // A TolvarError of any other number fails the test, but its description is still returned.
        // Exceptions of other types are not caught and end the test.
        EXPECT_EQ(e.Number(), ErrorNumber::Refused) << e.Description().toStdString();
        return e.Description();
    }
    return QString();
}

} // namespace

// Every table of a demo database, with awkward values added, exported and imported into a
// fresh database reads back row for row.
TEST(CsvTransfer, EveryTableRoundTripsIntoAFreshDatabase) {
    TestDatabase db;
    DemoData::Fill(db.Connection());
    DemoData::AddEmployees(db.Connection(), 30);
    // Edge values for each column type: a null department, check group -1, the sum 0.1 + 0.2 (not
    // exactly 0.3 in binary), and a negative net stored through Money.
    db.Insert("prChecks", {{"EmployeeNumber", 2},
                           {"CompanyNumber", 1},
                           {"DepartmentNumber", QVariant()},
                           {"CheckGroup", -1},
                           {"HoursRegular", 0.1 + 0.2},
                           {"GrossRegular", Money::Parse("1260.01")->ToStored()},
                           {"Net", Money::Parse("-3.5")->ToStored()},
                           {"CheckNumber", 10251},
                           {"CheckDate", "2026-03-06"}});
    // 1/3 has no short decimal form, and 98765432.1234 uses all four stored decimals. The round
    // trip checks that both keep every digit.
    db.Insert("PayToDate", {{"EmployeeNumber", 2},
                            {"CompanyNumber", 1},
                            {"DepartmentNumber", 20},
                            {"ytdHoursRegular", 1.0 / 3.0},
                            {"ytdNet", Money::Parse("98765432.1234")->ToStored()}});
    db.Insert("AdjToDate", {{"EmployeeNumber", 2}, {"AdjustmentNumber", 3}, {"ytdAmount", 4500000}});
    db.Insert(
        "CheckHistory",
        {{"EmployeeNumber", 2}, {"CompanyNumber", 1}, {"CheckNumber", 10250}, {"CheckDate", "2026-02-27"}});
    db.Insert("UnionEarnings",
              {{"EmployeeNumber", 2}, {"UnionNumber", 1}, {"dedNumber1", 3}, {"dedAmount1", 450000}});
    db.Insert("prTrans", {{"EmployeeNumber", 2},
                          {"CompanyNumber", 1},
                          {"DepartmentNumber", 20},
                          {"CheckGroup", 0},
                          {"PayType", 1},
                          {"RateCode", "H"},
                          {"Hours", 40.25},
                          {"Amount", 12678750}});
    db.Insert("prAdjustments", {{"EmployeeNumber", 2},
                                {"AdjustmentNumber", 3},
                                {"Type", 1},
                                {"Code", 1},
                                {"Amount", 450000},
                                {"OneTime", 1},
                                {"CheckGroup", -1}});
    db.Insert("adjWork", {{"EmployeeNumber", 2}, {"AdjustmentNumber", 5}, {"Amount", 125000}});
    // The message holds quotes, commas, a CRLF and a trailing LF. The runtime message is an empty
    // text, not null, and UserID has blanks at both ends. All of these must survive quoting in
    // both directions.
    db.Insert("Error Log", {{"Application Name", "Tolvar"},
                            {"Module/Procedure", "PayCycle_Cmd_Click"},
                            {"Application Message", "He said \"no\", twice,\r\nthen left\n"},
                            {"Runtime Error Message", ""},
                            {"UserID", "  padded  "},
                            {"Result", 1}});
    // A run in progress (step 1), so that its transactions may be imported.
    db.Exec("UPDATE Control SET CycleStep = 1, CycleStepDateStamp = '2026-03-06 14:05:09', "
            "StateMaximum = 90000000, DeductStateDisability = 1");

    // QTemporaryDir removes the folder and the copy when the test ends.
    QTemporaryDir folder;
    const QString path = folder.filePath("copy.db");
    Schema::CreatePayrollDatabase(path);
    clsConnection copy;
    ASSERT_EQ(copy.OpenDB(QString(), path, clsConnection::ModeShareDenyNone), 0);
    // Tables are taken in Schema's order.
    for (const Schema::Table& table : Schema::PayrollTables()) {
        const QString csv = CsvTransfer::ExportText(db.Connection(), table.name);
        // States and the Control row exist in a new database; replace makes every table alike.
        const int added = CsvTransfer::Import(copy, table.name, csv, true, kCycle);
        const auto expected = RowsOf(db.Connection(), table.name);
        // Import returns the number of rows it added, which must equal the source's row count.
        EXPECT_EQ(added, expected.size()) << table.name.toStdString();
        EXPECT_EQ(RowsOf(copy, table.name), expected) << table.name.toStdString();
        // Exporting the copy must give the same text, so the transfer is exact in both directions,
        // down to number and date formatting.
        EXPECT_EQ(CsvTransfer::ExportText(copy, table.name), csv) << table.name.toStdString();
    }
    copy.CloseDB();
}

// A file that does not fit is refused whole: the message names the line and column, and the
// table is as before (with replace, the deletion is undone too).
TEST(CsvTransfer, MalformedFilesAreRefusedWhole) {
    struct Case {
        const char* name;
        const char* table;
        const char* csv;
        bool replace;
        QStringList expected; // parts of the message
    };
    // clang-format off
    const Case cases[] = {
        {"unknown table", "Employees", "EmployeeID\nA\n", true, {"Unknown table", "Employees"}},
        {"unknown column", "Employee", "EmployeeID,ShoeSize\nA,9\n", true, {"Line 1", "column 2", "ShoeSize"}},
        {"column named twice", "Employee", "EmployeeID,employeeid\nA,B\n", true, {"Line 1", "EmployeeID"}},
        {"money with 5 decimals", "Employee", "EmployeeID,AdditionalFederalTax\nA,1.00\nB,12.34567\n", true,
         {"Line 3", "AdditionalFederalTax", "more than 4 decimals"}},
        {"money not a number", "Employee", "EmployeeID,AdditionalStateTax\nA,ten\n", true,
         {"Line 2", "AdditionalStateTax", "not an amount"}},
        {"impossible date", "Employee", "EmployeeID,HireDate\nA,2026-02-30\n", true, {"Line 2", "HireDate"}},
        {"date in another form", "Employee", "EmployeeID,HireDate\nA,03/02/2026\n", true, {"Line 2", "HireDate"}},
        {"bad yes/no", "AdjustmentNames", "Description,Union\nDues,maybe\n", true, {"Line 2", "Union", "yes/no"}},
        {"word in a number column", "Employee", "EmployeeID,PayFrequency\nA,weekly\n", true,
         {"Line 2", "PayFrequency", "not a whole number"}},
        {"decimals in a whole-number column", "Employee", "EmployeeID,UnionCode\nA,1.5\n", true, {"Line 2", "UnionCode"}},
        {"16-bit overflow", "Employee", "EmployeeID,PayFrequency\nA,70000\n", true, {"Line 2", "PayFrequency", "out of range"}},
        {"word in a real column", "PayRates", "EmployeeNumber,Hours\n1,forty\n", true, {"Line 2", "Hours", "not a number"}},
        {"text too wide", "Employee", "EmployeeID,TaxableCode\nA,44\n", true, {"Line 2", "TaxableCode", "1 characters"}},
        {"too few fields", "Employee", "EmployeeID,FirstName\nA,Ann\nB\n", true, {"Line 3", "1 fields", "2 columns"}},
        {"too many fields", "Employee", "EmployeeID,FirstName\nA,Ann,x\n", true, {"Line 2", "3 fields"}},
        {"quote not closed", "Employee", "EmployeeID,FirstName\nA,\"Ann\nB,Bob\n", true, {"Line 2", "not closed"}},
        {"text after a closing quote", "Employee", "EmployeeID,FirstName\nA,\"Ann\"x\n", true, {"Line 2", "closing quote"}},
        {"line counted past a quoted line break", "Error Log", "UserID,Application Message\n\"A\nB\",Ann\nC,\"Bo\r\nb\"\nD,2026\n,x,\n",
         true, {"Line 7", "3 fields"}},
        {"duplicate key", "States", "Code,StateName\nZZ,Zedland\nOH,Ohio again\n", false,
         {"Line 3", "States", "already has a row"}},
        {"empty file", "Employee", "", true, {"header"}},
        {"Arabic-Indic digits as money", "Employee", "EmployeeID,AdditionalFederalTax\nA,\u0661\u0662\u0663\n", true,
         {"Line 2", "AdditionalFederalTax", "not an amount"}},
        {"Arabic-Indic digits as a number", "Employee", "EmployeeID,PayFrequency\nA,\u0669\n", true,
         {"Line 2", "PayFrequency", "not a whole number"}},
        {"full-width digits in a real column", "PayRates", "EmployeeNumber,Hours\n1,\uFF14\uFF10\n", true,
         {"Line 2", "Hours", "not a number"}},
        {"money beyond the largest amount", "Employee", "EmployeeID,AdditionalStateTax\nA,922337203685477.5808\n", true,
         {"Line 2", "AdditionalStateTax", "beyond the largest amount (922337203685477.5807)"}},
        {"money far beyond", "Employee", "EmployeeID,AdditionalStateTax\nA,-99999999999999999999999\n", true,
         {"Line 2", "beyond the largest amount"}},
    };
    // clang-format on
    TestDatabase db;
    // One row each in Employee, AdjustmentNames and PayRates, plus the States rows a new database
    // holds. With these present, a refused replace can be seen to have undone its deletion.
    db.Insert("Employee", {{"EmployeeID", "KEEP"}});
    db.Insert("AdjustmentNames", {{"Description", "Health insurance"}});
    db.Insert("PayRates", {{"EmployeeNumber", 1}, {"Amount", 20.0}});
    const QStringList tables{"Employee", "AdjustmentNames", "PayRates", "States"};
    QMap<QString, QList<QVariantList>> before;
    for (const QString& t : tables)
        before[t] = RowsOf(db.Connection(), t);
    for (const Case& c : cases) {
        const QString message = Refusal(db.Connection(), c.table, c.csv, c.replace);
        EXPECT_FALSE(message.isEmpty()) << c.name;
        for (const QString& part : c.expected)
            EXPECT_TRUE(message.contains(part))
                << c.name << ": " << message.toStdString() << " lacks " << part.toStdString();
        // Every table is compared after every case, not only the one named, so a refusal that
        // touched another table would show.
        for (const QString& t : tables)
            EXPECT_EQ(RowsOf(db.Connection(), t), before[t]) << c.name << " changed " << t.toStdString();
    }
}

TEST(CsvTransfer, ReplaceDeletesTheEarlierRowsAndAddKeepsThem) {
    TestDatabase db;
    const int states = db.Scalar("SELECT count(*) FROM States").toInt();
    // Adding keeps the database's existing States, and the table name matches whatever its case.
    EXPECT_EQ(CsvTransfer::Import(db.Connection(), "states", "Code,StateName\nZZ,Zedland\n", false, kCycle),
              1);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM States").toInt(), states + 1);
    // Replace with the columns in another order and case, on CRLF lines. Afterwards only the two
    // new rows remain; ZZ and the initial states are gone.
    EXPECT_EQ(CsvTransfer::Import(db.Connection(), "States", "statename,CODE\r\nYonder,YY\r\nXanadu,XX\r\n",
                                  true, kCycle),
              2);
    EXPECT_EQ(db.Rows("SELECT Code, StateName FROM States ORDER BY Code"),
              (QList<QVariantList>{{"XX", "Xanadu"}, {"YY", "Yonder"}}));
}

TEST(CsvTransfer, ControlKeepsExactlyOneRow) {
    TestDatabase db;
    // Adding to Control would make a second row, so the import throws and CycleStep stays 0.
    EXPECT_THROW(CsvTransfer::Import(db.Connection(), "Control", "CycleStep\n3\n", false, kCycle),
                 TolvarError);
    EXPECT_EQ(db.Rows("SELECT CycleStep FROM Control"), (QList<QVariantList>{{0}}));
    // A replace with two rows throws too, and its deletion is undone.
    EXPECT_THROW(CsvTransfer::Import(db.Connection(), "Control", "CycleStep\n3\n4\n", true, kCycle),
                 TolvarError);
    // A replace with exactly one row is the form these cases accept.
    EXPECT_EQ(CsvTransfer::Import(db.Connection(), "Control", "CycleStep\n5\n", true, kCycle), 1);
    EXPECT_EQ(db.Rows("SELECT CycleStep FROM Control"), (QList<QVariantList>{{5}}));
}

TEST(CsvTransfer, AutoNumberTakesTheGivenValueOrTheNext) {
    TestDatabase db;
    // 7 is taken as given and the empty field gets the next number, 8. The later file without the
    // column gets 9. Union reads true and 0 as yes/no, and Union or Account left out of a file
    // stays null.
    CsvTransfer::Import(db.Connection(), "AdjustmentNames",
                        "AdjustmentNumber,Description,Union\n7,Seven,true\n,Next,0\n", false, kCycle);
    CsvTransfer::Import(db.Connection(), "AdjustmentNames", "Description\nLeft out\n", false, kCycle);
    EXPECT_EQ(db.Rows("SELECT AdjustmentNumber, Description, COALESCE(CAST(\"Union\" AS TEXT), 'null'), "
                      "COALESCE(CAST(Account AS TEXT), 'null') FROM AdjustmentNames ORDER BY 1"),
              (QList<QVariantList>{
                  {7, "Seven", "1", "null"}, {8, "Next", "0", "null"}, {9, "Left out", "null", "null"}}));
}

// Values in plain form; columns left out and empty amount fields take the new-row default 0,
// other empty fields are null, and a quoted empty text is an empty text.
TEST(CsvTransfer, PlainValuesDefaultsAndNulls) {
    TestDatabase db;
    // -12.5 is stored as -125000, since money is kept in ten-thousandths. The empty Amount and the
    // left-out Balance become 0, TRUE and false become 1 and 0, and the left-out AdjustmentType
    // stays null.
    CsvTransfer::Import(db.Connection(), "Adjustments",
                        "EmployeeNumber,AdjustmentNumber,Amount,OneTime\n5,2,-12.5,TRUE\n6,2,,false\n", false,
                        kCycle);
    EXPECT_EQ(
        db.Rows("SELECT EmployeeNumber, Amount, Balance, OneTime, COALESCE(CAST(AdjustmentType AS TEXT), "
                "'null') FROM Adjustments ORDER BY 1"),
        (QList<QVariantList>{{5, -125000, 0, 1, "null"}, {6, 0, 0, 0, "null"}}));
    // A quoted empty MiddleName is an empty text, and an unquoted empty LastName is null. The leap
    // day 2024-02-29 is a valid date and is stored in the same ISO form.
    CsvTransfer::Import(db.Connection(), "Employee",
                        "EmployeeID,MiddleName,LastName,HireDate\nA,\"\",,2024-02-29\n", false, kCycle);
    const auto row = db.Rows("SELECT MiddleName, LastName, HireDate FROM Employee").first();
    EXPECT_EQ(row[0], QVariant(QString("")));
    EXPECT_FALSE(row[0].isNull());
    EXPECT_TRUE(row[1].isNull());
    EXPECT_EQ(row[2], QVariant("2024-02-29"));
}

// RFC 4180 quoting both ways: commas, doubled quotes, line breaks inside quotes, CRLF and LF
// records, a byte-order mark, blank lines, no line end after the last record.
TEST(CsvTransfer, QuotingEdgeCases) {
    TestDatabase db;
    // The text starts with a byte-order mark and a quoted header name. The blank third line is
    // skipped, which is why four rows come back. The blanks of " d " are kept because they sit
    // inside quotes, and the last record has no line end.
    const QString csv = QString(QChar(0xFEFF)) + "UserID,\"Application Message\",Result\r\n"
                                                 "a,\"Smith, John\",1\r\n"
                                                 "\n"
                                                 "b,\"He said \"\"stop\"\"\",2\n"
                                                 "c,\"two\r\nlines\nthree\",3\r\n"
                                                 "\" d \",\"\"\"\",4";
    EXPECT_EQ(CsvTransfer::Import(db.Connection(), "Error Log", csv, false, kCycle), 4);
    EXPECT_EQ(db.Rows("SELECT UserID, \"Application Message\", Result FROM \"Error Log\" ORDER BY rowid"),
              (QList<QVariantList>{{"a", "Smith, John", 1},
                                   {"b", "He said \"stop\"", 2},
                                   {"c", "two\r\nlines\nthree", 3},
                                   {" d ", "\"", 4}}));
    // Only fields that need quoting are checked here: the comma, the doubled quotes and the
    // embedded line breaks come back quoted as they went in.
    const QString exported = CsvTransfer::ExportText(db.Connection(), "Error Log");
    EXPECT_TRUE(exported.contains(",\"Smith, John\",")) << exported.toStdString();
    EXPECT_TRUE(exported.contains(",\"He said \"\"stop\"\"\",")) << exported.toStdString();
    EXPECT_TRUE(exported.contains(",\"two\r\nlines\nthree\",")) << exported.toStdString();
}

TEST(CsvTransfer, ParseSplitsFieldsAndRemembersQuoting) {
    // Parse works on text alone. Each field records whether it was quoted, which is what separates
    // an empty text from null in PlainValuesDefaultsAndNulls, and each record holds the line it
    // starts on.
    const auto records = CsvTransfer::Parse("a,,\"\"\r\n\"x,y\",\"\"\"\"");
    ASSERT_EQ(records.size(), 2);
    ASSERT_EQ(records[0].fields.size(), 3);
    EXPECT_FALSE(records[0].fields[1].quoted);
    EXPECT_TRUE(records[0].fields[2].quoted);
    EXPECT_EQ(records[1].line, 2);
    EXPECT_EQ(records[1].fields[0].text, "x,y");
    EXPECT_EQ(records[1].fields[1].text, "\"");
}

TEST(CsvTransfer, ExportFileAndImportFile) {
    TestDatabase db;
    DemoData::Fill(db.Connection());
    const QString path = db.Folder() + "/brackets.csv";
    // ExportFile returns the number of rows written: all 72 TaxTables rows the demo data holds.
    EXPECT_EQ(CsvTransfer::ExportFile(db.Connection(), "TaxTables", path), 72);
    db.Exec("DELETE FROM TaxTables");
    // The lowercase table name is matched, and the same 72 rows come back after the delete.
    EXPECT_EQ(CsvTransfer::ImportFile(db.Connection(), "taxtables", path, false, kCycle), 72);
    try {
        // A file that cannot be opened throws CannotOpen, not Refused.
        CsvTransfer::ImportFile(db.Connection(), "TaxTables", db.Folder() + "/missing.csv", false, kCycle);
        ADD_FAILURE() << "a missing file was read";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::CannotOpen);
    }
}

// A column's width counts characters: 50 emoji (100 UTF-16 units) fit a 50-character column.
TEST(CsvTransfer, ColumnWidthCountsCharacters) {
    TestDatabase db;
    // One four-byte UTF-8 character, which takes two UTF-16 units in a QString.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(
        Refusal(db.Connection(), "Employee", "EmployeeID,FirstName\nA," + emoji.repeated(50) + "\n", false),
        "");
    EXPECT_EQ(db.Scalar("SELECT FirstName FROM Employee WHERE EmployeeID = 'A'").toString(),
              emoji.repeated(50));
    // 51 characters are refused. The message quotes the value cut to 37 characters, counted as
    // characters too, followed by "...".
    const QString refused =
        Refusal(db.Connection(), "Employee", "EmployeeID,FirstName\nB," + emoji.repeated(51) + "\n", false);
    EXPECT_TRUE(refused.contains("Line 2, column FirstName: \"" + emoji.repeated(37) +
                                 "...\" is longer than the column's 50 characters."))
        << refused.toStdString();
}

// What a file holds but a field cannot: bytes that are not UTF-8 are refused with their line
// and column, never stored as replacement characters; a long header name is shown shortened.
TEST(CsvTransfer, BytesThatAreNotUtf8AndLongNamesAreRefusedReadably) {
    TestDatabase db;
    QByteArray bytes("EmployeeID,LastName\nA,Smith\nB,M\xfcller\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        CsvTransfer::Import(db.Connection(), "Employee", buffer, false, kCycle);
        ADD_FAILURE() << "stored";
    } catch (const TolvarError& e) {
        EXPECT_EQ(e.Number(), ErrorNumber::Refused);
        EXPECT_TRUE(
            e.Description().startsWith("Line 3, column 2 (LastName): the text is not UTF-8 (byte 0xfc "
                                       "after \"M\")"))
            << e.Description().toStdString();
    }
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt(), 0);

    const QString path = db.Folder() + "/checks.csv";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("EmployeeNumber,CheckNumber\n7,1\xe2\x82\n");
    file.close();
    try {
        CsvTransfer::ReadUtf8File(path);
        ADD_FAILURE() << "read";
    } catch (const TolvarError& e) {
        EXPECT_TRUE(e.Description().contains("line 2, column 4: the text is not UTF-8 (byte 0xe2"))
            << e.Description().toStdString();
    }

    // A header name of a million characters is shown as its first 37 followed by "...", so the
    // message stays short.
    const QString longName = QString(1000000, 'x');
    const QString refused = Refusal(db.Connection(), "Employee", longName + ",EmployeeID\n1,A\n", false);
    EXPECT_TRUE(refused.startsWith("Line 1, column 1 (\"" + QString(37, 'x') +
                                   "...\"): Employee has no such column."))
        << refused.left(200).toStdString();
}

// The run's work tables follow the payroll cycle: transactions and the run's check
// adjustments while the transactions may be edited (steps 1 and 2), computer checks never,
// pre-paid rows (check group -1) at any step. A refusal leaves the table as it was.
TEST(CsvTransfer, WorkTablesFollowThePayrollCycle) {
    struct Case {
        const char* table;
        int step;
        const char* csv;
        bool replace;
        const char* refusal; // nullptr: accepted
    };
    // clang-format off
    const Case cases[] = {
        {"prTrans", 0, "EmployeeNumber,PayType,Amount\n1,1,10\n", false, "No payroll run is in progress"},
        {"prTrans", 1, "EmployeeNumber,PayType,Amount\n1,1,10\n", false, nullptr},
        {"prTrans", 2, "EmployeeNumber,PayType,Amount\n1,1,10\n", true, nullptr},
        {"prTrans", 3, "EmployeeNumber,PayType,Amount\n1,1,10\n", false, "once the payroll has been calculated"},
        {"prAdjustments", 3, "EmployeeNumber,CheckGroup,Amount\n1,-1,5\n1,0,5\n", false, "Line 3: prAdjustments cannot be changed"},
        {"prAdjustments", 4, "EmployeeNumber,CheckGroup,Amount\n1,-1,5\n", false, nullptr},
        {"prChecks", 1, "EmployeeNumber,CheckGroup,Net\n1,0,100\n", false, "only pre-paid checks"},
        {"prChecks", 1, "EmployeeNumber,Net\n1,100\n", false, "only pre-paid checks"},
        {"prChecks", 5, "EmployeeNumber,CompanyNumber,CheckGroup,CheckNumber,Net\n1,1,-1,501,100\n", false, nullptr},
        {"prChecks", 5, "EmployeeNumber,CompanyNumber,CheckGroup,CheckNumber,Net\n1,1,-1,502,100\n", true, "would delete the run's own rows"},
    };
    // clang-format on
    TestDatabase db;
    // A company and employee 1 for the accepted rows, and one ordinary check (group 0) for
    // employee 2. The step-5 replace would have to delete that check.
    db.Insert("Company", {{"CompanyNumber", 1}});
    db.Insert("Employee", {{"EmployeeNumber", 1}});
    db.Insert("prChecks", {{"EmployeeNumber", 2}, {"CheckGroup", 0}, {"Net", 1000000}});
    for (const Case& c : cases) {
        // Cases run in sequence on one database, so rows accepted in one case stay for the next.
        // Each case sets its own step first.
        db.Exec("UPDATE Control SET CycleStep = ?", {c.step});
        const auto before = RowsOf(db.Connection(), c.table);
        const QString message = Refusal(db.Connection(), c.table, c.csv, c.replace);
        const std::string name = std::string(c.table) + " at step " + std::to_string(c.step);
        if (!c.refusal) {
            EXPECT_EQ(message, "") << name;
            continue;
        }
        EXPECT_TRUE(message.contains(c.refusal)) << name << ": " << message.toStdString();
        // The table is compared with its state read before the import, so a refusal must leave it
        // unchanged.
        EXPECT_EQ(RowsOf(db.Connection(), c.table), before) << name;
    }
}

// A write that fails (a full disk) is reported with its cause.
TEST(CsvTransfer, ExportReportsAWriteThatFails) {
    TestDatabase db;
    QFile full("/dev/full");
    // /dev/full opens but fails every write with no space left. Unbuffered makes each write reach
    // it at once, so Export itself sees the error.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    try {
        CsvTransfer::Export(db.Connection(), "States", full);
        ADD_FAILURE() << "the export reported success";
    } catch (const TolvarError& e) {
        EXPECT_TRUE(e.Description().contains("No space left on device")) << e.Description().toStdString();
    }
}

// A pre-paid check (check group -1) comes into prChecks only as the pre-paid check entry would
// take it: the same refusals, with the file's line.
TEST(CsvTransfer, PrePaidRowsAreRefusedAsThePrePaidEntryRefusesThem) {
    TestDatabase db;
    db.Insert("Company", {{"CompanyNumber", 1}});
    db.Insert("Employee", {{"EmployeeNumber", 7}});
    // Employee 7 exists and check number 88 is already in CheckHistory, for the cases that use
    // them.
    db.Insert("CheckHistory", {{"EmployeeNumber", 7}, {"CheckNumber", 88}});
    const QString header =
        "EmployeeNumber,CompanyNumber,CheckGroup,CheckNumber,HoursRegular,GrossRegular,Net\n";
    // HoursRegular 1000 is shown as 1000.000, eight characters against the field's seven.
    // GrossRegular 1000000 becomes 1000000.00, ten against nine. Each message quotes the formatted
    // value.
    const QList<QPair<QString, QString>> cases{
        {"7,1,-1,501,40,100,100\n8,1,-1,502,40,100,100\n", "Line 3: Employee 8 does not exist."},
        {"7,1,-1,88,40,100,100\n", "Line 2: Check number 88 is already used by a check in the check history"},
        {"7,1,-1,501,40,100,100\n7,1,-1,501,40,100,100\n", "Line 3: Check number 501 is already used"},
        {"7,1,-1,1000000,40,100,100\n", "Line 2: Check number 1000000 has more than the 6 digits"},
        {"7,1,-1,501,1000,100,100\n",
         "Line 2: HoursRegular 1000.000 is longer than the field's 7 characters"},
        {"7,1,-1,501,40,1000000,100\n",
         "Line 2: GrossRegular 1000000.00 is longer than the field's 9 characters"},
        {"7,1,-1,501,40,100.005,100\n", "Line 2: GrossRegular 100.005 has more than 2 decimals"},
        {"7,,-1,501,40,100,100\n", "Line 2: The check cannot be saved without a company."},
    };
    for (const auto& [rows, reason] : cases) {
        // Refusal runs a second time only to print the message when the expected prefix is
        // missing.
        EXPECT_TRUE(Refusal(db.Connection(), "prChecks", header + rows, false).startsWith(reason))
            << Refusal(db.Connection(), "prChecks", header + rows, false).toStdString();
        // Nothing is stored, not even the valid first row of the two-row cases.
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM prChecks").toInt(), 0);
    }
    // The limits themselves are accepted: 999.999 fills seven characters, 999999.99 fills nine,
    // and the net may be negative.
    EXPECT_EQ(
        Refusal(db.Connection(), "prChecks", header + "7,1,-1,501,999.999,999999.99,-99999.99\n", false), "");
}

// Text columns never take a control character: the line and column are named.
TEST(CsvTransfer, ControlCharactersInTextAreRefused) {
    TestDatabase db;
    // Each value is quoted, so the parser accepts even the line break and the refusal comes from
    // the text column's check. The form feed, escape, bell and tab are caught the same way.
    for (const char* bad : {"Form\fFeed", "Two\nLines", "Esc\x1b[2J", "Bell\a", "Tab\there"}) {
        const QString csv =
            QStringLiteral("EmployeeNumber,LastName\n5,Smith\n6,\"%1\"\n").arg(QLatin1String(bad));
        const QString message = Refusal(db.Connection(), "Employee", csv, false);
        EXPECT_TRUE(message.startsWith("Line 3, column LastName:")) << message.toStdString();
        EXPECT_TRUE(message.contains("control character")) << message.toStdString();
        EXPECT_EQ(db.Scalar("SELECT count(*) FROM Employee").toInt(), 0);
    }
}
