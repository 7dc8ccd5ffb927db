/*
 * Puts a thin wrapper around SQLite's default file layer and can end the process at a chosen point
 * in its sequence of file changes. install registers the wrapper, open pairs each SQLite file with
 * a real one behind it, and the methods forward to that real file. Writes, truncations, syncs and
 * deletions first pass one shared counter, where the kill happens. install must run before a
 * connection opens, because a connection takes its file layer at that moment.
 */
#include "KillingVfs.h"

#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>

namespace {

sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;
int64_t changesSoFar = 0;
int64_t killBeforeChange = 0;

// The count goes up before the comparison, so it starts at 1: with killBeforeChange 3, two changes
// are carried out and the third never reaches the real layer. With 0 nothing matches.
void aboutToChange() {
    if (++changesSoFar == killBeforeChange) kill(getpid(), SIGKILL);
}

// Our file: the methods below, then the real layer's file, which they pass every call on to.
struct ShimFile {
    // Must stay the first member: SQLite hands over a pointer to it, which inner casts back to
    // ShimFile.
    sqlite3_file base;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
sqlite3_file* inner(sqlite3_file* file) {
    return reinterpret_cast<ShimFile*>(file)->inner();
}

int close(sqlite3_file* f) {
    // A failed open may leave no real file, and then there is nothing to close.
    return inner(f)->pMethods ? inner(f)->pMethods->xClose(inner(f)) : SQLITE_OK;
}
int read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return inner(f)->pMethods->xRead(inner(f), buffer, amount, offset);
}
int write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    aboutToChange();
    return inner(f)->pMethods->xWrite(inner(f), buffer, amount, offset);
}
int truncate(sqlite3_file* f, sqlite3_int64 size) {
    aboutToChange();
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int sync(sqlite3_file* f, int flags) {
    aboutToChange();
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int lock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xLock(inner(f), level);
}
int unlock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xUnlock(inner(f), level);
}
int checkReservedLock(sqlite3_file* f, int* out) {
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int sectorSize(sqlite3_file* f) {
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int deviceCharacteristics(sqlite3_file* f) {
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}
int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
}
int shmLock(sqlite3_file* f, int offset, int n, int flags) {
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void shmBarrier(sqlite3_file* f) {
    inner(f)->pMethods->xShmBarrier(inner(f));
}
int shmUnmap(sqlite3_file* f, int deleteFlag) {
    return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
// No memory-mapped pages: every change goes through write.
int fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // Success with a null page makes SQLite fall back to read.
    return SQLITE_OK;
}
int unfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

const sqlite3_io_methods methods = {3,
                                    close,
                                    read,
                                    write,
                                    truncate,
                                    sync,
                                    fileSize,
                                    lock,
                                    unlock,
                                    checkReservedLock,
                                    fileControl,
                                    sectorSize,
                                    deviceCharacteristics,
                                    shmMap,
                                    shmLock,
                                    shmBarrier,
                                    shmUnmap,
                                    fetch,
                                    unfetch};

int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_file* innerFile = inner(file);
    innerFile->pMethods = nullptr;
    const int opened = real->xOpen(real, name, innerFile, flags, outFlags);
    // SQLite calls close whenever pMethods is set, even after a failed open, so ours is set
    // exactly when the real layer set its own.
    file->pMethods = innerFile->pMethods ? &methods : nullptr;
    return opened;
}

int remove(sqlite3_vfs*, const char* name, int syncDir) {
    aboutToChange();
    return real->xDelete(real, name, syncDir);
}

}  // namespace

void KillingVfs::install(int64_t killBefore) {
    killBeforeChange = killBefore;
    // Must come before the registration below. A second install would find the shim here, and open
    // would then call itself without end.
    real = sqlite3_vfs_find(nullptr);
    if (!real) std::abort();
    // The copy keeps the real layer's other functions and its private data.
    shim = *real;
    shim.zName = "killing";
    // SQLite allocates this many bytes per file, so the size must cover our header and the real
    // file right behind it.
    shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
    shim.xOpen = open;
    shim.xDelete = remove;
    if (sqlite3_vfs_register(&shim, 1) != SQLITE_OK) std::abort();
}

int64_t KillingVfs::changes() {
    return changesSoFar;
}
