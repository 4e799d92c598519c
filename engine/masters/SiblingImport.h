#pragma once
// Import of companies and departments from the sibling application's database (Brenmar):
// its owners (table Owner) become companies and its buildings (table Building) become
// departments. The window frmMaintenance and `tolvar-cli import-sibling` call Import.
//
// The source is read whole before anything is written; the copy, and the clearing of the
// target when asked for, are one unit of work on the payroll connection, so a source that
// cannot be read, a refused question or a row that cannot be stored leaves the target table
// as it was.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class clsConnection;
class Progress;

namespace SiblingImport {

// What is fetched: the values of ImportKind.
enum class Kind { Companies = 0, Departments = 1 };

struct Options {
    bool replace = false; // "Replace Existing Records": an existing number gets the sibling's fields
    bool clear = false;   // "Clear All Existing Records": the target table is emptied first
};

// The window's caption and the title of its messages.
QString Caption(Kind kind);
inline const char* const MessageTitle = "Get Records";
inline const char* const InvalidInputText = "Invalid Input Database";

// The sibling database named by the "Brenmar"/"Options"/"DefaultDataBase" setting, trimmed;
// "" when the setting is blank or missing.
QString SiblingDatabasePath();

struct Result {
    // Set when the source was read and every row was stored or knowingly skipped: the copy stands.
    bool committed = false;
    int added = 0;
    int updated = 0;
    int skipped = 0;      // numbers already there, left alone (no "Replace")
    int failed = 0;       // rows that could not be stored; any failure undoes the whole import
    int cleared = 0;      // target rows removed by "Clear All Existing Records"
    QStringList messages; // the status messages, in order
    // One line saying how it ended.
    QString Summary(Kind kind) const;
};

// Copies the source rows of siblingPath into the payroll database. Per-row outcomes are in
// the result's messages ("Company (7) not added.  Would have been a duplicate.", "Company (7)
// updated", "Could not add Company (7). ..."); a row that could not be stored rolls the whole
// import back. Before clearing, asks (through ShowError, Yes/No) when departments, pay lines,
// transactions or to-date rows name companies (or departments) the source does not have; a No
// changes nothing and returns a result that is not committed.
// Raises TolvarError when the sibling database cannot be opened or its table read; nothing is
// changed then.
Result Import(clsConnection& payroll, const QString& siblingPath, Kind kind, const Options& options,
              Progress* progress = nullptr);

// Writes a small sibling database (tables Owner and Building) to path, for the demo and the
// tests: owners 1 and 2 carry the numbers of the demo companies (1 with a new address), owner 3
// is new; buildings 10 and 60 carry demo department numbers, 70 and 71 are new buildings of
// owner 3. Raises when path exists already or cannot be written.
void WriteSampleSibling(const QString& path);

} // namespace SiblingImport
