// Test support for loading and saving: the GDI+ bridge double with a codec
// side that records what it is asked to decode and encode, fixtures with GDI+
// on (the double) or off, a private folder for files, and the stand-in user
// who answers the message boxes.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "imaging/GdiPlusCodec.h"
#include "imaging/tests/ImageFixtures.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "testing/TestFolder.h"
#include "testing/UiDriver.h"

namespace imgtest {

struct FakeCodecLog {
    // Decoding: whether the double takes the data, and the picture it gives;
    // an error it raises once, on its next call.
    bool decodes = false;
    std::optional<base::ErrorInfo> raises;
    pixmora::eImageFormat decodedType = pixmora::eImageFormat::imgBmpARGB;
    int loads = 0;
    std::size_t lastLoadBytes = 0;
    std::u16string lastLoadName;
    // Encoding: whether it succeeds, and the arguments seen.
    bool encodes = true;
    int pngSaves = 0;
    int jpgSaves = 0;
    int32_t lastFill = -1;
    int32_t lastQuality = -1;
};

// The bytes the double "encodes": a marker then the image's size.
inline std::vector<uint8_t> FakeEncoding(const char* marker, const pixmora::cPixImageEx& image) {
    std::string s =
        std::string(marker) + std::to_string(image.Width()) + "x" + std::to_string(image.Height());
    return {s.begin(), s.end()};
}

class FakeCodecBridge final : public FakeBridge, public pixmora::IGdiPlusCodec {
public:
    FakeCodecBridge(FakeBridgeLog& log, FakeCodecLog& codec) : FakeBridge(log), codec_(codec) {}

    bool LoadImage(std::u16string_view FileName, std::span<const uint8_t> inStream,
                   pixmora::cPixImageEx& image, pixmora::GdiplusToken) override {
        ++codec_.loads;
        codec_.lastLoadBytes = inStream.size();
        codec_.lastLoadName = std::u16string(FileName);
        if (codec_.raises) {
            base::ErrorInfo e = *codec_.raises;
            codec_.raises.reset();
            throw e;
        }
        if (!codec_.decodes)
            return false;
        // A 3 × 2 opaque blue picture.
        if (!image.InitializeDIB(3, 2))
            return false;
        const pixmora::PixelSurface s = image.Surface();
        for (int32_t i = 0; i < 6; ++i) {
            uint8_t* p = s.bits + i * 4;
            p[0] = 255;
            p[1] = p[2] = 0;
            p[3] = 255;
        }
        image.SetAlpha(pixmora::AlphaTypeEnum::AlphaNone);
        image.SetImageType(codec_.decodedType);
        return true;
    }
    bool SaveToPNG(std::u16string_view, pixmora::ByteArray& out, pixmora::cPixImageEx& image,
                   pixmora::GdiplusToken) override {
        ++codec_.pngSaves;
        return Give(out, FakeEncoding("GDIPNG", image));
    }
    bool SaveToJPG(std::u16string_view, pixmora::ByteArray& out, pixmora::cPixImageEx& image, int32_t Quality,
                   int32_t Fill, pixmora::GdiplusToken) override {
        ++codec_.jpgSaves;
        codec_.lastFill = Fill;
        codec_.lastQuality = Quality;
        return Give(out, FakeEncoding("GDIJPG", image));
    }

private:
    bool Give(pixmora::ByteArray& out, std::vector<uint8_t> bytes) {
        out.Erase();
        if (!codec_.encodes)
            return false;
        out.dims = {static_cast<int32_t>(bytes.size())};
        out.data = std::move(bytes);
        return true;
    }
    FakeCodecLog& codec_;
};

// GDI+ on through the double; images made inside the test see it enabled.
class WithFakeCodec : public ::testing::Test {
protected:
    void SetUp() override {
        pixmora::SetGDIPlusFactory([this] { return std::make_unique<FakeCodecBridge>(log, codec); });
    }
    void TearDown() override { pixmora::SetGDIPlusFactory({}); }
    std::u16string FileIn(const std::string& name) const { return base::FromPath(folder / name); }
    static void WriteBytes(const std::u16string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(base::ToPath(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> ReadBytes(const std::u16string& name) {
        std::ifstream in(base::ToPath(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }

    FakeBridgeLog log;
    FakeCodecLog codec;
    testsupport::TestFolder scratch{"pixmora-dispatch"};
    const std::filesystem::path folder = scratch.Path();
    testsupport::UiDriver ui;
};

inline pixmora::ByteArray Bytes(std::vector<uint8_t> v) {
    pixmora::ByteArray a;
    a.dims = {static_cast<int32_t>(v.size())};
    a.data = std::move(v);
    return a;
}

} // namespace imgtest
