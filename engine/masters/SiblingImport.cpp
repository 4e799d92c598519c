/*
 * Copies companies or departments from a second, sibling database into the payroll database. Look
 * opens the sibling just long enough to read every row of the source table, then compares the
 * source numbers with the target's to count the rows that would be kept, deleted and still
 * referenced. Question turns that preview into the confirmation text. Import reads the rows again
 * and, in one unit of work, optionally deletes the target rows the sibling lacks, then inserts,
 * updates or skips each source row, turning a row's error into a message rather than stopping.
 * WriteSampleSibling builds a small sibling file to try it on.
 */
#include "engine/masters/SiblingImport.h"

#include "engine/core/Lathmere.h"
#include "engine/core/LogError.h"
#include "engine/core/Progress.h"
#include "engine/core/TolvarGlobal.h"
#include "engine/core/clsConnection.h"
#include "engine/database/Schema.h"
#include "engine/masters/CompanyMaintenance.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <optional>

namespace SiblingImport {

namespace {

// One kind's tables and column mapping, source column -> target column; the first pair is
// the number.
struct Mapping {
    // The table read in the sibling database.
    QString source;
    // The payroll table written to.
    QString target;
    QString noun; // in the messages: "Company", "Department"
    // Import, TargetNumbers and TargetValues all rely on the first pair being the key.
    QList<QPair<QString, QString>> columns;
};

// Built once per kind; any kind other than Companies gets the department mapping.
const Mapping& MappingOf(Kind kind) {
    static const Mapping companies{QStringLiteral("Owner"),
                                   QStringLiteral("Company"),
                                   QStringLiteral("Company"),
                                   {{QStringLiteral("Owner Number"), QStringLiteral("CompanyNumber")},
                                    {QStringLiteral("Owner Name"), QStringLiteral("Name")},
                                    {QStringLiteral("Address 1"), QStringLiteral("StreetAddress")},
                                    {QStringLiteral("Address 2"), QStringLiteral("City")},
                                    {QStringLiteral("FederalID"), QStringLiteral("FederalID")}}};
    // A building's owner number becomes the department's company number, so buildings import under
    // the companies their owners became.
    static const Mapping departments{
        QStringLiteral("Building"),
        QStringLiteral("Department"),
        QStringLiteral("Department"),
        {{QStringLiteral("Building Number"), QStringLiteral("Department Number")},
         {QStringLiteral("Address 1"), QStringLiteral("Name")},
         {QStringLiteral("Address 1"), QStringLiteral("Street Address")},
         {QStringLiteral("Address 2"), QStringLiteral("City")},
         {QStringLiteral("Owner Number"), QStringLiteral("Company Number")}}};
    return kind == Kind::Companies ? companies : departments;
}

// One source row: the number as read and the values in mapping order.
struct SourceRow {
    // The key value as read, kept raw for messages and for NumberOf.
    QVariant number;
    QVariantList values;
};

// Reads every row of the source table; raises when the table or a mapped column is missing.
QList<SourceRow> ReadSource(clsConnection& sibling, const Mapping& m) {
    TV_PROC("SiblingImport_ReadSource");
    // Selects every column and finds the mapped ones by name, so extra source columns are ignored.
    QSqlQuery q = Db::Exec(sibling.cn(), QStringLiteral("SELECT * FROM ") + Db::Quote(m.source));
    const QSqlRecord shape = q.record();
    QList<int> positions;
    for (const auto& [from, to] : m.columns) {
        const int position = shape.indexOf(from);
        // A missing column raises 3265, naming the table and the column, before any row is read.
        if (position < 0)
            throw TolvarError(3265,
                              QStringLiteral("The table %1 of the Brenmar database has no column \"%2\".")
                                  .arg(m.source, from));
        positions << position;
    }
    QList<SourceRow> rows;
    while (Db::Next(q)) {
        SourceRow row;
        for (int position : positions)
            row.values << q.value(position);
        // The first mapped value is the key, because the first pair maps the number.
        row.number = row.values.first();
        rows << row;
    }
    // An error that ended stepping is raised instead of returning a partial list.
    if (q.lastError().isValid()) Db::Raise(q);
    return rows;
}

// The number as a key, or nothing when the value is not a whole number the column can hold.
std::optional<int> NumberOf(const QVariant& value) {
    if (value.isNull()) return std::nullopt;
    bool ok = false;
    const QString text = value.toString().trimmed();
    const int n = text.toInt(&ok);
    // Accepts only whole numbers from -32768 to 32767: " 12 " gives 12, while "1.5", "abc" or
    // 40000 give nothing.
    if (!ok || n < -32768 || n > 32767) return std::nullopt;
    return n;
}

// The stored values of a row for the target's columns (in mapping order); raises with the
// reason when a value does not fit its column.
QVariantList TargetValues(const Mapping& m, const SourceRow& row) {
    // The target's schema decides how each value is checked, by the column's type and width.
    const Schema::Table* table = Schema::FindTable(m.target);
    QVariantList values;
    for (qsizetype i = 0; i < m.columns.size(); ++i) {
        const QString& column = m.columns[i].second;
        const Schema::Column* c = table->Find(column);
        const QVariant& v = row.values[i];
        if (i == 0) {
            // The key column; Import reaches this only after NumberOf has accepted the row's
            // number.
            values << *NumberOf(v);
        } else if (c->type == Schema::ColType::Text) {
            if (v.isNull()) {
                values << QVariant();
                continue;
            }
            const QString text = v.toString();
            // Characters are counted, not bytes; a width of 0 sets no limit.
            if (c->width > 0 && Lathmere::CharCount(text) > c->width)
                throw TolvarError(
                    ErrorNumber::DatabaseError,
                    QStringLiteral("%1 is longer than %2 characters.").arg(column).arg(c->width));
            // Text holding control characters is refused with the reason ControlCharacterProblem
            // gives, prefixed by the column name.
            if (const QString problem = Lathmere::ControlCharacterProblem(text); !problem.isEmpty())
                throw TolvarError(ErrorNumber::DatabaseError, column + QLatin1Char(' ') + problem);
            values << text;
        } else {
            const std::optional<int> n = NumberOf(v);
            // NULL stays NULL; a non-null value that is not an acceptable whole number raises.
            if (!v.isNull() && !n)
                throw TolvarError(ErrorNumber::DatabaseError,
                                  QStringLiteral("%1 \"%2\" is not a number.").arg(column, v.toString()));
            values << (n ? QVariant(*n) : QVariant());
        }
    }
    return values;
}

QString NumberText(const QVariant& number) {
    return Lathmere::noNulls(number).trimmed();
}

QString Plural(int n, const char* one, const char* many) {
    // Plural(1, "owner", "owners") gives "1 owner"; with 3 it gives "3 owners".
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// The target's numbers, in order.
QList<int> TargetNumbers(clsConnection& payroll, const Mapping& m) {
    // Reads the key column named by the first pair, ascending, so the preview lists deleted
    // numbers in order.
    const QString key = Db::Quote(m.columns.first().second);
    QSqlQuery q =
        Db::Exec(payroll.cn(), QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(key, Db::Quote(m.target)));
    QList<int> numbers;
    while (Db::Next(q))
        numbers << q.value(0).toInt();
    return numbers;
}

QSet<int> SourceNumbers(const QList<SourceRow>& rows) {
    QSet<int> numbers;
    for (const SourceRow& row : rows)
        if (const std::optional<int> n = NumberOf(row.number)) numbers.insert(*n);
    return numbers;
}

// What still names the companies (or departments) that clearing deletes: departments, pay
// lines, transactions of the run, to-date rows; "1 employee pay line", ...
QStringList StillNamed(clsConnection& payroll, Kind kind, const QList<int>& gone) {
    const QSqlDatabase db = payroll.cn();
    const bool companies = kind == Kind::Companies;
    struct Reference {
        const char* table;
        const char* column;
        const char* one;
        const char* many;
    };
    QList<Reference> references;
    // Departments are counted only when companies are cleared, since a department names its
    // company.
    if (companies) references << Reference{"Department", "Company Number", "department", "departments"};
    // These payroll tables use column names without blanks, unlike Department.
    const char* column = companies ? "CompanyNumber" : "DepartmentNumber";
    references << Reference{"PayRates", column, "employee pay line", "employee pay lines"}
               << Reference{"prTrans", column, "transaction of the current payroll run",
                            "transactions of the current payroll run"}
               << Reference{"PayToDate", column, "to-date row", "to-date rows"};
    QStringList parts;
    for (const Reference& r : references) {
        QSqlQuery count =
            Db::Prepare(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                .arg(Db::Quote(QLatin1String(r.table)), Db::Quote(QLatin1String(r.column))));
        int total = 0;
        for (int number : gone) {
            Db::Run(count, {number});
            if (Db::Next(count)) total += count.value(0).toInt();
            // The count is released so the next number can reuse it.
            count.finish();
        }
        // Tables with no references are left out, so an empty list means nothing still names the
        // deleted rows.
        if (total > 0) parts << Plural(total, r.one, r.many);
    }
    return parts;
}

// A second connection on the sibling database for the length of one import.
class SiblingConnection {
  public:
    explicit SiblingConnection(const QString& path) {
        // A nonzero return code becomes the raised error number, with the connection's own error
        // text added.
        const int rc = connection.OpenDB(QString(), path, clsConnection::ModeDefault);
        if (rc != 0)
            throw TolvarError(rc, QStringLiteral("The Brenmar database %1 cannot be opened: %2")
                                      .arg(path, connection.LastError()));
    }
    // Closing in the destructor means the sibling is closed even when reading raises.
    ~SiblingConnection() { connection.CloseDB(); }
    clsConnection connection;
};

// Every row of the Brenmar table, the Brenmar database closed again before they are used.
QList<SourceRow> ReadSiblingRows(const QString& siblingPath, const Mapping& m) {
    // The connection lives only inside this function; the rows are returned as copies after it
    // closes.
    SiblingConnection sibling(siblingPath);
    return ReadSource(sibling.connection, m);
}

} // namespace

QString Caption(Kind kind) {
    return kind == Kind::Companies ? QStringLiteral("Get Companies From Brenmar")
                                   : QStringLiteral("Get Departments From Brenmar");
}

QString SiblingDatabasePath() {
    return TolvarGlobal::GetSetting(QStringLiteral("Brenmar"), QStringLiteral("Options"),
                                    QStringLiteral("DefaultDataBase"))
        .trimmed();
}

Preview Look(clsConnection& payroll, const QString& siblingPath, Kind kind, const Options& options) {
    TV_PROC("SiblingImport_Look");
    const Mapping& m = MappingOf(kind);
    // Reads the whole source table even though Look only counts and compares.
    const QList<SourceRow> rows = ReadSiblingRows(siblingPath, m);
    Preview preview;
    preview.sourceRows = int(rows.size());
    const QList<int> target = TargetNumbers(payroll, m);
    preview.targetRows = int(target.size());
    // Without clearing, only the two row counts are filled; kept, deleted and the name lists keep
    // their defaults.
    if (!options.clear) return preview;
    const QSet<int> source = SourceNumbers(rows);
    QList<int> gone;
    for (int number : target) {
        // A number the source has again is kept; Import will update it in place.
        if (source.contains(number)) {
            ++preview.kept;
            continue;
        }
        gone << number;
        // Each entry is the noun plus CompanyMaintenance::Number3's form of the number, the same
        // for departments.
        preview.deletedNames << m.noun + QStringLiteral(" #") + CompanyMaintenance::Number3(number);
    }
    preview.deleted = int(gone.size());
    // Counts only references to the numbers that would be deleted.
    preview.stillNamed = StillNamed(payroll, kind, gone);
    return preview;
}

QString Question(Kind kind, const Options& options, const Preview& preview) {
    const bool companies = kind == Kind::Companies;
    const char* const noun = companies ? "company" : "department";
    const char* const nouns = companies ? "companies" : "departments";
    // Source rows are owners when companies are imported and buildings when departments are.
    QString text = QStringLiteral("The Brenmar database has %1 to copy as %2.")
                       .arg(companies ? Plural(preview.sourceRows, "owner", "owners")
                                      : Plural(preview.sourceRows, "building", "buildings"),
                            QLatin1String(nouns));
    if (options.clear) {
        // Every target row is in the source, so clearing deletes nothing; the sentence says so
        // with the count of rows here.
        if (preview.deleted == 0) {
            text += QStringLiteral(" Clear All Existing Records will delete no %1: the Brenmar database has "
                                   "every one of the %2 here.")
                        .arg(QLatin1String(noun), Plural(preview.targetRows, noun, nouns));
        } else {
            text += QStringLiteral(" Clear All Existing Records will delete %1 (of %2 here) that the Brenmar "
                                   "database does not have: %3.")
                        .arg(Plural(preview.deleted, noun, nouns))
                        .arg(preview.targetRows)
                        .arg(preview.deletedNames.join(QStringLiteral(", ")));
            if (!preview.stillNamed.isEmpty())
                text += QStringLiteral(" %1 still name %2; they will not be changed.")
                            .arg(preview.stillNamed.join(QStringLiteral(", ")),
                                 preview.deleted == 1 ? QStringLiteral("it") : QStringLiteral("them"));
        }
        // Kept rows are updated only in the mapped columns, so their other payroll fields survive;
        // for companies this includes last check numbers.
        if (preview.kept > 0)
            text += QStringLiteral(" Those it has again (%1) keep their %2.")
                        .arg(Plural(preview.kept, noun, nouns),
                             companies ? QStringLiteral("last check numbers and other payroll fields")
                                       : QStringLiteral("other payroll fields"));
    }
    return text + QStringLiteral(" Continue?");
}

QString Result::Summary(Kind kind) const {
    const QString what =
        kind == Kind::Companies ? QStringLiteral("companies") : QStringLiteral("departments");
    // Shown when the import never committed.
    if (!committed) return QStringLiteral("Nothing was imported. The %1 are as they were.").arg(what);
    QString text = QStringLiteral("Done: %1 added, %2 updated, %3 not added.")
                       .arg(added)
                       .arg(updated)
                       .arg(skipped + failed);
    if (cleared > 0)
        text += QStringLiteral(" %1 the Brenmar database does not have deleted first.")
                    .arg(kind == Kind::Companies ? Plural(cleared, "company", "companies")
                                                 : Plural(cleared, "department", "departments"));
    return text;
}

Result Import(clsConnection& payroll, const QString& siblingPath, Kind kind, const Options& options,
              Progress* progress) {
    TV_PROC("SiblingImport_Import");
    const Mapping& m = MappingOf(kind);
    // The rows are read and the sibling closed before the unit of work begins.
    const QList<SourceRow> rows = ReadSiblingRows(siblingPath, m);

    Result result;
    const QSqlDatabase db = payroll.cn();
    const QString key = Db::Quote(m.columns.first().second);
    const QString table = Db::Quote(m.target);
    // Clearing, inserts and updates all fall in this unit; it is committed only after the last
    // row, so an error raised outside the per-row catch leaves Commit unreached.
    UnitOfWork work(payroll);
    // With "Clear All": the rows the sibling has again stay (each takes the sibling's fields
    // once below), every other row goes.
    QSet<int> returning;
    if (options.clear) {
        const QSet<int> source = SourceNumbers(rows);
        QSqlQuery remove = Db::Prepare(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key));
        for (int number : TargetNumbers(payroll, m)) {
            if (source.contains(number)) {
                returning.insert(number);
                continue;
            }
            Db::Run(remove, {number});
            // Counts the rows actually deleted.
            result.cleared += remove.numRowsAffected();
        }
    }

    QStringList names, marks, sets;
    for (const auto& [from, to] : m.columns) {
        names << Db::Quote(to);
        marks << QStringLiteral("?");
        // The key column is left out of SET; it is matched in WHERE instead.
        if (names.size() > 1) sets << Db::Quote(to) + QStringLiteral(" = ?");
    }
    QSqlQuery exists =
        Db::Prepare(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, key));
    QSqlQuery insert =
        Db::Prepare(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    // Bound with the non-key values in mapping order and the key last, matching the SET list and
    // then the WHERE.
    QSqlQuery update = Db::Prepare(
        db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, sets.join(QStringLiteral(", ")), key));

    if (progress) progress->Start(Caption(kind), int(rows.size()));
    int done = 0;
    for (const SourceRow& row : rows) {
        const QString number = NumberText(row.number);
        bool existing = false;
        try {
            // An unusable number raises inside the try, so the row fails with a message and the
            // import goes on.
            if (!NumberOf(row.number))
                throw TolvarError(ErrorNumber::DatabaseError,
                                  QStringLiteral("\"%1\" is not a %2 number.").arg(number, m.noun.toLower()));
            Db::Run(exists, {*NumberOf(row.number)});
            // A count above zero means the number is already present.
            existing = Db::Next(exists) && exists.value(0).toInt() > 0;
            exists.finish();
            const QVariantList values = TargetValues(m, row);
            // remove succeeds only the first time, so a second source row with the same number
            // falls through to the duplicate branches.
            if (existing && returning.remove(values.first().toInt())) {
                QVariantList bound = values.mid(1);
                bound << values.first();
                Db::Run(update, bound);
                ++result.updated;
            } else if (!existing) {
                Db::Run(insert, values);
                ++result.added;
            } else if (!options.replace) {
                result.messages << m.noun + QStringLiteral(" (") + number +
                                       QStringLiteral(") not added.  Would have been a duplicate.");
                ++result.skipped;
            } else {
                QVariantList bound = values.mid(1);
                bound << values.first();
                Db::Run(update, bound);
                result.messages << m.noun + QStringLiteral(" (") + number + QStringLiteral(") updated");
                ++result.updated;
            }
        } catch (const TolvarError& e) {
            result.messages << (existing ? QStringLiteral("Could not update ")
                                         : QStringLiteral("Could not add ")) +
                                   m.noun + QStringLiteral(" (") + number + QStringLiteral("). ") +
                                   e.Description();
            ++result.failed;
        }
        // Progress advances for every row, failed or skipped ones too.
        if (progress) progress->Step(++done);
    }
    if (progress) progress->Finish();
    work.Commit();
    // Set only after the commit, so Summary reports an import as done only when it was stored.
    result.committed = true;
    return result;
}

void WriteSampleSibling(const QString& path) {
    TV_PROC("SiblingImport_WriteSampleSibling");
    // Refusing an existing path means the cleanup below never deletes a file this call did not
    // create.
    if (QFileInfo::exists(path))
        throw TolvarError(ErrorNumber::Refused, QStringLiteral("%1 exists already.").arg(path));
    // Each call gets its own connection name, since Qt connection names must be distinct; the
    // counter is atomic so concurrent calls still differ.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("tolvar-sample-sibling-%1").arg(serial.fetch_add(1));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        try {
            if (!db.open())
                throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("%1 cannot be made.").arg(path));
            // The sample is a file of the other program: written in one transaction of its own.
            if (!db.transaction())
                throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("%1 cannot be written.").arg(path));
            Db::Exec(db, QStringLiteral(
                             "CREATE TABLE Owner (\"Owner Number\" INTEGER PRIMARY KEY, \"Owner Name\" "
                             "TEXT, \"Address 1\" TEXT, \"Address 2\" TEXT, FederalID TEXT, Phone TEXT)"));
            Db::Exec(db, QStringLiteral("CREATE TABLE Building (\"Building Number\" INTEGER PRIMARY KEY, "
                                        "\"Owner Number\" INTEGER, \"Address 1\" TEXT, \"Address 2\" TEXT, "
                                        "Units INTEGER)"));
            QSqlQuery owner = Db::Prepare(db, QStringLiteral("INSERT INTO Owner VALUES (?, ?, ?, ?, ?, ?)"));
            // Three owners and four buildings; each building names one of the owners, so imported
            // departments find their companies.
            Db::Run(owner, {1, "Alder Creek Mechanical, Inc.", "1500 Foundry Road", "Dayton", "00-1000001",
                            "(937) 555-0101"});
            Db::Run(owner, {2, "Alder Creek Property Services LLC", "88 Mill Street", "Dayton", "00-1000002",
                            "(937) 555-0102"});
            Db::Run(owner, {3, "Birchwood Holdings LLC", "410 Orchard Lane", "Kettering", "00-1000003",
                            "(937) 555-0103"});
            QSqlQuery building =
                Db::Prepare(db, QStringLiteral("INSERT INTO Building VALUES (?, ?, ?, ?, ?)"));
            Db::Run(building, {10, 1, "1450 Foundry Road", "Dayton", 1});
            Db::Run(building, {60, 2, "2 Canal Yard", "Dayton", 3});
            Db::Run(building, {70, 3, "410 Orchard Lane", "Kettering", 12});
            Db::Run(building, {71, 3, "12 Quarry Street", "Kettering", 8});
            if (!db.commit())
                throw TolvarError(ErrorNumber::CannotOpen, QStringLiteral("%1 cannot be written.").arg(path));
            db.close();
        } catch (...) {
            db.close();
            // The handle is emptied first so that removing the connection finds none still in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            QFile::remove(path);
            throw;
        }
    }
    // Removes the connection after a successful write, once the handle has gone out of scope.
    QSqlDatabase::removeDatabase(name);
}

} // namespace SiblingImport
