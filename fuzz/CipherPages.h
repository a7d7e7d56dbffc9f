// The pages of an encrypted database file as the engine (SQLCipher 3, its
// defaults) writes them, for the target of encrypted project files: it takes
// the plain pages, mutated, and encrypts them again, so that the engine's page
// reader sees the mutations behind a valid page authentication.
//
// The format: 1024-byte pages, each ending in 48 reserved bytes (a 16-byte IV,
// the 20-byte HMAC-SHA1 and padding); the first 16 bytes of the file are the
// key's salt in place of the plain header text; the pages are AES-256-CBC
// without padding under PBKDF2-HMAC-SHA1(passphrase, salt, 64000); the HMAC
// key is PBKDF2-HMAC-SHA1(key, salt XOR 0x3A, 2), over the page's cipher text
// and IV and its number (4 bytes, little-endian).
#pragma once

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzsupport {

class CipherPages {
public:
    static constexpr std::size_t PageSize = 1024;
    static constexpr std::size_t Reserve = 48;
    static constexpr std::size_t SaltSize = 16;

    CipherPages(std::string_view passphrase, std::span<const uint8_t, SaltSize> salt) {
        std::copy(salt.begin(), salt.end(), salt_.begin());
        PKCS5_PBKDF2_HMAC_SHA1(passphrase.data(), static_cast<int>(passphrase.size()), salt_.data(), SaltSize,
                               64000, 32, key_.data());
        std::array<uint8_t, SaltSize> macSalt;
        for (std::size_t i = 0; i < SaltSize; ++i)
            macSalt[i] = salt_[i] ^ 0x3A;
        PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(key_.data()), 32, macSalt.data(), SaltSize, 2, 32,
                               macKey_.data());
    }

    // The plain pages (the plain header text first; a last partial page is
    // filled with zeros) as the encrypted file.
    std::vector<uint8_t> Encrypt(std::span<const uint8_t> plain) const {
        std::vector<uint8_t> out((plain.size() + PageSize - 1) / PageSize * PageSize, 0);
        std::copy(plain.begin(), plain.end(), out.begin());
        for (std::size_t page = 0; page * PageSize < out.size(); ++page) {
            uint8_t* p = out.data() + page * PageSize;
            const std::size_t offset = page == 0 ? SaltSize : 0;
            const std::size_t size = PageSize - offset - Reserve;
            uint8_t* iv = p + offset + size;
            for (std::size_t i = 0; i < 16; ++i)
                iv[i] = static_cast<uint8_t>(page * 31 + i * 7);
            Crypt(true, iv, p + offset, size);
            Mac(static_cast<uint32_t>(page + 1), p + offset, size, iv + 16);
            if (page == 0)
                std::copy(salt_.begin(), salt_.end(), p);
        }
        return out;
    }

    // The encrypted file's plain pages; nothing when a page's HMAC is wrong.
    std::optional<std::vector<uint8_t>> Decrypt(std::span<const uint8_t> file) const {
        if (file.size() % PageSize != 0)
            return std::nullopt;
        std::vector<uint8_t> out(file.begin(), file.end());
        for (std::size_t page = 0; page * PageSize < out.size(); ++page) {
            uint8_t* p = out.data() + page * PageSize;
            const std::size_t offset = page == 0 ? SaltSize : 0;
            const std::size_t size = PageSize - offset - Reserve;
            uint8_t* iv = p + offset + size;
            uint8_t mac[20];
            Mac(static_cast<uint32_t>(page + 1), p + offset, size, mac);
            if (std::memcmp(mac, iv + 16, sizeof mac) != 0)
                return std::nullopt;
            Crypt(false, iv, p + offset, size);
            if (page == 0)
                std::memcpy(p, "SQLite format 3", SaltSize);
        }
        return out;
    }

    // The derived page key in the engine's raw-key form ("x'" and 64 hex
    // digits "'"): a store opened with it reads the pages this class writes
    // without deriving the key again.
    std::u16string RawKey() const {
        static constexpr char Hex[] = "0123456789ABCDEF";
        std::u16string raw = u"x'";
        for (uint8_t b : key_) {
            raw += static_cast<char16_t>(Hex[b >> 4]);
            raw += static_cast<char16_t>(Hex[b & 15]);
        }
        return raw + u"'";
    }

private:
    void Crypt(bool encrypt, const uint8_t* iv, uint8_t* data, std::size_t size) const {
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key_.data(), iv, encrypt ? 1 : 0);
        EVP_CIPHER_CTX_set_padding(ctx, 0);
        std::vector<uint8_t> out(size + 16);
        int n = 0, tail = 0;
        EVP_CipherUpdate(ctx, out.data(), &n, data, static_cast<int>(size));
        EVP_CipherFinal_ex(ctx, out.data() + n, &tail);
        EVP_CIPHER_CTX_free(ctx);
        std::copy_n(out.begin(), size, data);
    }
    // Over the cipher text and the IV after it, then the page number.
    void Mac(uint32_t pageNumber, const uint8_t* data, std::size_t size, uint8_t* out) const {
        std::vector<uint8_t> in(data, data + size + 16);
        for (int i = 0; i < 4; ++i)
            in.push_back(static_cast<uint8_t>(pageNumber >> (8 * i)));
        unsigned int length = 0;
        HMAC(EVP_sha1(), macKey_.data(), 32, in.data(), in.size(), out, &length);
    }

    std::array<uint8_t, SaltSize> salt_{};
    std::array<uint8_t, 32> key_{};
    std::array<uint8_t, 32> macKey_{};
};

} // namespace fuzzsupport
