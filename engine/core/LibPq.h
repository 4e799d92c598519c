#pragma once
// The PostgreSQL client library (libpq), loaded the first time a server database is used: a
// payroll file never loads it, nor its TLS and Kerberos libraries. The engine calls it through
// the table Get() returns, whose members carry libpq's own names and types.
#include <libpq-fe.h>

namespace LibPq {

struct Functions {
    decltype(&::PQclear) PQclear;
    decltype(&::PQcmdStatus) PQcmdStatus;
    decltype(&::PQcmdTuples) PQcmdTuples;
    decltype(&::PQconninfoFree) PQconninfoFree;
    decltype(&::PQconninfoParse) PQconninfoParse;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQexec) PQexec;
    decltype(&::PQexecPrepared) PQexecPrepared;
    decltype(&::PQfname) PQfname;
    decltype(&::PQfreemem) PQfreemem;
    decltype(&::PQftype) PQftype;
    decltype(&::PQgetisnull) PQgetisnull;
    decltype(&::PQgetlength) PQgetlength;
    decltype(&::PQgetvalue) PQgetvalue;
    decltype(&::PQnfields) PQnfields;
    decltype(&::PQntuples) PQntuples;
    decltype(&::PQprepare) PQprepare;
    decltype(&::PQresultErrorField) PQresultErrorField;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQtransactionStatus) PQtransactionStatus;
    decltype(&::PQunescapeBytea) PQunescapeBytea;
};

// libpq's functions, the library loaded on the first call; raises TolvarError (CannotOpen) when
// it is not installed or lacks one of them, and again on every later call.
const Functions& Get();

// Loads the library file given and resolves every function (what Get does with libpq.so.5).
Functions Load(const char* file);

} // namespace LibPq
