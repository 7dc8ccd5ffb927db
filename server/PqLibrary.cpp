/*
 * Opens the libpq shared library at run time and fills one table of function pointers from it,
 * through which callers then reach PostgreSQL. The opening and the lookups run once per process
 * and their outcome is kept, so after a failed first call later calls report the same reason
 * without trying again.
 */
#include "server/PqLibrary.h"

#include <dlfcn.h>

namespace {

// Looks `name` up into `into`; on a miss, false with `why` naming it.
template <class Fn>
bool find(void* handle, const char* name, Fn& into, std::string& why) {
    into = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!into) why = std::string("libpq lacks ") + name;
    return into != nullptr;
}

bool loadPq(PqLibrary& into, std::string& why) {
    void* handle = nullptr;
    // The versioned name goes first, since the plain one is often a link that only development
    // packages install.
    for (const char* name : {"libpq.so.5", "libpq.so"})
        if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL))) break;
    if (!handle) {
        const char* reason = dlerror();
        why = std::string("cannot load libpq: ") + (reason ? reason : "not found");
        return false;
    }
    // The chain stops at the first function not found: `why` names that one and the pointers after
    // it stay null, which is why load hands out the table only when the whole chain succeeded.
    return find(handle, "PQconnectdbParams", into.connectdbParams, why) &&
           find(handle, "PQstatus", into.status, why) &&
           find(handle, "PQtransactionStatus", into.transactionStatus, why) &&
           find(handle, "PQerrorMessage", into.errorMessage, why) &&
           find(handle, "PQfinish", into.finish, why) && find(handle, "PQexec", into.exec, why) &&
           find(handle, "PQexecParams", into.execParams, why) &&
           find(handle, "PQsendQueryParams", into.sendQueryParams, why) &&
           find(handle, "PQsetSingleRowMode", into.setSingleRowMode, why) &&
           find(handle, "PQgetResult", into.getResult, why) &&
           find(handle, "PQresultStatus", into.resultStatus, why) &&
           find(handle, "PQntuples", into.ntuples, why) && find(handle, "PQgetvalue", into.getvalue, why) &&
           find(handle, "PQclear", into.clear, why);
}

}  // namespace

const PqLibrary* PqLibrary::load(std::string* error) {
    // A function-local static is made once, whichever thread gets here first.
    static PqLibrary loaded;
    static std::string loadError;
    static const bool ok = loadPq(loaded, loadError);
    if (!ok && error) *error = loadError;
    return ok ? &loaded : nullptr;
}
