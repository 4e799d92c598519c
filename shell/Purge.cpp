/*
 * Deletes rows outright and returns the driver's count of affected rows: employees whose
 * PayFrequency is 0, and every UnionEarnings row.
 */
#include "shell/Purge.h"

#include "shell/LogError.h"
#include "shell/clsConnection.h"

namespace Purge {

int TerminatedEmployees(clsConnection& connection) {
    TV_PROC("Purge_TerminatedEmployees");
    return Db::Exec(connection.cn(), QStringLiteral("DELETE FROM Employee WHERE PayFrequency = 0"))
        .numRowsAffected();
}

int UnionEarnings(clsConnection& connection) {
    TV_PROC("Purge_UnionEarnings");
    return Db::Exec(connection.cn(), QStringLiteral("DELETE FROM UnionEarnings")).numRowsAffected();
}

} // namespace Purge
