/*
 * Turns the encrypted pages of a database file, held in memory, into plain ones and lets the
 * engine open the result as a read-only database. A password and the file's salt give a cipher key
 * and a check key; with these the pages are verified and decrypted in place, on several threads
 * when there are many. The plain bytes are then entered under a unique name in a process-wide map,
 * where a small VFS registered on first use finds them when the engine opens that name. The map
 * and the short list of kept key derivations each have their own mutex. Open files hold a share of
 * their bytes, so they outlast the object that entered them.
 */
#include "platform/db/PlainImage.h"

// The hash's own steps (SHA1_Init and the rest), which the cipher library
// keeps though it marks them as old.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/sha.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

#include "platform/db/Connection.h"

namespace db {

namespace {

// The engine's default cipher settings for the files it encrypts.
constexpr int KeyIterations = 64000;  // PBKDF2-HMAC-SHA1 of the password
constexpr int CheckKeyIterations = 2; // of the cipher key, for the check's key
constexpr unsigned char CheckSaltMask = 0x3a;
constexpr int64_t VectorSize = 16;
constexpr int64_t CheckSize = 20;
// The vector and the check at each page's end, rounded up to whole cipher blocks.
constexpr int64_t ReservedSize = 48;
// Fifteen characters and a terminating zero, the 16 bytes every plain database file starts with.
// An encrypted file has its salt in that place.
constexpr char PlainHeader[CipherSaltSize + 1] = "SQLite format 3";

// One thread's cipher and check, set up once for all its pages.
class PageDecrypter {
public:
    // Both contexts are keyed here once, and a failure of any step is only noted in ready_, which
    // makes every later Decrypt fail. Padding is switched off because a page holds whole cipher
    // blocks; with it on, the library would hold back the last block and the length test in
    // Decrypt would reject the page.
    PageDecrypter(EVP_CIPHER* cipher, EVP_MAC* mac, const CipherKeys& keys) {
        cipher_ = EVP_CIPHER_CTX_new();
        mac_ = EVP_MAC_CTX_new(mac);
        char digest[] = "SHA1";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
        ready_ = cipher_ && mac_ &&
                 EVP_DecryptInit_ex2(cipher_, cipher, keys.cipher.data(), nullptr, nullptr) == 1 &&
                 EVP_CIPHER_CTX_set_padding(cipher_, 0) == 1 &&
                 EVP_MAC_init(mac_, keys.check.data(), keys.check.size(), params) == 1;
    }
    // The library's free functions accept null, so a half-finished construction is released
    // correctly too.
    ~PageDecrypter() {
        EVP_CIPHER_CTX_free(cipher_);
        EVP_MAC_CTX_free(mac_);
    }
    PageDecrypter(const PageDecrypter&) = delete;
    PageDecrypter& operator=(const PageDecrypter&) = delete;

    // Checks and decrypts page `number` (from 1) in place.
    bool Decrypt(unsigned char* page, int64_t pageSize, uint32_t number) {
        if (!ready_)
            return false;
        // The first page keeps the salt in front of what is encrypted.
        const int64_t skip = number == 1 ? static_cast<int64_t>(CipherSaltSize) : 0;
        // For page 2 of 4096 bytes the encrypted part is 4096 - 48 = 4048 bytes, the vector is at
        // 4048 and the check at 4064 to 4083; the last 12 bytes are unused. On page 1 the data
        // starts after the salt, but the vector and check have the same offsets.
        unsigned char* data = page + skip;
        const int64_t size = pageSize - skip - ReservedSize;
        const unsigned char* vector = data + size;
        const unsigned char* check = vector + VectorSize;
        // Lowest byte first whatever the machine's byte order: page 258 gives 2, 1, 0, 0. With the
        // number in the check, a page moved to another place in the file no longer passes.
        const unsigned char pageNumber[4] = {
            static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
            static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24)};
        unsigned char computed[EVP_MAX_MD_SIZE];
        // Starting the check without a key reuses the one from the constructor. It runs before the
        // decryption, so a page that fails it, by damage or another key, keeps its bytes as they
        // were.
        std::size_t computedSize = 0;
        // The check covers the encrypted bytes, the vector and the page's number.
        if (EVP_MAC_init(mac_, nullptr, 0, nullptr) != 1 ||
            EVP_MAC_update(mac_, data, static_cast<std::size_t>(size + VectorSize)) != 1 ||
            EVP_MAC_update(mac_, pageNumber, sizeof pageNumber) != 1 ||
            EVP_MAC_final(mac_, computed, &computedSize, sizeof computed) != 1 ||
            computedSize != static_cast<std::size_t>(CheckSize) ||
            CRYPTO_memcmp(computed, check, static_cast<std::size_t>(CheckSize)) != 0)
            return false;
        int written = 0;
        // Only the vector is new here; null cipher and key keep those of the constructor. Input
        // and output are the same memory, and the vector lies behind the range that is
        // overwritten.
        if (EVP_DecryptInit_ex2(cipher_, nullptr, nullptr, vector, nullptr) != 1 ||
            EVP_DecryptUpdate(cipher_, data, &written, data, static_cast<int>(size)) != 1 || written != size)
            return false;
        // The salt gives way to the plain header text. The vector and check stay at the page's
        // end, where the engine passes over them as reserved bytes.
        if (number == 1)
            std::memcpy(page, PlainHeader, CipherSaltSize);
        return true;
    }

private:
    EVP_CIPHER_CTX* cipher_ = nullptr;
    EVP_MAC_CTX* mac_ = nullptr;
    bool ready_ = false;
};

// Fetched once per call rather than per page: the implicit fetch behind
// every per-page set-up is what keeps the engine's threads waiting on each other.
struct CipherAlgorithms {
    // Either pointer is null when its fetch fails, which DecryptPages tests before it starts a
    // thread. The object must outlive the threads that use it.
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    CipherAlgorithms() = default;
    CipherAlgorithms(const CipherAlgorithms&) = delete;
    CipherAlgorithms& operator=(const CipherAlgorithms&) = delete;
    ~CipherAlgorithms() {
        EVP_CIPHER_free(cipher);
        EVP_MAC_free(mac);
    }
};

// --- the image's file layer

struct ImageFile {
    // Must stay the first member: the engine knows the file only as an sqlite3_file, and the
    // methods below cast that pointer back.
    sqlite3_file base;
    // A pointer to a shared pointer, because the engine supplies this struct as raw memory and
    // runs no constructor or destructor. ImageOpen makes it and ImageClose deletes it.
    std::shared_ptr<const std::vector<unsigned char>>* bytes;
};

// Guards the map of names, not the bytes. Reads of an open file need no lock, since the bytes are
// const and the file has its own share of them.
std::mutex g_imagesMutex;
std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>>& Images() {
    static std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>> images;
    return images;
}

// Valid only between a successful ImageOpen and ImageClose.
const std::vector<unsigned char>& Bytes(sqlite3_file* f) {
    return **reinterpret_cast<ImageFile*>(f)->bytes;
}

int ImageClose(sqlite3_file* f) {
    auto* file = reinterpret_cast<ImageFile*>(f);
    // Gives up this file's share; the bytes themselves go when the map entry and all other open
    // files have let go as well.
    delete file->bytes;
    file->bytes = nullptr;
    return SQLITE_OK;
}
int ImageRead(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
    const std::vector<unsigned char>& bytes = Bytes(f);
    const auto size = static_cast<sqlite3_int64>(bytes.size());
    // A read past the end must still fill the whole buffer, with zeros for what is missing,
    // because the engine relies on that after a short read. With an image of 8192 bytes, 4096
    // bytes asked for at 6144 give 2048 bytes of data, 2048 zeros and SQLITE_IOERR_SHORT_READ.
    const sqlite3_int64 available = offset >= size ? 0 : std::min<sqlite3_int64>(amount, size - offset);
    if (available > 0)
        std::memcpy(out, bytes.data() + offset, static_cast<std::size_t>(available));
    if (available < amount) {
        std::memset(static_cast<unsigned char*>(out) + available, 0,
                    static_cast<std::size_t>(amount - available));
        return SQLITE_IOERR_SHORT_READ;
    }
    return SQLITE_OK;
}
int ImageWrite(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_READONLY;
}
int ImageTruncate(sqlite3_file*, sqlite3_int64) {
    return SQLITE_READONLY;
}
int ImageSync(sqlite3_file*, int) {
    return SQLITE_OK;
}
int ImageFileSize(sqlite3_file* f, sqlite3_int64* size) {
    *size = static_cast<sqlite3_int64>(Bytes(f).size());
    return SQLITE_OK;
}
// Serves as both lock and unlock. The bytes never change, so readers have nothing to keep each
// other from.
int ImageLock(sqlite3_file*, int) {
    return SQLITE_OK;
}
int ImageCheckReservedLock(sqlite3_file*, int* out) {
    *out = 0;
    return SQLITE_OK;
}
int ImageFileControl(sqlite3_file*, int, void*) {
    // The engine's code for a request the file does not know; SQLITE_OK would claim that it had
    // been carried out.
    return SQLITE_NOTFOUND;
}
int ImageSectorSize(sqlite3_file*) {
    return 4096;
}
int ImageDeviceCharacteristics(sqlite3_file*) {
    // Promises the engine that the content cannot change, so it can do without locks and checks
    // for changes by others.
    return SQLITE_IOCAP_IMMUTABLE;
}
// The engine reads the pages in place, as from a file mapped into memory.
int ImageFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    const std::vector<unsigned char>& bytes = Bytes(f);
    // A range not wholly inside the image gives null with SQLITE_OK, and the engine then falls
    // back to ImageRead. The pointer stays good until ImageClose, as the vector is const and
    // shared. The cast only suits the interface: nothing may write through it, since other
    // connections can be reading the same bytes.
    const bool inside =
        offset >= 0 && amount >= 0 && offset + amount <= static_cast<sqlite3_int64>(bytes.size());
    *out = inside ? const_cast<unsigned char*>(bytes.data() + offset) : nullptr;
    return SQLITE_OK;
}
// Nothing to release, because ImageFetch hands out the image's own memory.
int ImageUnfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

// Version 3 is what makes the engine look at the fetch and unfetch entries at the end. The four
// nulls are the shared-memory methods, which serve write-ahead logging.
const sqlite3_io_methods ImageMethods = {3,
                                         ImageClose,
                                         ImageRead,
                                         ImageWrite,
                                         ImageTruncate,
                                         ImageSync,
                                         ImageFileSize,
                                         ImageLock,
                                         ImageLock,
                                         ImageCheckReservedLock,
                                         ImageFileControl,
                                         ImageSectorSize,
                                         ImageDeviceCharacteristics,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         ImageFetch,
                                         ImageUnfetch};

// The default VFS, to which the system services below are passed on. It stays null when there is
// none or the registration failed, and EnsureImageVfs reports that.
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_imageVfs;

int ImageOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<ImageFile*>(f);
    // Set before anything can fail: the engine calls the close method after a failed open too if
    // it finds methods here.
    file->base.pMethods = nullptr;
    file->bytes = nullptr;
    if (!name || !(flags & SQLITE_OPEN_MAIN_DB))
        return SQLITE_CANTOPEN; // the image is read only: no journal, no temporary file
    std::lock_guard<std::mutex> lock(g_imagesMutex);
    // The name arrives exactly as PlainImage made it, since ImageFullPathname does not alter it.
    const auto found = Images().find(name);
    if (found == Images().end())
        return SQLITE_CANTOPEN;
    // A share of its own, taken under the lock, so the file stays readable after the PlainImage is
    // destroyed.
    file->bytes = new std::shared_ptr<const std::vector<unsigned char>>(found->second);
    file->base.pMethods = &ImageMethods;
    if (outFlags)
        *outFlags = SQLITE_OPEN_READONLY | SQLITE_OPEN_MAIN_DB;
    return SQLITE_OK;
}
int ImageDelete(sqlite3_vfs*, const char*, int) {
    return SQLITE_IOERR_DELETE;
}
int ImageAccess(sqlite3_vfs*, const char*, int, int* out) {
    *out = 0; // no journal beside an image
    return SQLITE_OK;
}
int ImageFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    // Names are keys of the map, not paths; making them absolute would defeat the lookup in
    // ImageOpen. The buffer size counts the terminating zero, so for 512 a name of 511 characters
    // fits and one of 512 does not.
    const std::size_t length = std::strlen(name);
    if (static_cast<int>(length) >= n)
        return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}
void* ImageDlOpen(sqlite3_vfs*, const char* name) {
    // The base VFS is given its own object rather than this one, as its functions may use data
    // kept there. The same holds for the calls below.
    return g_base->xDlOpen(g_base, name);
}
void ImageDlError(sqlite3_vfs*, int n, char* message) {
    g_base->xDlError(g_base, n, message);
}
void (*ImageDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return g_base->xDlSym(g_base, handle, symbol);
}
void ImageDlClose(sqlite3_vfs*, void* handle) {
    g_base->xDlClose(g_base, handle);
}
int ImageRandomness(sqlite3_vfs*, int n, char* out) {
    return g_base->xRandomness(g_base, n, out);
}
int ImageSleep(sqlite3_vfs*, int microseconds) {
    return g_base->xSleep(g_base, microseconds);
}
int ImageCurrentTime(sqlite3_vfs*, double* now) {
    return g_base->xCurrentTime(g_base, now);
}
int ImageGetLastError(sqlite3_vfs*, int, char*) {
    return 0;
}

constexpr const char* ImageVfsName = "ferlan-image";

// Registers the VFS at the first call, once even when several threads arrive together. A failure
// is final: later calls return false without another attempt.
bool EnsureImageVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_base = sqlite3_vfs_find(nullptr);
        if (!g_base)
            return;
        std::memset(&g_imageVfs, 0, sizeof g_imageVfs);
        // With version 1 the engine does not look at the entries that later versions added, which
        // stay zero.
        g_imageVfs.iVersion = 1;
        // The engine sets aside this many bytes for each open file, so it must cover the whole
        // ImageFile.
        g_imageVfs.szOsFile = static_cast<int>(sizeof(ImageFile));
        g_imageVfs.mxPathname = 512;
        g_imageVfs.zName = ImageVfsName;
        g_imageVfs.xOpen = ImageOpen;
        g_imageVfs.xDelete = ImageDelete;
        g_imageVfs.xAccess = ImageAccess;
        g_imageVfs.xFullPathname = ImageFullPathname;
        g_imageVfs.xDlOpen = ImageDlOpen;
        g_imageVfs.xDlError = ImageDlError;
        g_imageVfs.xDlSym = ImageDlSym;
        g_imageVfs.xDlClose = ImageDlClose;
        g_imageVfs.xRandomness = ImageRandomness;
        g_imageVfs.xSleep = ImageSleep;
        g_imageVfs.xCurrentTime = ImageCurrentTime;
        g_imageVfs.xGetLastError = ImageGetLastError;
        // The 0 keeps the default VFS as it is, so other databases are not routed through here.
        // The engine keeps the pointer, which is why the object is global.
        if (sqlite3_vfs_register(&g_imageVfs, 0) != SQLITE_OK)
            g_base = nullptr;
    });
    return g_base != nullptr;
}

} // namespace

// Runs for every copy of the keys. An ordinary memset just before the end of an object's life
// could be optimised away; this call is not.
CipherKeys::~CipherKeys() {
    OPENSSL_cleanse(cipher.data(), cipher.size());
    OPENSSL_cleanse(check.data(), check.size());
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// True when `text` is "x'" (either case) and `digits` hex digits from there
// on, as the engine tells a raw key from a password: by its length and those.
bool IsRawKeyForm(const std::string& text, std::size_t digits) {
    // The three extra characters are the x and the two quotes: 64 digits need a text of 67. The
    // length is tested first, so the indexing and the range below stay inside the text.
    if (text.size() != digits + 3 || (text[0] != 'x' && text[0] != 'X') || text[1] != '\'')
        return false;
    return std::all_of(text.begin() + 2, text.begin() + 2 + static_cast<std::ptrdiff_t>(digits),
                       [](char c) { return HexDigit(c) >= 0; });
}

} // namespace

namespace {

// The last derivations: a digest of the password (not the password), the
// salt and the keys.
struct Derived {
    std::array<unsigned char, 32> password{};
    std::array<unsigned char, CipherSaltSize> salt{};
    CipherKeys keys;
    // The keys member wipes itself in its own destructor.
    ~Derived() { OPENSSL_cleanse(password.data(), password.size()); }
};
constexpr std::size_t KeptDerivations = 4;
std::mutex g_derivedMutex;
std::vector<Derived>& DerivedKeys() {
    static std::vector<Derived> kept;
    return kept;
}

// Empty when the hash fails; the callers then do without the kept keys.
std::optional<std::array<unsigned char, 32>> PasswordDigest(const std::string& password) {
    std::array<unsigned char, 32> digest{};
    unsigned int size = 0;
    if (EVP_Digest(password.data(), password.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1 ||
        size != digest.size())
        return std::nullopt;
    return digest;
}

std::optional<CipherKeys> DeriveCipherKeysAfresh(const std::string& password,
                                                 const std::array<unsigned char, CipherSaltSize>& salt);

} // namespace

// Only looks, never derives: an empty result says nothing about whether the password is right. The
// keys are returned as a copy, which stays valid after ForgetDerivedKeys.
std::optional<CipherKeys> DerivedCipherKeys(const std::string& password,
                                            const std::array<unsigned char, CipherSaltSize>& salt) {
    const std::optional<std::array<unsigned char, 32>> digest = PasswordDigest(password);
    if (!digest)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(g_derivedMutex);
    for (const Derived& d : DerivedKeys())
        if (d.salt == salt && CRYPTO_memcmp(d.password.data(), digest->data(), digest->size()) == 0)
            return d.keys;
    return std::nullopt;
}

void ForgetDerivedKeys() {
    std::lock_guard<std::mutex> lock(g_derivedMutex);
    // Destroying the entries also wipes their digests and keys.
    DerivedKeys().clear();
}

std::optional<CipherKeys> DeriveCipherKeys(const std::string& password,
                                           const std::array<unsigned char, CipherSaltSize>& salt) {
    if (std::optional<CipherKeys> kept = DerivedCipherKeys(password, salt))
        return kept;
    // The slow derivation runs without the lock, so other threads are not held up. Two threads
    // asking for the same new password may both derive it and store equal entries, of which the
    // lookup takes the first.
    std::optional<CipherKeys> keys = DeriveCipherKeysAfresh(password, salt);
    const std::optional<std::array<unsigned char, 32>> digest = PasswordDigest(password);
    if (keys && digest) {
        std::lock_guard<std::mutex> lock(g_derivedMutex);
        std::vector<Derived>& kept = DerivedKeys();
        // The entry stored first goes, however recently it was used, as a hit does not change the
        // order.
        if (kept.size() >= KeptDerivations)
            kept.erase(kept.begin());
        kept.push_back({*digest, salt, *keys});
    }
    return keys;
}

void Pbkdf2HmacSha1(std::span<const unsigned char> password, std::span<const unsigned char> salt,
                    int iterations, std::span<unsigned char> out) {
    // The hash's states after the padded key's inner and outer blocks, made
    // once: each round then hashes two blocks and copies two states, where the
    // cipher library's own derivation sets its keyed hash up anew for every
    // round (about three times the time: 70 ms against 19 for a file's key).
    constexpr std::size_t Block = 64;
    // The key block of HMAC: a password of up to 64 bytes is filled up with zeros, a longer one is
    // replaced by its 20-byte hash.
    std::array<unsigned char, Block> inner{}, outer{};
    std::array<unsigned char, SHA_DIGEST_LENGTH> u{}, t{};
    SHA_CTX innerState, outerState, c;
    if (password.size() > Block)
        SHA1(password.data(), password.size(), inner.data());
    else
        std::copy(password.begin(), password.end(), inner.begin());
    // Copied before the loop, because both pads must be applied to the same unmasked key.
    outer = inner;
    for (std::size_t i = 0; i < Block; ++i) {
        inner[i] ^= 0x36;
        outer[i] ^= 0x5c;
    }
    SHA1_Init(&innerState);
    SHA1_Update(&innerState, inner.data(), Block);
    SHA1_Init(&outerState);
    SHA1_Update(&outerState, outer.data(), Block);
    // Each pass yields 20 bytes, so a 32-byte key takes two: all of block 1 and the first 12 bytes
    // of block 2. Blocks count from 1 and their number is hashed highest byte first, unlike the
    // page number in Decrypt.
    for (std::size_t done = 0, block = 1; done < out.size(); ++block) {
        const unsigned char number[4] = {
            static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
            static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
        // The first round hashes the salt and block number; copying the prepared state stands in
        // for hashing the key block again.
        c = innerState;
        SHA1_Update(&c, salt.data(), salt.size());
        SHA1_Update(&c, number, sizeof number);
        SHA1_Final(u.data(), &c);
        c = outerState;
        SHA1_Update(&c, u.data(), u.size());
        SHA1_Final(u.data(), &c);
        t = u;
        // Starts at 1 since the first round is done. Each round hashes the result of the one
        // before, and t collects the XOR of them all.
        for (int i = 1; i < iterations; ++i) {
            c = innerState;
            SHA1_Update(&c, u.data(), u.size());
            SHA1_Final(u.data(), &c);
            c = outerState;
            SHA1_Update(&c, u.data(), u.size());
            SHA1_Final(u.data(), &c);
            for (std::size_t j = 0; j < t.size(); ++j)
                t[j] ^= u[j];
        }
        const std::size_t n = std::min(t.size(), out.size() - done);
        std::copy_n(t.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(done));
        done += n;
    }
    // Everything here is derived from the password, including the hash states, from which the key
    // could be worked with directly.
    OPENSSL_cleanse(inner.data(), inner.size());
    OPENSSL_cleanse(outer.data(), outer.size());
    OPENSSL_cleanse(u.data(), u.size());
    OPENSSL_cleanse(t.data(), t.size());
    OPENSSL_cleanse(&innerState, sizeof innerState);
    OPENSSL_cleanse(&outerState, sizeof outerState);
    OPENSSL_cleanse(&c, sizeof c);
}

namespace {

std::optional<CipherKeys> DeriveCipherKeysAfresh(const std::string& password,
                                                 const std::array<unsigned char, CipherSaltSize>& salt) {
    CipherKeys keys;
    // Two digits make one byte, so A7 becomes 10 * 16 + 7 = 167. A password of this form skips the
    // many rounds, and the salt then matters only for the check's key.
    if (IsRawKeyForm(password, keys.cipher.size() * 2)) {
        // A raw key is the cipher key itself.
        for (std::size_t i = 0; i < keys.cipher.size(); ++i)
            keys.cipher[i] = static_cast<unsigned char>(HexDigit(password[2 + 2 * i]) << 4 |
                                                        HexDigit(password[3 + 2 * i]));
    } else if (IsRawKeyForm(password, (keys.cipher.size() + CipherSaltSize) * 2)) {
        return std::nullopt; // a raw key with a salt of its own: left to the engine
    } else {
        Pbkdf2HmacSha1({reinterpret_cast<const unsigned char*>(password.data()), password.size()}, salt,
                       KeyIterations, keys.cipher);
    }
    // The check's key comes from the cipher key and the salt, masked.
    std::array<unsigned char, CipherSaltSize> checkSalt = salt;
    // Masking gives the second derivation a salt different from the first: 0x10 becomes 0x2a.
    for (unsigned char& c : checkSalt)
        c ^= CheckSaltMask;
    // Needs the finished cipher key, which serves as the password here.
    Pbkdf2HmacSha1(keys.cipher, checkSalt, CheckKeyIterations, keys.check);
    return keys;
}

void AppendHex(std::string& text, std::span<const unsigned char> bytes) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (unsigned char c : bytes) {
        text += Hex[c >> 4];
        text += Hex[c & 15];
    }
}

} // namespace

// Writes the form that IsRawKeyForm recognises, so whoever is given this text can skip the
// password's rounds.
std::string RawKeyText(const CipherKeys& keys) {
    std::string text = "x'";
    AppendHex(text, keys.cipher);
    text += '\'';
    return text;
}

// The longer form, with the salt's digits after the key's. DeriveCipherKeysAfresh returns nothing
// for it.
std::string RawKeyText(const CipherKeys& keys, const std::array<unsigned char, CipherSaltSize>& salt) {
    std::string text = "x'";
    AppendHex(text, keys.cipher);
    AppendHex(text, salt);
    text += '\'';
    return text;
}

bool DecryptPages(std::vector<unsigned char>& bytes, int64_t pageSize, int64_t pages,
                  const CipherKeys& keys) {
    // The page size must be a power of two, which has no bit in common with the number below it:
    // 4096 & 4095 is 0, while 6000 & 5999 is not. Bytes after the last page are allowed and left
    // alone. When a later step fails, some pages may already be decrypted, so the buffer is of no
    // further use.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || pages < 1 ||
        static_cast<int64_t>(bytes.size()) < pages * pageSize)
        return false;
    CipherAlgorithms algorithms;
    if (!algorithms.cipher || !algorithms.mac)
        return false;
    // Lets the other threads stop early once a page fails. The relaxed read is enough for that;
    // the result that counts is read after the joins.
    std::atomic<bool> failed{false};
    // The ranges do not overlap, so the threads write to the shared buffer without a lock.
    const auto decryptRange = [&](int64_t first, int64_t end) {
        PageDecrypter decrypter(algorithms.cipher, algorithms.mac, keys);
        for (int64_t i = first; i < end && !failed.load(std::memory_order_relaxed); ++i) {
            if (!decrypter.Decrypt(bytes.data() + i * pageSize, pageSize, static_cast<uint32_t>(i + 1)))
                failed = true;
        }
    };
    // A few thousand pages a thread; each thread has its own cipher.
    const int64_t threads = std::clamp<int64_t>(pages / 4096, 1, 4);
    std::vector<std::thread> workers;
    int64_t first = 0;
    for (int64_t t = 0; t < threads; ++t) {
        // With 10000 pages there are 10000 / 4096 = 2 ranges: a worker takes pages 0 to 4999 and
        // the calling thread 5000 to 9999.
        const int64_t end = pages * (t + 1) / threads;
        if (t + 1 < threads) {
            try {
                workers.emplace_back(decryptRange, first, end);
                // Moved on only after the thread has started. If it cannot start, its range still
                // begins at first, and the call below covers everything from there to the last
                // page.
                first = end;
                continue;
            } catch (const std::system_error&) {
                // fewer threads: the rest runs here
            }
        }
        decryptRange(first, pages);
        break;
    }
    // Must come before the flag is read and before the function returns, as the workers use its
    // local variables by reference.
    for (std::thread& w : workers)
        w.join();
    if (failed)
        return false;
    // The plain header must give the page size and the reserved bytes the
    // pages were read with.
    const unsigned char* header = bytes.data();
    // Stored highest byte first: 16 and 0 mean 4096. As 65536 does not fit in two bytes, the
    // format writes it as 0 and 1.
    const int64_t storedSize = header[16] == 0 && header[17] == 1 ? 65536 : (header[16] << 8 | header[17]);
    return storedSize == pageSize && header[20] == ReservedSize;
}

PlainImage::PlainImage(std::vector<unsigned char> bytes) {
    static std::atomic<uint64_t> next{0};
    // The counter never goes back, so a name is not used again for another image in the same
    // process.
    name_ = "ferlan-image-" + std::to_string(++next);
    // Taken before the vector is moved away; Open needs it for the map size.
    size_ = bytes.size();
    std::lock_guard<std::mutex> lock(g_imagesMutex);
    Images()[name_] = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
}

PlainImage::~PlainImage() {
    std::lock_guard<std::mutex> lock(g_imagesMutex);
    // Only the name goes. Connections opened earlier keep reading from their own share.
    Images().erase(name_);
}

sqlite3* PlainImage::Open() const {
    if (!EnsureImageVfs())
        return nullptr;
    sqlite3* db = nullptr;
    // Without the engine's own mutex, the connection may be used by only one thread at a time. The
    // caller owns the returned handle and must close it.
    if (sqlite3_open_v2(name_.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, ImageVfsName) !=
        SQLITE_OK) {
        // A failed open can still hand back a handle that has to be closed; for null the call does
        // nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 0);
    // Every page read in place, none copied into a page cache (where a cache
    // smaller than the image would read pages again and again).
    const std::string mapAll = "PRAGMA mmap_size = " + std::to_string(size_);
    // The result is ignored on purpose: if the mapping is not granted, the engine gets the same
    // bytes through ImageRead.
    sqlite3_exec(db, mapAll.c_str(), nullptr, nullptr, nullptr);
    return db;
}

} // namespace db
