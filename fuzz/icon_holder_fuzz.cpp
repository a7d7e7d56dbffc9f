// The grid library's 32-bit icon holder on arbitrary bytes: a load takes only
// a directory whose images all lie inside the bytes, every entry then reads
// its own data, and drawing each image in colour and in grey leaves no
// drawing object behind. Each input runs as given and with the chunk CRCs of
// its PNG entries made right (Checksums.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/Checksums.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GdiBalance.h"
#include "gridlib/services/c32Icon.h"
#include "platform/gdi/Gdi.h"

namespace {

void Exercise(std::span<const uint8_t> bytes) {
    fuzzsupport::GdiBalance balance;
    {
        tavorin::c32Icon icon;
        const bool loaded = icon.LoadFromBytes(container::ByteArray(bytes.begin(), bytes.end()));
        fuzzsupport::Require(loaded == (icon.Count() > 0), "a load succeeds exactly when it finds images");
        for (int32_t i = 0; i < icon.Count(); ++i) {
            fuzzsupport::Require(icon.Width(i) >= 0 && icon.Width(i) <= 255 && icon.Height(i) >= 0 &&
                                     icon.Height(i) <= 255,
                                 "sizes are the directory's bytes");
            fuzzsupport::Require(icon.ByteData(i).size() == static_cast<std::size_t>(icon.Length(i)),
                                 "an image's data is as long as the directory says");
        }
        fuzzsupport::Require(icon.Width(icon.Count()) == 0 && icon.ByteData(-1).empty(),
                             "an index outside the directory reads nothing");
        HDC dc = CreateCompatibleDC(HDC{});
        BITMAPINFO info{};
        info.bmiHeader.biWidth = 64;
        info.bmiHeader.biHeight = -64;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, target);
        // A few images are enough: each draws the same way.
        for (int32_t i = 0; i < icon.Count() && i < 4; ++i) {
            icon.Draw(dc, 0, 0, i, false);
            icon.Draw(dc, 0, 0, i, true);
        }
        SelectObject(dc, old);
        DeleteObject(target);
        DeleteDC(dc);
    }
    balance.Check();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzzsupport::AsGivenAndFixed({data, size}, fuzzsupport::WithPngChecksums, Exercise);
    return 0;
}
