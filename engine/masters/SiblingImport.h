#pragma once
// Import of companies and departments from the sibling application's database (Brenmar):
// its owners (table Owner) become companies and its buildings (table Building) become
// departments. The window frmMaintenance and `tolvar-cli import-sibling` call Import.
//
// The source is read whole before anything is written; the copy, and the clearing of the
// target when asked for, are one unit of work on the payroll connection, so a source that
// cannot be read leaves the target table as it was. A row that cannot be stored is listed with
// its reason and the import goes on with the next.
//
// "Clear All Existing Records" deletes the rows the sibling does not have; a company or
// department the sibling has again keeps its row and gets the sibling's fields, so what only
// the payroll keeps (the last check number, state, ZIP, state ID, fiscal year) is not lost.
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
    int failed = 0;       // rows that could not be stored, each listed with its reason
    int cleared = 0;      // target rows removed by "Clear All Existing Records"
    QStringList messages; // the status messages, in order
    // One line saying how it ended.
    QString Summary(Kind kind) const;
};

// What an import with these options would do, for the question asked before it.
struct Preview {
    int sourceRows = 0;       // rows of the sibling's table
    int targetRows = 0;       // rows of the payroll's table now
    int deleted = 0;          // with "Clear All": rows the sibling does not have
    int kept = 0;             // with "Clear All": rows the sibling has again, which keep their row
    QStringList deletedNames; // "Company #009", ...
    QStringList stillNamed;   // what still names the deleted rows: "1 employee pay line", ...
};
// Reads the sibling's table and counts. Raises as Import does when the sibling cannot be read.
Preview Look(clsConnection& payroll, const QString& siblingPath, Kind kind, const Options& options);
// The question before the import: how many rows the sibling has and, with "Clear All", how
// many rows will be deleted and what still names them; ends with "Continue?".
QString Question(Kind kind, const Options& options, const Preview& preview);

// Copies the source rows of siblingPath into the payroll database; the caller has asked first
// (Question). Per-row outcomes are in the result's messages ("Company (7) not added.  Would
// have been a duplicate.", "Company (7) updated", "Could not add Company (7). ..."); a row that
// cannot be stored is left out and the others are copied.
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
