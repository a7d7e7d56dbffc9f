// Inside the layer: an encrypted database file's pages decrypted in memory in
// one pass, and that plain image opened by the engine as a read-only database.
//
// The engine decrypts a file page by page, setting up its cipher and its
// check of the page anew for every page, which costs several times the
// decryption itself, and two threads doing so slow each other down. Files of this
// program are made by the engine with its default cipher settings (AES-256 in
// CBC mode, a random vector and an HMAC-SHA1 at the end of each page, the key
// derived with PBKDF2), which is all the image reads: a page that fails its
// check here is left to the engine's own reading, so a damaged file is still
// refused as the engine refuses it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/db/EngineInternal.h"

namespace db {

// The keys the engine derives from a password and a file's salt: the page
// cipher's and the page check's.
struct CipherKeys {
    std::array<unsigned char, 32> cipher{};
    std::array<unsigned char, 32> check{};
    CipherKeys() = default;
    CipherKeys(const CipherKeys&) = default;
    CipherKeys& operator=(const CipherKeys&) = default;
    ~CipherKeys();
};

// The first bytes of an encrypted file, its salt.
inline constexpr std::size_t CipherSaltSize = 16;

// PBKDF2 with HMAC-SHA1 (RFC 2898) of `password` and `salt`, `iterations`
// rounds, filling `out`: the derivation the engine uses for its keys.
void Pbkdf2HmacSha1(std::span<const unsigned char> password, std::span<const unsigned char> salt,
                    int iterations, std::span<unsigned char> out);

// The keys of `password` for a file whose salt is `salt`, derived as the
// engine derives them (a raw key, "x'" and 64 hex digits, is the cipher key
// itself); nothing for a raw key with a salt of its own, or when the cipher
// library fails.
std::optional<CipherKeys> DeriveCipherKeys(const std::string& password,
                                           const std::array<unsigned char, CipherSaltSize>& salt);

// The engine's key text for keys already derived (a raw key, which it does
// not derive again).
std::string RawKeyText(const CipherKeys& keys);

// The keys DeriveCipherKeys gave this process for `password` and `salt`, if it
// gave them lately (the last few derivations are kept, so that a file written
// and read back with a password it was opened with is not derived again).
std::optional<CipherKeys> DerivedCipherKeys(const std::string& password,
                                            const std::array<unsigned char, CipherSaltSize>& salt);

// The engine's key text for a new file to be encrypted with `keys` under
// `salt` (a raw key with its salt: the engine derives nothing and writes that
// salt, so that the password derives the same keys when the file is opened).
std::string RawKeyText(const CipherKeys& keys, const std::array<unsigned char, CipherSaltSize>& salt);

// Decrypts `pages` pages of `pageSize` bytes in place, each checked first;
// false when a page fails its check, cannot be decrypted, or the page size
// is not one the engine encrypts, in which case the bytes are unspecified.
// The pages are shared out among a few threads.
bool DecryptPages(std::vector<unsigned char>& bytes, int64_t pageSize, int64_t pages, const CipherKeys& keys);

// A plain database image in memory that the engine opens as a read-only
// file, from any thread, as often as wanted; each handle keeps the bytes.
class PlainImage {
public:
    explicit PlainImage(std::vector<unsigned char> bytes);
    ~PlainImage();
    PlainImage(const PlainImage&) = delete;
    PlainImage& operator=(const PlainImage&) = delete;
    // A new read-only handle on the image; the caller closes it.
    sqlite3* Open() const;

private:
    std::string name_;
    std::size_t size_ = 0;
};

} // namespace db
