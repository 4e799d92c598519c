#pragma once
// Where the data lives, the per-user settings store and the logged-on user. The engine keeps no
// state of its own here: the program and tolvar-cli hold their connections and paths at their top
// and hand them to the engine.
#include <QString>
#include <QVariant>

namespace TolvarGlobal {
// The files the program works on.
struct DataPaths {
    QString defaultDataBasePath; // the Brenmar database the data folder is taken from
    QString dataFolder;          // ends with a slash
    QString payrollDatabasePath; // tolvar.db in the data folder
};

// File names in the data folder.
inline constexpr const char* PayrollFileName = "tolvar.db";
inline constexpr const char* LedgerFileName = "velmora.db";
inline constexpr const char* SiblingFileName = "brenmar.db";

// The per-user settings store: application ("Tolvar", "Brenmar"), section, key.
QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key = {});

// The data folder the program uses: the folder of the Brenmar DefaultDataBase setting, or
// the per-user data folder when it is unset; an explicit folder (tolvar-cli --data-folder)
// overrides the setting.
DataPaths ResolveDataFolder(const QString& overrideFolder = {});
// The operating system's logged-on user name.
QString LogonUserName();
// The program's version (the project's, "0.1.0").
QString ProgramVersion();
} // namespace TolvarGlobal
