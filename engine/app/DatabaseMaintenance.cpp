#include "engine/app/DatabaseMaintenance.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace DatabaseMaintenance {

void Compact(clsConnection& connection) {
    TV_PROC("DatabaseMaintenance_Compact");
    Db::Exec(connection.cn(), QStringLiteral("VACUUM"));
}

QStringList CheckIntegrity(clsConnection& connection) {
    TV_PROC("DatabaseMaintenance_CheckIntegrity");
    QSqlQuery q = Db::Exec(connection.cn(), QStringLiteral("PRAGMA integrity_check"));
    QStringList findings;
    while (q.next())
        findings << q.value(0).toString();
    if (findings == QStringList{QStringLiteral("ok")}) findings.clear();
    return findings;
}

void Copy(clsConnection& connection, const QString& target) {
    TV_PROC("DatabaseMaintenance_Copy");
    const QFileInfo targetInfo(target);
    const QString source = QFileInfo(connection.Path()).canonicalFilePath();
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == source)
        throw TolvarError(ErrorNumber::Refused, QStringLiteral("A database cannot be copied onto itself."));
    if (!targetInfo.absoluteDir().exists())
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The folder %1 does not exist.").arg(targetInfo.absolutePath()));
    const QString passing = targetInfo.absoluteFilePath() + QStringLiteral(".copying");
    QFile::remove(passing);
    try {
        Db::Exec(connection.cn(), QStringLiteral("VACUUM INTO ?"), {passing});
    } catch (...) {
        QFile::remove(passing);
        throw;
    }
    if (targetInfo.exists() && !QFile::remove(targetInfo.absoluteFilePath())) {
        QFile::remove(passing);
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The file %1 cannot be replaced.").arg(target));
    }
    if (!QFile::rename(passing, targetInfo.absoluteFilePath())) {
        QFile::remove(passing);
        throw TolvarError(ErrorNumber::CannotOpen,
                          QStringLiteral("The copy cannot be named %1.").arg(target));
    }
}

} // namespace DatabaseMaintenance
