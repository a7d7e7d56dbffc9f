// Opening a project file encrypted with the database key. The bytes are the
// file's plain pages (a seed decrypted, then mutated); the target encrypts
// them again as the engine writes them (CipherPages.h), so that the engine's
// page reader and the project checks see the mutations behind valid page
// authentications. The checks are those of ProjectFiles.h. The store opens
// and saves with the page key itself (the engine's raw-key form), derived
// once here from the passphrase as the engine derives it, so that no open
// spends the 64,000 rounds of the derivation again.
#include <cstddef>
#include <cstdint>

#include "fuzz/CipherPages.h"
#include "fuzz/ProjectFiles.h"

namespace {

// The passphrase of the target's files, and the salt it encrypts them with.
constexpr char16_t Passphrase[] = u"fuzz-project-key";
constexpr uint8_t Salt[fuzzsupport::CipherPages::SaltSize] = {0x4B, 0x91, 0x07, 0xE2, 0x5C, 0x33, 0xA8, 0x1F,
                                                              0xD6, 0x60, 0x2E, 0x9B, 0x74, 0xC5, 0x18, 0x8A};

const fuzzsupport::CipherPages& Cipher() {
    static const fuzzsupport::CipherPages cipher(base::Utf16ToUtf8(Passphrase), Salt);
    return cipher;
}

fuzzsupport::ProjectFiles& Files() {
    static fuzzsupport::ProjectFiles files("fuzz-project-key", Cipher().RawKey());
    return files;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Files();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Files().Run(Cipher().Encrypt({data, size}));
    return 0;
}
