#include "engine/database/CsvTransfer.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/Money.h"
#include "engine/core/Progress.h"
#include "engine/core/clsConnection.h"
#include "engine/database/Schema.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <limits>

namespace CsvTransfer {

namespace {

[[noreturn]] void Refuse(const QString& message) {
    throw TolvarError(ErrorNumber::Refused, message);
}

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

Converted ToValue(const Schema::Column& c, const Field& f) {
    using Schema::ColType;
    if (c.type == ColType::Text) {
        if (f.text.isEmpty()) return {f.quoted ? QVariant(QString(QLatin1String(""))) : QVariant(), {}};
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
        // takes the next number (null makes the database assign it).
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
        static const QRegularExpression number(
            QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (!number.match(t).hasMatch() || !ok || !std::isfinite(v))
            return {{}, Shown(f.text) + QStringLiteral(" is not a number.")};
        return {QVariant(v), {}};
    }
    case ColType::Currency: {
        if (const auto m = Money::Parse(t)) return {m->ToStored(), {}};
        static const QRegularExpression longDecimals(QStringLiteral("^[+-]?[0-9]*\\.[0-9]{5,}$"));
        if (longDecimals.match(t).hasMatch())
            return {{}, Shown(f.text) + QStringLiteral(" has more than 4 decimals.")};
        return {{}, Shown(f.text) + QStringLiteral(" is not an amount.")};
    }
    case ColType::Date: {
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
        const QString l = t.toLower();
        if (l == QLatin1String("1") || l == QLatin1String("true")) return {QVariant(qlonglong(1)), {}};
        if (l == QLatin1String("0") || l == QLatin1String("false")) return {QVariant(qlonglong(0)), {}};
        return {{}, Shown(f.text) + QStringLiteral(" is not yes/no (1/0 or true/false).")};
    }
    case ColType::Text:
        break;
    }
    return {{}, QStringLiteral("The column's type is not known.")};
}

// Shortest text that reads back as the same double, without an exponent.
QString RealText(double v) {
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

QString ToText(const Schema::Column& c, const QVariant& v) {
    using Schema::ColType;
    if (v.isNull()) return QString();
    switch (c.type) {
    case ColType::Text:
    case ColType::Date:
    case ColType::DateTime:
        return QuoteField(v.toString(), true);
    case ColType::Currency:
        return Money::FromStored(v).ToPlainString();
    case ColType::Single:
    case ColType::Double:
        return RealText(v.toDouble());
    case ColType::YesNo:
        return v.toLongLong() != 0 ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString::number(v.toLongLong());
    }
}

} // namespace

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

QList<Record> Parse(const QString& text) {
    QList<Record> records;
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    while (i < n) {
        Record record;
        record.line = line;
        bool endOfRecord = false;
        while (!endOfRecord) {
            Field field;
            if (i < n && text[i] == QLatin1Char('"')) {
                field.quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    const QChar ch = text[i];
                    if (ch == QLatin1Char('"')) {
                        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                            field.text += QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // A line break inside quotes belongs to the field; count it for messages.
                    if (ch == QLatin1Char('\n') ||
                        (ch == QLatin1Char('\r') && !(i + 1 < n && text[i + 1] == QLatin1Char('\n'))))
                        ++line;
                    field.text += ch;
                    ++i;
                }
                if (!closed)
                    Refuse(QStringLiteral("Line %1, field %2: a quoted field is not closed.")
                               .arg(record.line)
                               .arg(record.fields.size() + 1));
                if (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r') &&
                    text[i] != QLatin1Char('\n'))
                    Refuse(QStringLiteral("Line %1, field %2: text follows the closing quote.")
                               .arg(line)
                               .arg(record.fields.size() + 1));
            } else {
                const qsizetype start = i;
                while (i < n && text[i] != QLatin1Char(',') && text[i] != QLatin1Char('\r') &&
                       text[i] != QLatin1Char('\n'))
                    ++i;
                field.text = text.mid(start, i - start);
                if (field.text.contains(QLatin1Char('"')))
                    Refuse(QStringLiteral(
                               "Line %1, field %2: a quote inside a field that does not start with one.")
                               .arg(line)
                               .arg(record.fields.size() + 1));
            }
            record.fields << field;
            if (i >= n) {
                endOfRecord = true;
            } else if (text[i] == QLatin1Char(',')) {
                ++i;
            } else {
                // CRLF, LF or a lone CR ends the record.
                if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
                ++i;
                ++line;
                endOfRecord = true;
            }
        }
        const bool blankLine =
            record.fields.size() == 1 && !record.fields[0].quoted && record.fields[0].text.isEmpty();
        if (!blankLine) records << record;
    }
    return records;
}

int Import(clsConnection& connection, const QString& tableName, const QString& csvText, bool replace,
           Progress* progress) {
    TV_PROC("CsvTransfer_Import");
    const Schema::Table& table = TableOrRefuse(tableName);
    QString text = csvText;
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    const QList<Record> records = Parse(text);
    if (records.isEmpty())
        Refuse(QStringLiteral("The file is empty: it needs a header row naming the columns of %1.")
                   .arg(table.name));

    // The header names the columns; the statement is built from the schema's names only.
    const Record& header = records.first();
    QList<const Schema::Column*> columns;
    QStringList names, marks;
    for (int k = 0; k < header.fields.size(); ++k) {
        const QString name = header.fields[k].text.trimmed();
        const Schema::Column* c = table.Find(name);
        if (!c)
            Refuse(QStringLiteral("Line %1, column %2 (\"%3\"): %4 has no such column.")
                       .arg(header.line)
                       .arg(k + 1)
                       .arg(name, table.name));
        if (columns.contains(c))
            Refuse(QStringLiteral("Line %1, column %2 (%3): the column is named twice.")
                       .arg(header.line)
                       .arg(k + 1)
                       .arg(c->name));
        columns << c;
        names << Db::Quote(c->name);
        marks << QStringLiteral("?");
    }

    const QSqlDatabase db = connection.cn();
    UnitOfWork work(connection);
    if (replace) Db::Exec(db, QStringLiteral("DELETE FROM %1").arg(Db::Quote(table.name)));
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(Db::Quote(table.name), names.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")))))
        Db::Raise(insert);

    const int total = int(records.size()) - 1;
    if (progress) progress->Start(QStringLiteral("Importing %1").arg(table.name), total);
    QVariantList values;
    values.reserve(columns.size());
    for (int r = 1; r < records.size(); ++r) {
        const Record& record = records[r];
        if (record.fields.size() != columns.size())
            Refuse(QStringLiteral("Line %1: %2 fields, but the header names %3 columns.")
                       .arg(record.line)
                       .arg(record.fields.size())
                       .arg(columns.size()));
        values.clear();
        for (int k = 0; k < columns.size(); ++k) {
            const Converted v = ToValue(*columns[k], record.fields[k]);
            if (!v.error.isEmpty())
                Refuse(
                    QStringLiteral("Line %1, column %2: %3").arg(record.line).arg(columns[k]->name, v.error));
            values << v.value;
        }
        try {
            Db::Run(insert, values);
        } catch (const TolvarError& e) {
            if (e.Number() == ErrorNumber::DuplicateKey)
                Refuse(QStringLiteral("Line %1: %2 already has a row with this key (%3).")
                           .arg(record.line)
                           .arg(table.name, e.Description()));
            throw TolvarError(e.Number(),
                              QStringLiteral("Line %1: %2").arg(record.line).arg(e.Description()));
        }
        if (progress && r % 500 == 0) progress->Step(r);
    }
    // The settings and cycle state live in exactly one Control row; every reader takes the first.
    if (table.name == QLatin1String("Control") &&
        Db::Scalar(db, QStringLiteral("SELECT count(*) FROM Control")).toInt() > 1)
        Refuse(QStringLiteral("Control holds exactly one row: import a file of one row with --replace."));
    work.Commit();
    if (progress) progress->Finish();
    return total;
}

int ImportFile(clsConnection& connection, const QString& table, const QString& path, bool replace,
               Progress* progress) {
    TV_PROC("CsvTransfer_ImportFile");
    TableOrRefuse(table);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return Import(connection, table, QString::fromUtf8(file.readAll()), replace, progress);
}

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
        if (out.write(chunk) != chunk.size())
            throw TolvarError(ErrorNumber::DatabaseError,
                              QStringLiteral("Cannot write the export: %1").arg(out.errorString()));
        chunk.clear();
    };
    QString line;
    while (q.next()) {
        line.clear();
        for (int k = 0; k < n; ++k) {
            if (k > 0) line += QLatin1Char(',');
            line += ToText(table.columns[k], q.value(k));
        }
        chunk += line.toUtf8() + lineEnd;
        ++rows;
        if (chunk.size() > (1 << 16)) flush();
    }
    flush();
    return rows;
}

QString ExportText(clsConnection& connection, const QString& table) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Export(connection, table, buffer);
    return QString::fromUtf8(buffer.data());
}

int ExportFile(clsConnection& connection, const QString& table, const QString& path) {
    TV_PROC("CsvTransfer_ExportFile");
    TableOrRefuse(table);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    const int rows = Export(connection, table, file);
    if (!file.commit())
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return rows;
}

} // namespace CsvTransfer
