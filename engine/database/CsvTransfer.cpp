/*
 * Moves table data between comma-separated text and the database, checking each column against the
 * Schema. Reader parses the text from a device in 64 KiB chunks, skips a leading UTF-8 byte order
 * mark, counts lines for its messages and refuses bad quoting or bytes that are not UTF-8. Import
 * reads a header that names schema columns and converts each field with ToValue. It then applies
 * the payroll cycle's rules and the bank rules and inserts the rows inside one UnitOfWork, which
 * is committed only at the end, after no line was refused. Export writes every column of every row
 * in rowid order, and ExportFile writes through a QSaveFile.
 */
#include "engine/database/CsvTransfer.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/Money.h"
#include "engine/core/PrivateFiles.h"
#include "engine/core/Progress.h"
#include "engine/core/clsConnection.h"
#include "engine/database/DirectDeposit.h"
#include "engine/database/Schema.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStringList>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace CsvTransfer {

namespace {

// Every refusal is a TolvarError numbered ErrorNumber::Refused, which a caller can tell apart from
// database or file errors.
[[noreturn]] void Refuse(const QString& message) {
    throw TolvarError(ErrorNumber::Refused, message);
}

// The name is looked up trimmed, but the message shows it as it was given.
const Schema::Table& TableOrRefuse(const QString& name) {
    const Schema::Table* t = Schema::FindTable(name.trimmed());
    if (!t) Refuse(QStringLiteral("Unknown table: %1").arg(name));
    return *t;
}

// A value as it may appear in a message: quoted, long ones shortened.
QString Shown(const QString& text) {
    return QLatin1Char('"') + Lathmere::Shortened(text, 40) + QLatin1Char('"');
}

// The value bound for one field of a column, or the reason it does not fit.
struct Converted {
    QVariant value;
    QString error;
};

// The pattern admits only an optional sign followed by digits, so "1.0" or "1e3" is refused before
// toLongLong runs. When ok is false, the digits overflow qint64, and that is reported as out of
// range. For example, "40000" in a Short column gives "is out of range for a 16-bit number (-32768
// to 32767)".
Converted Whole(const QString& text, qint64 low, qint64 high, const QString& kind) {
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch()) return {{}, Shown(text) + QStringLiteral(" is not a whole number.")};
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || v < low || v > high)
        return {{},
                QStringLiteral("%1 is out of range for a %2 (%3 to %4).")
                    .arg(Shown(text), kind)
                    .arg(low)
                    .arg(high)};
    return {QVariant(qlonglong(v)), {}};
}

// The Error Log keeps the program's own messages as they were shown, line breaks and all; every
// other text is payroll data that is printed on forms and reports, where a control character
// would move the print off its place.
bool TakesLineBreaks(const Schema::Table& table) {
    return table.name == QLatin1String("Error Log");
}

// Gives the value bound for one column, or the message for a field that does not fit.
// controlCharacters lets text keep characters such as line breaks. Text is taken exactly as
// written, while every other type is trimmed first.
Converted ToValue(const Schema::Column& c, const Field& f, bool controlCharacters = false) {
    using Schema::ColType;
    if (c.type == ColType::Text) {
        // An empty quoted field ("") stores an empty string, and an empty unquoted field stores
        // null, so the file can tell the two apart.
        if (f.text.isEmpty()) return {f.quoted ? QVariant(QString(QLatin1String(""))) : QVariant(), {}};
        if (const QString problem = controlCharacters ? QString() : Lathmere::ControlCharacterProblem(f.text);
            !problem.isEmpty())
            return {{}, Shown(Lathmere::Printable(f.text)) + QLatin1Char(' ') + problem};
        // A width of 0 or less sets no length limit.
        if (c.width > 0 && Lathmere::CharCount(f.text) > c.width)
            return {{},
                    QStringLiteral("%1 is longer than the column's %2 characters.")
                        .arg(Shown(f.text))
                        .arg(c.width)};
        return {f.text, {}};
    }
    const QString t = f.text.trimmed();
    if (t.isEmpty()) {
        // Amount columns cannot be null: empty is their default, 0. An empty auto-number
        // takes the next number (the row is written without it, see Import).
        if (c.zeroDefault) return {c.type == ColType::Currency ? QVariant(qlonglong(0)) : QVariant(0.0), {}};
        return {QVariant(), {}};
    }
    switch (c.type) {
    case ColType::Short:
        return Whole(t, -32768, 32767, QStringLiteral("16-bit number"));
    case ColType::Long:
    case ColType::AutoNumber:
        return Whole(t, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(),
                     QStringLiteral("32-bit number"));
    case ColType::Single:
    case ColType::Double: {
        // The pattern allows only plain decimal and exponent forms. ok and isfinite then refuse a
        // value that overflows, such as 1e999.
        static const QRegularExpression number(
            QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!number.match(t).hasMatch() || !ok || !std::isfinite(v))
            return {{}, Shown(f.text) + QStringLiteral(" is not a number.")};
        return {QVariant(v), {}};
    }
    case ColType::Currency: {
        // Money::Parse alone decides what counts as an amount. The checks after it only pick the
        // message for text it refused: "1.23456" has more than 4 decimals, a plain number too
        // large is beyond the largest amount, and anything else is not an amount.
        if (const auto m = Money::Parse(t)) return {m->ToStored(), {}};
        static const QRegularExpression longDecimals(QStringLiteral("^[+-]?[0-9]*\\.[0-9]{5,}$"));
        if (longDecimals.match(t).hasMatch())
            return {{}, Shown(f.text) + QStringLiteral(" has more than 4 decimals.")};
        static const QRegularExpression plainAmount(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]*)?$"));
        if (plainAmount.match(t).hasMatch())
            return {{},
                    QStringLiteral("%1 is beyond the largest amount (%2).")
                        .arg(Shown(f.text), Money::Max().ToPlainString())};
        return {{}, Shown(f.text) + QStringLiteral(" is not an amount.")};
    }
    case ColType::Date: {
        // Both tests are needed: the pattern refuses other formats, and QDate refuses an
        // impossible value such as month 13. The text is stored as given.
        static const QRegularExpression shape(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        if (!shape.match(t).hasMatch() || !QDate::fromString(t, Qt::ISODate).isValid())
            return {{}, Shown(f.text) + QStringLiteral(" is not a date (YYYY-MM-DD).")};
        return {t, {}};
    }
    case ColType::DateTime: {
        static const QRegularExpression shape(
            QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$"));
        if (!shape.match(t).hasMatch() ||
            !QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
            return {{}, Shown(f.text) + QStringLiteral(" is not a date and time (YYYY-MM-DD HH:MM:SS).")};
        return {t, {}};
    }
    case ColType::YesNo: {
        // Only 1, 0, true and false are taken, in any letter case, so "yes" is refused. They are
        // stored as the integers 1 and 0.
        const QString l = t.toLower();
        if (l == QLatin1String("1") || l == QLatin1String("true")) return {QVariant(qlonglong(1)), {}};
        if (l == QLatin1String("0") || l == QLatin1String("false")) return {QVariant(qlonglong(0)), {}};
        return {{}, Shown(f.text) + QStringLiteral(" is not yes/no (1/0 or true/false).")};
    }
    case ColType::Text:
        break;
    }
    // A column type this switch does not handle ends here as an error for the field.
    return {{}, QStringLiteral("The column's type is not known.")};
}

// Shortest text that reads back as the same double, without an exponent.
QString RealText(double v) {
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

// The export counterpart of ToValue. Null writes an empty field, while text and dates are quoted
// even when empty. An empty string therefore reads back as "" and null as nothing, the same
// distinction ToValue makes on import.
QString ToText(const Schema::Column& c, const QVariant& v) {
    using Schema::ColType;
    if (v.isNull()) return QString();
    switch (c.type) {
    case ColType::Text:
    case ColType::Date:
        return QuoteField(v.toString(), true);
    case ColType::DateTime:
        // A server gives the stamp as a date and time, the file as its text.
        return QuoteField(v.typeId() == QMetaType::QDateTime
                              ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                              : v.toString(),
                          true);
    case ColType::Currency:
        // Money turns the stored form back into the plain amount text that Money::Parse accepts on
        // import.
        return Money::FromStored(v).ToPlainString();
    case ColType::Single:
    case ColType::Double:
        return RealText(v.toDouble());
    case ColType::YesNo:
        return v.toLongLong() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    // Short, Long and AutoNumber columns are written as whole numbers.
    default:
        return QString::number(v.toLongLong());
    }
}

} // namespace

// Quotes the text only when it holds a comma, a quote or a line break, and doubles every inner
// quote, so a"b becomes "a""b". Empty text becomes "" only when emptyIsText is set; otherwise an
// empty value writes nothing.
QString QuoteField(const QString& text, bool emptyIsText) {
    if (text.isEmpty()) return emptyIsText ? QStringLiteral("\"\"") : QString();
    bool needs = false;
    for (const QChar ch : text)
        if (ch == QLatin1Char(',') || ch == QLatin1Char('"') || ch == QLatin1Char('\r') ||
            ch == QLatin1Char('\n')) {
            needs = true;
            break;
        }
    if (!needs) return text;
    QString q = text;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

namespace {

// The offset of the first byte of bytes that is not part of a well-formed UTF-8 sequence
// (overlong forms, surrogates and code points past U+10FFFF included), or -1.
qsizetype FirstInvalidUtf8(const QByteArray& bytes) {
    // Classifies each lead byte: C2 to DF starts 2 bytes, E0 to EF starts 3, and F0 to F4 starts
    // 4. C0, C1, F5 to FF and a stray continuation byte all fall to the else branch and are
    // reported at their own offset.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            // The narrowed second-byte ranges refuse overlong forms after E0 and F0, surrogates
            // after ED, and code points past U+10FFFF after F4. For example, E0 80 80 fails
            // because 80 is below A0.
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        // A sequence cut off by the end of bytes is invalid at its lead byte. The length test
        // comes before any byte past the end is read.
        if (i + length > n || b[i + 1] < low || b[i + 1] > high) return i;
        for (int k = 2; k < length; ++k)
            if (b[i + k] < 0x80 || b[i + k] > 0xBF) return i;
        i += length;
    }
    return -1;
}

// Why bytes are not UTF-8: the offending byte and the text before it.
QString NotUtf8(const QByteArray& bytes, qsizetype at) {
    // The message shows the offending byte as two hex digits, followed by up to 20 characters of
    // the text before it.
    return QStringLiteral("the text is not UTF-8 (byte 0x%1 after %2); save the file as UTF-8.")
        .arg(uint(static_cast<unsigned char>(bytes[at])), 2, 16, QLatin1Char('0'))
        .arg(Shown(QString::fromUtf8(bytes.left(at)).right(20)));
}

} // namespace

Reader::Reader(QIODevice& in) : in_(in) {}

// Refills from the device 64 KiB at a time once the buffer is used up, adding the spent buffer to
// consumed_. Only on the very first fill is a byte order mark skipped. A result of -1 means the
// device has nothing more.
int Reader::Peek() {
    if (pos_ >= buffer_.size()) {
        consumed_ += pos_;
        buffer_ = in_.read(1 << 16);
        pos_ = 0;
        if (!started_) {
            started_ = true;
            if (buffer_.startsWith("\xEF\xBB\xBF")) pos_ = 3;
        }
        if (pos_ >= buffer_.size()) return -1;
    }
    return static_cast<unsigned char>(buffer_[pos_]);
}

// Advances only past a real byte, so at the end Take keeps returning -1.
int Reader::Take() {
    const int c = Peek();
    if (c >= 0) ++pos_;
    return c;
}

void Reader::Refuse(int line, qsizetype field, const QString& what) const {
    // field counts from 1. The column name is added only when SetColumnNames has named that many
    // columns, so errors in the header, or in fields beyond it, show no name.
    const QString name = field <= names_.size() ? QStringLiteral(" (%1)").arg(names_[field - 1]) : QString();
    throw TolvarError(ErrorNumber::Refused,
                      QStringLiteral("Line %1, column %2%3: %4").arg(line).arg(field).arg(name, what));
}

// Reads one record into record, reusing it, and returns false only at the end of input. Each field
// is gathered as raw bytes and checked as UTF-8 once it ends, so a character split across two
// buffer fills still decodes. A line that holds nothing, not even "", is skipped.
bool Reader::Next(Record& record) {
    for (;;) {
        if (Peek() < 0) return false;
        // record.line keeps the line the record starts on. line_ moves past line breaks inside
        // quotes, so the next record and mid-field errors get the right line.
        record.line = line_;
        record.fields.clear();
        qsizetype recordBytes = 0;
        QByteArray bytes;
        bool endOfRecord = false;
        while (!endOfRecord) {
            Field field;
            bytes.clear();
            const qsizetype number = record.fields.size() + 1;
            auto add = [&](int c) {
                // The limit counts the bytes of the whole record. A quote that is never closed is
                // therefore refused once MaxRecordBytes is passed, instead of gathering the rest
                // of the file.
                if (++recordBytes > MaxRecordBytes)
                    throw TolvarError(
                        ErrorNumber::Refused,
                        QStringLiteral("Line %1: the row is longer than %2 MB; no payroll row is.")
                            .arg(record.line)
                            .arg(MaxRecordBytes / (1024 * 1024)));
                bytes += char(c);
            };
            if (Peek() == '"') {
                field.quoted = true;
                Take();
                bool closed = false;
                for (int c = Take(); c >= 0; c = Take()) {
                    if (c == '"') {
                        // A doubled quote inside a quoted field is one literal quote, so "a""b"
                        // reads as a"b.
                        if (Peek() == '"') {
                            Take();
                            add('"');
                            continue;
                        }
                        closed = true;
                        break;
                    }
                    // A line break inside quotes belongs to the field; count it for messages.
                    if (c == '\n' || (c == '\r' && Peek() != '\n')) ++line_;
                    add(c);
                }
                if (!closed) Refuse(record.line, number, QStringLiteral("a quoted field is not closed."));
                const int after = Peek();
                // Only a comma, a line break or the end of input may follow the closing quote, so
                // "ab"c is refused.
                if (after >= 0 && after != ',' && after != '\r' && after != '\n')
                    Refuse(line_, number, QStringLiteral("text follows the closing quote."));
            } else {
                for (int c = Peek(); c >= 0 && c != ',' && c != '\r' && c != '\n'; c = Peek()) {
                    // A field that does not start with a quote may hold none at all, so ab"c is
                    // refused.
                    if (c == '"')
                        Refuse(line_, number,
                               QStringLiteral("a quote inside a field that does not start with one."));
                    add(Take());
                }
            }
            if (const qsizetype bad = FirstInvalidUtf8(bytes); bad >= 0)
                Refuse(record.line, number, NotUtf8(bytes, bad));
            field.text = QString::fromUtf8(bytes);
            record.fields << field;
            // Take consumes the delimiter. A comma leaves endOfRecord false and starts the next
            // field, so a trailing comma gives one more, empty, field.
            const int c = Take();
            if (c == '\r' || c == '\n') {
                // CRLF, LF or a lone CR ends the record.
                if (c == '\r' && Peek() == '\n') Take();
                ++line_;
                endOfRecord = true;
            } else if (c < 0) {
                endOfRecord = true;
            }
        }
        // A line is blank only when it holds one empty unquoted field. A "" alone on a line is a
        // record with one empty text field.
        const bool blankLine =
            record.fields.size() == 1 && !record.fields[0].quoted && record.fields[0].text.isEmpty();
        if (!blankLine) return true;
    }
}

// Feeds the text's UTF-8 bytes through the same Reader, so text from memory keeps every rule that
// applies to a file.
QList<Record> Parse(const QString& text) {
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Reader reader(buffer);
    QList<Record> records;
    Record record;
    while (reader.Next(record))
        records << record;
    return records;
}

QString ReadUtf8File(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    if (const qsizetype bad = FirstInvalidUtf8(bytes); bad >= 0) {
        const qsizetype lineStart = bytes.lastIndexOf('\n', bad - 1) + 1;
        Refuse(QStringLiteral("%1, line %2, column %3: %4")
                   .arg(path)
                   .arg(bytes.left(lineStart).count('\n') + 1)
                   .arg(Lathmere::CharCount(QString::fromUtf8(bytes.mid(lineStart, bad - lineStart))) + 1)
                   .arg(NotUtf8(bytes, bad)));
    }
    return QString::fromUtf8(bytes);
}

// Imports one CSV text into tableName and returns the number of rows written. Every refusal throws
// before work.Commit, so nothing is committed unless the whole file passes.
int Import(clsConnection& connection, const QString& tableName, QIODevice& in, bool replace,
           const CycleRules& rules, Progress* progress) {
    TV_PROC("CsvTransfer_Import");
    const Schema::Table& table = TableOrRefuse(tableName);
    // Both rule callbacks must be set, and this is checked before the file is read.
    if (!rules.workRowsRefusal || !rules.prePaidRefusal)
        throw TolvarError(
            ErrorNumber::Refused,
            QStringLiteral("An import into %1 needs the payroll cycle's rules.").arg(table.name));
    Reader reader(in);
    Record header;
    if (!reader.Next(header))
        Refuse(QStringLiteral("The file is empty: it needs a header row naming the columns of %1.")
                   .arg(table.name));

    // The header names the columns; the statement is built from the schema's names only.
    QList<const Schema::Column*> columns;
    QStringList names;
    int checkGroupAt = -1;
    int autoNumberAt = -1;
    // Header names are trimmed and matched against the schema, and an unknown or repeated name
    // refuses the file. The positions of CheckGroup and of an AutoNumber column are kept for the
    // decisions made on each row.
    for (int k = 0; k < header.fields.size(); ++k) {
        const QString name = header.fields[k].text.trimmed();
        const Schema::Column* c = table.Find(name);
        if (!c)
            Refuse(QStringLiteral("Line %1, column %2 (%3): %4 has no such column.")
                       .arg(header.line)
                       .arg(k + 1)
                       .arg(Shown(name), table.name));
        if (columns.contains(c))
            Refuse(QStringLiteral("Line %1, column %2 (%3): the column is named twice.")
                       .arg(header.line)
                       .arg(k + 1)
                       .arg(c->name));
        if (c->name == QLatin1String("CheckGroup")) checkGroupAt = k;
        if (c->type == Schema::ColType::AutoNumber) autoNumberAt = k;
        columns << c;
        names << c->name;
    }
    // From here on, Reader::Refuse can name the column of a bad field.
    reader.SetColumnNames(names);
    QStringList quoted;
    for (const QString& name : names)
        quoted << Db::Quote(name);

    const QSqlDatabase db = connection.cn();
    UnitOfWork work(connection);
    // The run's work tables change only where the payroll cycle lets them be edited.
    const int step =
        Db::Scalar(db, QStringLiteral("SELECT CycleStep FROM Control ORDER BY rowid LIMIT 1")).toInt();
    const QString runRowsRefused = rules.workRowsRefusal(table.name, step, false);
    // While the run's rows are locked, prTrans is refused outright. Every other table still
    // accepts pre-paid rows, those with CheckGroup -1.
    const bool prePaidKind = table.name != QLatin1String("prTrans");
    const bool checksTable = table.name == QLatin1String("prChecks");
    if (!runRowsRefused.isEmpty()) {
        if (!prePaidKind) Refuse(runRowsRefused);
        // Replacing deletes every row, so it is refused when any existing row is not pre-paid,
        // that is, when its CheckGroup is null or other than -1.
        if (replace && Db::Scalar(db, QStringLiteral("SELECT count(*) FROM %1 WHERE CheckGroup IS NULL OR "
                                                     "CheckGroup <> -1")
                                          .arg(Db::Quote(table.name)))
                               .toInt() > 0)
            Refuse(QStringLiteral("Replacing %1 would delete the run's own rows. %2")
                       .arg(table.name, runRowsRefused));
    }
    const bool bankRows = table.name == QLatin1String("DirectDeposit") ||
                          table.name == QLatin1String("Company") || table.name == QLatin1String("prDeposits");
    if (replace) Db::Exec(db, QStringLiteral("DELETE FROM %1").arg(Db::Quote(table.name)));
    const auto insertSql = [&](const QStringList& cols) {
        // When the auto-number is the only column, insertNext has no columns left and writes a row
        // of defaults.
        if (cols.isEmpty()) return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Db::Quote(table.name));
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(Db::Quote(table.name), cols.join(QStringLiteral(", ")),
                 QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    };
    QSqlQuery insert = Db::Prepare(db, insertSql(quoted));
    // A row whose auto-number is empty is written without it, so that the database gives the
    // next number (a server's identity column takes no null).
    QSqlQuery insertNext;
    if (autoNumberAt >= 0) {
        QStringList others = quoted;
        others.removeAt(autoNumberAt);
        insertNext = Db::Prepare(db, insertSql(others));
    }

    // Progress in kilobytes of the file, as the number of rows is known only at its end.
    const int totalKb = in.isSequential() ? 0 : int(in.size() / 1024);
    if (progress) progress->Start(QStringLiteral("Importing %1").arg(table.name), totalKb);
    int rows = 0;
    QVariantList values;
    values.reserve(columns.size());
    Record record;
    while (reader.Next(record)) {
        // Every record must hold exactly as many fields as the header, counting a trailing comma
        // as a field.
        if (record.fields.size() != columns.size())
            Refuse(QStringLiteral("Line %1: %2 fields, but the header names %3 columns.")
                       .arg(record.line)
                       .arg(record.fields.size())
                       .arg(columns.size()));
        values.clear();
        for (int k = 0; k < columns.size(); ++k) {
            // Only the Error Log lets control characters through ToValue.
            const Converted v = ToValue(*columns[k], record.fields[k], TakesLineBreaks(table));
            if (!v.error.isEmpty())
                Refuse(
                    QStringLiteral("Line %1, column %2: %3").arg(record.line).arg(columns[k]->name, v.error));
            values << v.value;
        }
        // A row is pre-paid only when it has a CheckGroup field and that field is exactly -1. A
        // missing column or an empty value counts as one of the run's rows.
        const bool prePaid =
            checkGroupAt >= 0 && !values[checkGroupAt].isNull() && values[checkGroupAt].toLongLong() == -1;
        if (!runRowsRefused.isEmpty() && !prePaid)
            Refuse(QStringLiteral("Line %1: %2").arg(record.line).arg(runRowsRefused));
        if (prePaid && checksTable) {
            // A pre-paid check comes in only as the pre-paid check entry would take it.
            QHash<QString, QVariant> row;
            for (int k = 0; k < columns.size(); ++k)
                row.insert(columns[k]->name, values[k]);
            const QString refusal = rules.prePaidRefusal(connection, row);
            if (!refusal.isEmpty()) Refuse(QStringLiteral("Line %1: %2").arg(record.line).arg(refusal));
        }
        if (bankRows) {
            // Bank accounts and routing numbers come in only as the windows would store them.
            QHash<QString, QVariant> row;
            for (int k = 0; k < columns.size(); ++k)
                row.insert(columns[k]->name, values[k]);
            const QString problem = DirectDeposit::ImportRowProblem(table.name, row);
            if (!problem.isEmpty()) Refuse(QStringLiteral("Line %1: %2").arg(record.line).arg(problem));
        }
        try {
            // An empty auto-number uses the statement without that column, so the database gives
            // the number. A number that is given is written as it stands.
            if (autoNumberAt >= 0 && values[autoNumberAt].isNull()) {
                QVariantList others = values;
                others.removeAt(autoNumberAt);
                Db::Run(insertNext, others);
            } else {
                Db::Run(insert, values);
            }
        } catch (const TolvarError& e) {
            // A duplicate key becomes a refusal that names the line. Any other database error
            // keeps its number and gets the line added in front.
            if (e.Number() == ErrorNumber::DuplicateKey)
                Refuse(QStringLiteral("Line %1: %2 already has a row with this key (%3).")
                           .arg(record.line)
                           .arg(table.name, e.Description()));
            throw TolvarError(e.Number(),
                              QStringLiteral("Line %1: %2").arg(record.line).arg(e.Description()));
        }
        ++rows;
        // Progress steps every 500 rows, by kilobytes read so far, on the same scale as the total
        // given to Start.
        if (progress && rows % 500 == 0) progress->Step(int(reader.BytesRead() / 1024));
    }
    // The DirectDeposit check of the whole table runs once every row is in, still before the
    // commit.
    if (const QString problem = DirectDeposit::ImportTableProblem(connection, table.name); !problem.isEmpty())
        Refuse(QStringLiteral("%1: %2").arg(table.name, problem));
    // The settings and cycle state live in exactly one Control row; every reader takes the first.
    if (table.name == QLatin1String("Control") &&
        Db::Scalar(db, QStringLiteral("SELECT count(*) FROM Control")).toInt() > 1)
        Refuse(QStringLiteral("Control holds exactly one row: import a file of one row with --replace."));
    work.Commit();
    if (progress) progress->Finish();
    return rows;
}

int Import(clsConnection& connection, const QString& table, const QString& csvText, bool replace,
           const CycleRules& rules, Progress* progress) {
    QByteArray bytes = csvText.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return Import(connection, table, buffer, replace, rules, progress);
}

int ImportFile(clsConnection& connection, const QString& table, const QString& path, bool replace,
               const CycleRules& rules, Progress* progress) {
    TV_PROC("CsvTransfer_ImportFile");
    TableOrRefuse(table);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return Import(connection, table, file, replace, rules, progress);
}

// Writes a header of the schema's column names, then each row in rowid order, ending every line
// with CRLF, and returns the row count. Lines gather in a chunk that is written once it passes 64
// KiB and once more at the end, so an empty table still gets its header.
int Export(clsConnection& connection, const QString& tableName, QIODevice& out) {
    TV_PROC("CsvTransfer_Export");
    const Schema::Table& table = TableOrRefuse(tableName);
    QStringList header, selected;
    for (const Schema::Column& c : table.columns) {
        header << QuoteField(c.name);
        selected << Db::Quote(c.name);
    }
    const QByteArray lineEnd("\r\n");
    QByteArray chunk = header.join(QLatin1Char(',')).toUtf8() + lineEnd;
    QSqlQuery q =
        Db::Exec(connection.cn(), QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                      .arg(selected.join(QStringLiteral(", ")), Db::Quote(table.name)));
    int rows = 0;
    const int n = int(table.columns.size());
    auto flush = [&] {
        // errno is cleared first, so a value left over from an earlier call is not reported as the
        // cause.
        errno = 0;
        if (out.write(chunk) != chunk.size()) {
            // A write cut short (a full disk) leaves the device without an error of its own;
            // the system's reason is the cause.
            const int cause = errno;
            throw TolvarError(
                ErrorNumber::DatabaseError,
                QStringLiteral("Cannot write the export: %1")
                    .arg(cause != 0 ? QString::fromLocal8Bit(std::strerror(cause)) : out.errorString()));
        }
        chunk.clear();
    };
    QString line;
    while (Db::Next(q)) {
        line.clear();
        for (int k = 0; k < n; ++k) {
            if (k > 0) line += QLatin1Char(',');
            // Values are read by position, in the order table.columns gave the SELECT.
            line += ToText(table.columns[k], q.value(k));
        }
        chunk += line.toUtf8() + lineEnd;
        ++rows;
        if (chunk.size() > (1 << 16)) flush();
    }
    flush();
    return rows;
}

// Exports into a memory buffer and decodes its bytes as UTF-8.
QString ExportText(clsConnection& connection, const QString& table) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Export(connection, table, buffer);
    return QString::fromUtf8(buffer.data());
}

int ExportFile(clsConnection& connection, const QString& table, const QString& path) {
    TV_PROC("CsvTransfer_ExportFile");
    // The table name is checked before path is opened, so an unknown table is refused before any
    // file is created.
    TableOrRefuse(table);
    QSaveFile file(path);
    if (!PrivateFiles::OpenToWrite(file, QIODevice::WriteOnly))
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    const int rows = Export(connection, table, file);
    // The last bytes reach the disk at flush; a failure there names its cause, where commit
    // alone would only say that it failed.
    if (!file.flush()) {
        const QString why = file.errorString();
        file.cancelWriting();
        throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    // Only commit replaces path. After a throw before this point, QSaveFile discards what was
    // written, and the file at path stays as it was.
    if (!file.commit())
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return rows;
}

} // namespace CsvTransfer
