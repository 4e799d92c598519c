#pragma once
// CSV transfer of whole tables: export every row of a payroll table to a CSV file and import
// such a file back, in the plain form a spreadsheet or script can read and write.
//
// The file's first row names columns of the table (any order, letter case ignored); each
// further row is one table row. Values are plain text: numbers and money with a decimal
// point ("1250.5", money with at most four decimals), dates "YYYY-MM-DD" (the cycle-step
// time stamp "YYYY-MM-DD HH:MM:SS"), yes/no as 1/0 or true/false. An empty field is null,
// except that a quoted empty field ("") in a text column is an empty text, and an empty
// field in an amount column (which cannot be null) is 0. Quoting follows RFC 4180: fields
// holding a comma, a quote or a line break are quoted, quotes inside doubled; CRLF or LF.
//
// Table and column names are taken from the schema description only; every value is bound.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QIODevice;
class clsConnection;
class Progress;

namespace CsvTransfer {

// One parsed field: its text and whether the file quoted it.
struct Field {
    QString text;
    bool quoted = false;
};
// One record of a file and the line it starts on (1 = first line of the file).
struct Record {
    int line = 0;
    QList<Field> fields;
};

// Reads a CSV stream one record at a time, so a file of any size costs the memory of one row.
// The stream is UTF-8 (a leading byte-order mark is skipped); lines with nothing on them are
// skipped. Raises TolvarError(Refused) naming the line and field for an unclosed or stray
// quote, bytes that are not UTF-8, or a record longer than MaxRecordBytes.
class Reader {
  public:
    static constexpr qsizetype MaxRecordBytes = 4 * 1024 * 1024;
    explicit Reader(QIODevice& in);
    // The next record; false at the end of the stream.
    bool Next(Record& record);
    // Names the fields in messages ("column 2 (FirstName)") once the header is known.
    void SetColumnNames(const QStringList& names) { names_ = names; }
    qint64 BytesRead() const { return consumed_ + pos_; }

  private:
    int Peek();
    int Take();
    [[noreturn]] void Refuse(int line, qsizetype field, const QString& what) const;
    QIODevice& in_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
    qint64 consumed_ = 0;
    int line_ = 1;
    bool started_ = false;
    QStringList names_;
};

// Splits CSV text into records (RFC 4180), as Reader does.
QList<Record> Parse(const QString& text);

// The text of a UTF-8 file (a leading byte-order mark dropped). A file that cannot be read
// raises TolvarError(CannotOpen); bytes that are not UTF-8 are refused with their line and
// column (TolvarError Refused).
QString ReadUtf8File(const QString& path);

// What the payroll cycle lets an import add to the run's work tables (prTrans, prAdjustments,
// prChecks). The cycle lies above this layer, so its rules come from the caller: the program and
// tolvar-cli pass CycleImport::Rules().
struct CycleRules {
    // Why rows of table cannot come in at the cycle step (the Control row's CycleStep); prePaid:
    // the rows are pre-paid checks or their adjustments (check group -1). "" when they can, and
    // for every table outside the run's work.
    std::function<QString(const QString& table, int step, bool prePaid)> workRowsRefusal;
    // Why the pre-paid check an imported prChecks row holds (stored values by column name)
    // cannot come in; "" when it can.
    std::function<QString(clsConnection& connection, const QHash<QString, QVariant>& row)> prePaidRefusal;
};

// Adds the rows of a CSV stream to table in one unit of work, row by row; with replace, the
// table's rows are deleted first in the same unit. Returns the number of rows added. Any
// unknown table or column, a value that does not fit its column, a row with the wrong number
// of fields or a duplicate key refuses the whole file (TolvarError, number Refused, the
// message naming the line and column); nothing is then written. The run's work tables follow
// the cycle's rules: prTrans and the run's check adjustments come in only while the
// transactions may be edited, computer checks never, pre-paid rows (check group -1) always.
int Import(clsConnection& connection, const QString& table, QIODevice& in, bool replace,
           const CycleRules& rules, Progress* progress = nullptr);
int Import(clsConnection& connection, const QString& table, const QString& csvText, bool replace,
           const CycleRules& rules, Progress* progress = nullptr);
// Import of a file. A file that cannot be read raises TolvarError(CannotOpen).
int ImportFile(clsConnection& connection, const QString& table, const QString& path, bool replace,
               const CycleRules& rules, Progress* progress = nullptr);

// Writes a header row and every row of table (in stored order), every column in table order.
// Returns the number of rows written. An unknown table is refused.
int Export(clsConnection& connection, const QString& table, QIODevice& out);
QString ExportText(clsConnection& connection, const QString& table);
// Writes the file whole or not at all (an earlier file of that name stays on failure).
int ExportFile(clsConnection& connection, const QString& table, const QString& path);

// One field in CSV form: quoted when it holds a comma, quote, CR or LF, or when it is an
// empty text (so that it reads back as empty text, not null).
QString QuoteField(const QString& text, bool emptyIsText = false);

} // namespace CsvTransfer
