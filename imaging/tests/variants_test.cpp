/*
 * Pins down how the image class behaves under its three variants, Pixmora, Tavorin and Quensel. A
 * variant is chosen at construction and described by an ImageVariant record, so some tests read
 * that record while others run the object and look at its results. The object tests cover system
 * flags, the state after the bitmap is destroyed, the bytes of a saved stream and the choice of
 * drawing path. Pixmora mostly serves as the baseline against which the other two are compared.
 */
#include <gtest/gtest.h>

#include "imaging/cPixImageEx.h"
#include "imaging/tests/ImageFixtures.h"

namespace {

using namespace pixmora;

struct FlagsCase {
    const char* name;
    SystemVersion version;
    uint32_t pixmora;
    uint32_t quensel;
};

class SystemFlagsByLibrary : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(SystemFlagsByLibrary, AtConstruction) {
    const FlagsCase& c = GetParam();
    // The version is passed in, so the flags do not depend on the system that runs the test.
    EXPECT_EQ(cPixImageEx(c.version, eImageVariant::Pixmora).SystemFlags(), c.pixmora);
    EXPECT_EQ(cPixImageEx(c.version, eImageVariant::Tavorin).SystemFlags(), c.pixmora);
    EXPECT_EQ(cPixImageEx(c.version, eImageVariant::Quensel).SystemFlags(), c.quensel);
}

// In the three NT rows Quensel lacks the 64 that Pixmora sets (73 against 9, 96 against 32, 64
// against 0), while for win98 it has 8 more (24 against 16). The two nt4 rows differ only in the
// last version field, and that alone removes 32 from both columns.
INSTANTIATE_TEST_SUITE_P(Versions, SystemFlagsByLibrary,
                         ::testing::Values(FlagsCase{"win95", {1, 4, 0, 0}, 32, 32},
                                           FlagsCase{"win98", {1, 4, 10, 0}, 16, 24},
                                           FlagsCase{"nt6", {2, 6, 1, 0}, 73, 9},
                                           FlagsCase{"nt4sp5", {2, 4, 0, 5}, 96, 32},
                                           FlagsCase{"nt4sp6", {2, 4, 0, 6}, 64, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Quensel's object differs from the library's in these points.
TEST(QuenselVariant, DifferencesFromTheLibrary) {
    struct Row {
        const char* what;
        bool pixmora;
        bool quensel;
    };
    cPixImageEx pix(eImageVariant::Pixmora), que(eImageVariant::Quensel);
    const ImageVariant& P = pix.Variant();
    const ImageVariant& Q = que.Variant();
    const Row rows[] = {
        {"imgNone after construction", pix.ImageType() == eImageFormat::imgNone,
         que.ImageType() == eImageFormat::imgNone},
        {"Alpha is a Boolean", P.alphaIsBoolean, Q.alphaIsBoolean},
        {"Render's Blend chooses nothing", P.renderIgnoresBlendArgument, Q.renderIgnoresBlendArgument},
        {"a TGA reader", P.hasTgaReader, Q.hasTgaReader},
        {"stream spans of 20 bytes", P.minStreamSpan <= 20, Q.minStreamSpan <= 20},
        {"56-byte span refused", P.minStreamSpan > 56, Q.minStreamSpan > 56},
        {"arrays of any dimension count", P.streamAnyDimensions, Q.streamAnyDimensions},
        {"wide file calls always", P.alwaysWideFileCalls, Q.alwaysWideFileCalls},
        {"plain BMP stream", P.hasPlainBmpStream, Q.hasPlainBmpStream},
        {"factory class", P.hasFactory, Q.hasFactory},
        {"Resize", P.Exposes("Resize"), Q.Exposes("Resize")},
        {"DrawText_stdFont", P.Exposes("DrawText_stdFont"), Q.Exposes("DrawText_stdFont")},
        {"SaveToStream_JPG", P.Exposes("SaveToStream_JPG"), Q.Exposes("SaveToStream_JPG")},
        {"Alpha write", P.Exposes("Alpha", eMemberKind::PropertyPut),
         Q.Exposes("Alpha", eMemberKind::PropertyPut)},
        {"Alpha read", P.Exposes("Alpha", eMemberKind::PropertyGet),
         Q.Exposes("Alpha", eMemberKind::PropertyGet)},
        {"FillColor", P.Exposes("FillColor"), Q.Exposes("FillColor")},
    };
    // Matched to the rows above by position, Pixmora first and Quensel second, so a row added or
    // moved there needs the same change here. The two span rows together say that Pixmora accepts
    // 20 bytes while Quensel's minimum lies above 56.
    const bool expected[][2] = {{false, true}, {false, true}, {false, true}, {true, false},
                                {true, false}, {false, true}, {false, true}, {false, true},
                                {false, true}, {true, false}, {true, false}, {true, false},
                                {true, false}, {true, false}, {true, true},  {true, true}};
    // Compares the counts only; two swapped entries would surface as failures below, labelled with
    // the row's text.
    static_assert(std::size(rows) == std::size(expected));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(rows[i].pixmora, expected[i][0]) << rows[i].what;
        EXPECT_EQ(rows[i].quensel, expected[i][1]) << rows[i].what;
    }
    // The count and the two end names fix the extent of the member list as well as which entry
    // comes first and last.
    EXPECT_EQ(Q.members.size(), 48u);
    EXPECT_EQ(Q.members.front().name, "LoadPicture_File");
    EXPECT_EQ(Q.members.back().name, "FillColor");
    EXPECT_EQ(Q.interfaceId, "{8289470F-5065-40E6-B898-6085A9DE0D9A}");
    EXPECT_EQ(Q.aliasInterfaceId, "{814B6F0C-BD3A-4523-895F-E6FFC0179A7C}");
}

TEST(QuenselVariant, AlphaReadsFalseAfterDestroyDIB) {
    cPixImageEx que(eImageVariant::Quensel);
    ASSERT_TRUE(que.InitializeDIB(2, 2));
    EXPECT_TRUE(que.HasTransparency()); // a blank image is transparent
    que.DestroyDIB();
    EXPECT_FALSE(que.HasTransparency());
    // A destroyed image reads as imgError, not as the imgNone that a newly constructed Quensel
    // object reports.
    EXPECT_EQ(que.ImageType(), eImageFormat::imgError);
}

TEST(QuenselVariant, SaveToStreamWritesABmp) {
    struct Case {
        bool transparent;
        uint16_t bits;
        // Both sizes are the 14 + 40 header bytes plus one row of 12: 3 pixels × 4 bytes at 32
        // bits, or 3 × 3 = 9 bytes padded to a multiple of 4 at 24 bits. The size therefore can't
        // tell the cases apart; the bit count does.
        std::size_t size;
    } cases[] = {{true, 32, 54 + 12}, {false, 24, 54 + 12}};
    for (const Case& c : cases) {
        auto img = c.transparent ? imgtest::MakeImage(3, 1, {{0, 0, 0, 0}, {5, 6, 7, 128}, {1, 2, 3, 255}})
                                 : imgtest::Filled(3, 1, {1, 2, 3, 255});
        if (!c.transparent)
            img->SetAlpha(AlphaTypeEnum::AlphaNone);
        ByteArray out;
        ASSERT_TRUE(img->SaveToStream(out));
        ASSERT_EQ(out.data.size(), c.size);
        EXPECT_EQ(out.data[0], 'B');
        // BMP header fields are little-endian and each value here is below 256, so the lowest byte
        // is enough. The offsets checked are file size (2), start of pixels (10), width (18),
        // height (22) and bits per pixel (28).
        EXPECT_EQ(out.data[2], c.size);
        EXPECT_EQ(out.data[10], 54);
        EXPECT_EQ(out.data[18], 3);
        EXPECT_EQ(out.data[22], 1);
        EXPECT_EQ(out.data[28], c.bits);
        if (c.transparent) {
            // The second pixel starts at 54 + 4 = 58.
            EXPECT_EQ((std::vector<uint8_t>(out.data.begin() + 58, out.data.begin() + 62)),
                      (std::vector<uint8_t>{5, 6, 7, 128})); // premultiplied as held
        } else {
            // Three pixels in blue, green, red order, then the three zero bytes that pad the row.
            EXPECT_EQ((std::vector<uint8_t>(out.data.begin() + 54, out.data.end())),
                      (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 1, 2, 3, 0, 0, 0}));
        }
    }
    cPixImageEx empty(eImageVariant::Quensel);
    // Starts with an array of four bytes, so the last check shows that a refused save empties the
    // output instead of leaving it as it was.
    ByteArray out = ByteArray::OneD(4);
    EXPECT_FALSE(empty.SaveToStream(out));
    EXPECT_FALSE(out.HasArray());
}

class VariantsWithGdiPlus : public imgtest::WithFakeGdiPlus {};

TEST_F(VariantsWithGdiPlus, QuenselsBlendArgumentChoosesNoPath) {
    imgtest::Canvas canvas(4, 4, RGB(0, 0, 0));
    RenderArgs args;
    args.GDIplusBlend = true;
    args.grayScale = eGrayScaleFormulas::gsclNTSCPAL; // not a case for the system's blending
    auto pix = imgtest::RandomImage(2, 2, 3);
    pix->SetisGDIplusEnabled(true);
    ASSERT_TRUE(pix->Render(canvas.dc(), args));
    // The counter belongs to the fake GDI+, so 1 means that this Render went through it.
    EXPECT_EQ(log.renders, 1);

    cPixImageEx que(eImageVariant::Quensel);
    // Enabled without a call to the setter, so the unchanged count below can't be put down to GDI+
    // being switched off.
    ASSERT_TRUE(que.isGDIplusEnabled());
    ASSERT_TRUE(que.InitializeDIB(2, 2));
    EXPECT_TRUE(que.Render(canvas.dc(), args));
    EXPECT_EQ(log.renders, 1); // drawn by the library's own paths
}

TEST(TavorinVariant, SavingAndHelperOptions) {
    const ImageVariant& T = ImageVariant::Of(eImageVariant::Tavorin);
    EXPECT_TRUE(T.jpegStreamTakesFillColor);
    // 0xFFFFFF, which is white.
    EXPECT_EQ(T.jpegStreamFillColor, 16777215);
    EXPECT_TRUE(T.textAlwaysDefaultFace);
    EXPECT_TRUE(T.hasBytesToPictureWhole);
    EXPECT_FALSE(T.hasFactory);
    EXPECT_EQ(T.className, "cPixImage");
    EXPECT_EQ(T.interfaceId, "{32CD9D1C-EAED-4C8F-8AA3-AAB2FDE40805}");
    // The baseline lacks the option, so the checks above describe a trait that Tavorin does not
    // share with Pixmora.
    EXPECT_FALSE(ImageVariant::Of(eImageVariant::Pixmora).jpegStreamTakesFillColor);
}

} // namespace
