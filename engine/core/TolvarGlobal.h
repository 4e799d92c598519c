#pragma once
// Process-wide state of the program (who is working, where the data lives, the open
// connections) and the per-user settings store.
#include "engine/core/clsConnection.h"

#include <QString>
#include <QVariant>

namespace TolvarGlobal {
extern QString CurrentUser;
extern QString DefaultDataBasePath;
extern QString DataFolder;
extern QString PayrollDatabasePath;
extern bool GeneralLedgerOn;
extern clsConnection gConnection;
extern clsConnection gLedgerConnection;
// The main window's Top and Left in twips, recorded at every resize; child windows place
// themselves from them.
extern int gMainTop;
extern int gMainLeft;
// What the import window fetches: 0 companies, 1 departments.
extern int ImportKind;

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
// the per-user data folder when it is unset. Sets DefaultDataBasePath, DataFolder and
// PayrollDatabasePath; an explicit folder (tolvar-cli --data-folder) overrides the setting.
void ResolveDataFolder(const QString& overrideFolder = {});
// The operating system's logged-on user name.
QString LogonUserName();
} // namespace TolvarGlobal
