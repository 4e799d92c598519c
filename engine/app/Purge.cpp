#include "engine/app/Purge.h"

#include "engine/core/LogError.h"
#include "engine/core/clsConnection.h"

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
