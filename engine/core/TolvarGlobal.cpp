/*
 * Reads and writes per-user settings, and works out the data file paths, the logged-on user name
 * and the program version. Settings calls each open their own store, with the section as the
 * group. ResolveDataFolder takes its database path from an explicit folder or from the Brenmar
 * DefaultDataBase setting, then derives the data folder and payroll database from it.
 */
#include "engine/core/TolvarGlobal.h"

#include "engine/core/Lathmere.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <pwd.h>
#include <unistd.h>

namespace TolvarGlobal {
QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& defaultValue) {
    // The app name serves as both organization and application, so each app keeps its own store.
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, app, app);
    s.beginGroup(section);
    return s.value(key, defaultValue).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, app, app);
    s.beginGroup(section);
    s.setValue(key, value);
}

void DeleteSetting(const QString& app, const QString& section, const QString& key) {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, app, app);
    s.beginGroup(section);
    s.remove(key);
}

DataPaths ResolveDataFolder(const QString& overrideFolder) {
    DataPaths paths;
    const QString userData =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tolvar/");
    if (!overrideFolder.isEmpty()) {
        QString folder = QDir(overrideFolder).absolutePath();
        // Made absolute and ending in a slash: "data" becomes "<cwd>/data/brenmar.db".
        if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
        paths.defaultDataBasePath = folder + QLatin1String(SiblingFileName);
    } else {
        paths.defaultDataBasePath =
            GetSetting(QStringLiteral("Brenmar"), QStringLiteral("Options"),
                       QStringLiteral("DefaultDataBase"), userData + QLatin1String(SiblingFileName));
    }
    paths.dataFolder = Lathmere::GetPath(paths.defaultDataBasePath);
    paths.payrollDatabasePath = paths.dataFolder + QLatin1String(PayrollFileName);
    return paths;
}

QString LogonUserName() {
    // The effective user's password entry wins; the USER variable is used only when there is none.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QString ProgramVersion() {
    return QStringLiteral(TOLVAR_VERSION);
}
} // namespace TolvarGlobal
