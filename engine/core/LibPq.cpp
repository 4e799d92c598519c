#include "engine/core/LibPq.h"

#include "engine/core/LogError.h"

#include <dlfcn.h>

namespace LibPq {

namespace {
[[noreturn]] void Missing(const char* why) {
    throw TolvarError(ErrorNumber::CannotOpen,
                      QStringLiteral("The PostgreSQL client library (libpq5) is not installed: %1")
                          .arg(QString::fromLocal8Bit(why ? why : "it cannot be loaded")));
}

template <typename F> void Resolve(void* library, F& function, const char* name) {
    void* address = ::dlsym(library, name);
    if (!address) {
        const QByteArray why = ::dlerror();
        ::dlclose(library);
        Missing(why.constData());
    }
    function = reinterpret_cast<F>(address);
}
} // namespace

Functions Load(const char* file) {
    void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!library) Missing(::dlerror());
    Functions f{};
#define TOLVAR_PQ(name) Resolve(library, f.name, #name)
    TOLVAR_PQ(PQclear);
    TOLVAR_PQ(PQcmdStatus);
    TOLVAR_PQ(PQcmdTuples);
    TOLVAR_PQ(PQconninfoFree);
    TOLVAR_PQ(PQconninfoParse);
    TOLVAR_PQ(PQerrorMessage);
    TOLVAR_PQ(PQexec);
    TOLVAR_PQ(PQexecPrepared);
    TOLVAR_PQ(PQfname);
    TOLVAR_PQ(PQfreemem);
    TOLVAR_PQ(PQftype);
    TOLVAR_PQ(PQgetisnull);
    TOLVAR_PQ(PQgetlength);
    TOLVAR_PQ(PQgetvalue);
    TOLVAR_PQ(PQnfields);
    TOLVAR_PQ(PQntuples);
    TOLVAR_PQ(PQprepare);
    TOLVAR_PQ(PQresultErrorField);
    TOLVAR_PQ(PQresultErrorMessage);
    TOLVAR_PQ(PQresultStatus);
    TOLVAR_PQ(PQtransactionStatus);
    TOLVAR_PQ(PQunescapeBytea);
#undef TOLVAR_PQ
    // Kept loaded for the life of the program: the server connections use it to the end.
    return f;
}

const Functions& Get() {
    // Loaded once, under the guard of a static's first use; a failure is tried again next time.
    static const Functions loaded = Load("libpq.so.5");
    return loaded;
}

} // namespace LibPq
