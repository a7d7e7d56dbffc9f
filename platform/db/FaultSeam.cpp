// The pass-through file layer under every database file, and the faults it can
// be told to make.
#include "platform/db/FaultSeam.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/base/Text.h"
#include "platform/db/EngineInternal.h"

namespace db {

namespace {

// The one fault plan of the process, written by ScopedFault and consulted by Trip. Everything
// except `armed` is touched only while `mutex` is held.
struct FaultState {
    std::mutex mutex;
    std::atomic<bool> armed{false}; // read without the lock on every file call

    FaultKind kind = FaultKind::Full;
    std::string pathPart;
    int skip = 0;
    int hits = 0;
};

FaultState& State() {
    static FaultState state;
    return state;
}

// `g_real` is the file layer underneath. The engine keeps a pointer to `g_vfs` once it is
// registered, so it has to live as long as the process.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// `base` must stay first, because the engine hands out sqlite3_file pointers that are cast back to
// FaultFile. The file object of the layer below lies directly behind this struct in the same
// allocation.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;
    const char* path; // the engine keeps the name valid until xClose
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

// True when this call on this file must fail.
bool Trip(sqlite3_file* f, FaultKind kind) {
    FaultState& s = State();
    // With no fault planned, a file call costs only this load. A relaxed read is enough because
    // the flag is looked at again under the lock before the plan is used.
    if (!s.armed.load(std::memory_order_relaxed))
        return false;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.armed || s.kind != kind)
        return false;
    const char* path = reinterpret_cast<FaultFile*>(f)->path;
    // A file opened without a name matches only an empty `pathPart`.
    if (!s.pathPart.empty() && (!path || std::string_view(path).find(s.pathPart) == std::string_view::npos)) {
        return false;
    }
    // Only calls that match kind and path use up `skip`. With skip = 2 the first two pass, and the
    // third and all later ones fail until the plan is disarmed.
    if (s.skip > 0) {
        --s.skip;
        return false;
    }
    ++s.hits;
    return true;
}

int xClose(sqlite3_file* f) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    int rc = ff->real->pMethods ? ff->real->pMethods->xClose(ff->real) : SQLITE_OK;
    ff->path = nullptr;
    return rc;
}
// Damages data only after a full successful read and still returns SQLITE_OK, so the engine has to
// notice the damage from the content. Bytes 0, 7, 14 and so on are changed; XOR with a nonzero
// value alters each of them.
int xRead(sqlite3_file* f, void* buf, int amt, sqlite3_int64 off) {
    int rc = Real(f)->pMethods->xRead(Real(f), buf, amt, off);
    if (rc == SQLITE_OK && amt > 0 && Trip(f, FaultKind::Corrupt)) {
        auto* p = static_cast<unsigned char*>(buf);
        for (int i = 0; i < amt; i += 7)
            p[i] ^= 0x5a;
    }
    return rc;
}
int xWrite(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 off) {
    // Fails before the real write is called, so the file keeps its previous bytes.
    if (Trip(f, FaultKind::Full))
        return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), buf, amt, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int xLock(sqlite3_file* f, int level) {
    // The real lock is not requested, so the lock level held below stays what it was.
    if (Trip(f, FaultKind::Busy))
        return SQLITE_BUSY;
    return Real(f)->pMethods->xLock(Real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** pp) {
    return Real(f)->pMethods->xShmMap(Real(f), pg, sz, extend, pp);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int xShmUnmap(sqlite3_file* f, int del) {
    return Real(f)->pMethods->xShmUnmap(Real(f), del);
}
// A null pointer together with SQLITE_OK means "not mapped" to the engine, which then falls back
// to an ordinary read.
int xFetch(sqlite3_file* f, sqlite3_int64 off, int amt, void** pp) {
    // Reads go through xRead, where faults can reach them.
    (void)f;
    (void)off;
    (void)amt;
    *pp = nullptr;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    (void)f;
    (void)off;
    (void)p;
    return SQLITE_OK;
}

// The entries are positional and must keep the order of sqlite3_io_methods. Version 3 is what
// makes the engine consider the shared-memory and fetch entries.
const sqlite3_io_methods g_methods = {3,
                                      xClose,
                                      xRead,
                                      xWrite,
                                      xTruncate,
                                      xSync,
                                      xFileSize,
                                      xLock,
                                      xUnlock,
                                      xCheckReservedLock,
                                      xFileControl,
                                      xSectorSize,
                                      xDeviceCharacteristics,
                                      xShmMap,
                                      xShmLock,
                                      xShmBarrier,
                                      xShmUnmap,
                                      xFetch,
                                      xUnfetch};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    // The engine calls xClose after a failed open if `pMethods` is set, so it stays null until the
    // real file is open.
    ff->base.pMethods = nullptr;
    ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
    ff->path = nullptr;
    int rc = g_real->xOpen(g_real, name, ff->real, flags, outFlags);
    if (rc != SQLITE_OK || !ff->real->pMethods) {
        return rc;
    }
    ff->path = name;
    ff->base.pMethods = &g_methods;
    return rc;
}

// This and the following calls pass `g_real` instead of the pointer received, since the layer
// below expects its own sqlite3_vfs.
int xDelete(sqlite3_vfs*, const char* name, int sync) {
    return g_real->xDelete(g_real, name, sync);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) {
    return g_real->xDlOpen(g_real, name);
}
void xDlError(sqlite3_vfs*, int n, char* msg) {
    g_real->xDlError(g_real, n, msg);
}
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return g_real->xDlSym(g_real, h, sym);
}
void xDlClose(sqlite3_vfs*, void* h) {
    g_real->xDlClose(g_real, h);
}
int xRandomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int xSleep(sqlite3_vfs*, int us) {
    return g_real->xSleep(g_real, us);
}
int xCurrentTime(sqlite3_vfs*, double* t) {
    return g_real->xCurrentTime(g_real, t);
}
int xGetLastError(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError(g_real, n, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
    return g_real->xCurrentTimeInt64(g_real, t);
}

} // namespace

void EnsureFaultLayer() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Must run before the registration below. Looked up afterwards, the default would be this
        // layer itself and each call would forward to itself without end.
        g_real = sqlite3_vfs_find(nullptr);
        if (!g_real)
            return;
        std::memset(&g_vfs, 0, sizeof g_vfs);
        // Version 2 covers xCurrentTimeInt64; the system-call entries of version 3 are not
        // offered.
        g_vfs.iVersion = 2;
        // The engine allocates this many bytes per file, enough for FaultFile and the real file
        // object behind it.
        g_vfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "ferlan-files";
        g_vfs.xOpen = xOpen;
        g_vfs.xDelete = xDelete;
        g_vfs.xAccess = xAccess;
        g_vfs.xFullPathname = xFullPathname;
        g_vfs.xDlOpen = xDlOpen;
        g_vfs.xDlError = xDlError;
        g_vfs.xDlSym = xDlSym;
        g_vfs.xDlClose = xDlClose;
        g_vfs.xRandomness = xRandomness;
        g_vfs.xSleep = xSleep;
        g_vfs.xCurrentTime = xCurrentTime;
        g_vfs.xGetLastError = xGetLastError;
        g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
        // The 1 makes this the default layer, so connections opened without naming a VFS pass
        // through it.
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

ScopedFault::ScopedFault(const FaultPlan& plan) {
    EnsureFaultLayer();
    FaultState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Arming before the plan is filled in is harmless here: a file call that sees the flag waits
    // in Trip for the lock held until the plan is complete.
    s.armed = true;
    s.kind = plan.kind;
    s.pathPart = base::Utf16ToUtf8(plan.pathPart);
    s.skip = plan.skip;
    s.hits = 0;
}

ScopedFault::~ScopedFault() {
    FaultState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Only disarms; the old plan stays in place unused until the next ScopedFault overwrites it.
    s.armed = false;
}

int ScopedFault::Hits() const {
    FaultState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.hits;
}

} // namespace db
