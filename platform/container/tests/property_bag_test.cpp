// The property bag: typed reads and writes, defaults, a bad key on its own,
// and the stored form round trip and its refusals.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/container/PropertyBag.h"
#include "platform/container/PropertyBagFormat.h"
#include "testing/PictureBytes.h"

// Declared by hand because the target has no header; the last test calls it directly, as the
// fuzzing engine would.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

using container::ByteArray;
using container::Date;
using container::PropertyBag;
using container::StdFont;
using container::Variant;

// Makes a fresh 3 by 2 picture at each call. The colour depends on both coordinates, 0x102030 at
// (0, 0) and 0x306091 at (2, 1), so a swapped row or column changes the saved bytes.
container::StdPicture SmallPicture() {
    picturebytes::DibSpec spec;
    spec.width = 3;
    spec.height = 2;
    return container::LoadPictureFromBytes(picturebytes::MakeBmp(
        spec, [](int x, int y) { return static_cast<uint32_t>(0x102030 * (x + 1) + y); }));
}

// Fills a bag with one value for each kind these tests store, and a child bag. "Visible" must stay
// the first key written: the damage table below pokes at byte offsets worked out from its seven
// letters and its one-byte value.
PropertyBag EveryType() {
    PropertyBag bag;
    auto font = std::make_shared<StdFont>();
    font->SetName(u"宋体");
    font->SetSize(10.5);
    font->SetBold(true);
    font->SetUnderline(true);
    bag.WriteProperty(u"Visible", Variant(true));
    bag.WriteProperty(u"Style", Variant(int16_t{-3}));
    bag.WriteProperty(u"Count", Variant(int32_t{123456789}));
    // The value lies above the largest int32_t, so it would come back negative if it were stored
    // or read as signed.
    bag.WriteProperty(u"BackColor", Variant(uint32_t{0x8000000F}));
    bag.WriteProperty(u"Mode", Variant(uint8_t{200}));
    bag.WriteProperty(u"Zoom", Variant(0.1f));
    bag.WriteProperty(u"Ratio", Variant(1.0 / 3));
    bag.WriteProperty(u"Start", Variant(Date{45291.75}));
    bag.WriteProperty(u"Caption", Variant(u"调差文件 ² ³"));
    // Empty and Null are stored as values of their own, and the round trip must keep them apart.
    bag.WriteProperty(u"Tag", Variant());
    bag.WriteProperty(u"Missing", Variant::Null());
    bag.WriteProperty(u"GIF", Variant(ByteArray{0, 1, 2, 255}));
    bag.WriteProperty(u"Font", Variant(font));
    bag.WriteProperty(u"Picture", Variant(SmallPicture()));
    // A key that holds no picture is still a key. It is read back with a real picture as its
    // default, which shows that the null came from the store.
    bag.WriteProperty(u"NoPicture", Variant(container::StdPicture()));
    // Writing through Child on a name that is not there yet makes the child bag.
    bag.Child(u"Text1").WriteProperty(u"Text", Variant(u"子控件"));
    return bag;
}

TEST(PropertyBag, EveryTypeRoundTripsThroughTheStoredForm) {
    PropertyBag bag = EveryType();
    PropertyBag back;
    back.SetContents(bag.Contents());

    // Compares the names in order as well, so reading the stored form must not rearrange the keys.
    EXPECT_EQ(back.Keys(), bag.Keys());
    EXPECT_TRUE(back.ReadProperty(u"visible", false)); // keys without regard to case
    // The defaults passed in these reads differ from what was stored, so a read that quietly fell
    // back to its default would fail here.
    EXPECT_EQ(back.ReadProperty(u"Style", int16_t{0}), -3);
    EXPECT_EQ(back.ReadProperty(u"Count", 0), 123456789);
    EXPECT_EQ(back.ReadProperty(u"BackColor", uint32_t{0}), 0x8000000Fu);
    EXPECT_EQ(back.ReadProperty(u"Mode", uint8_t{0}), 200);
    // The bits are compared, not the value: 0.1f and 1.0 / 3 have no exact binary form, and a
    // detour through text or another width could change the last digit.
    EXPECT_EQ(std::bit_cast<uint32_t>(back.ReadProperty(u"Zoom", 0.0f)), std::bit_cast<uint32_t>(0.1f));
    EXPECT_EQ(std::bit_cast<uint64_t>(back.ReadProperty(u"Ratio", 0.0)), std::bit_cast<uint64_t>(1.0 / 3));
    EXPECT_EQ(back.ReadProperty(u"Start", Date{}), Date{45291.75});
    EXPECT_EQ(back.ReadProperty(u"Caption", u""), u"调差文件 ² ³");
    EXPECT_TRUE(back.ReadProperty(u"Tag").IsEmpty());
    EXPECT_TRUE(back.ReadProperty(u"Missing").IsNull());
    EXPECT_EQ(back.ReadProperty(u"GIF", ByteArray{}), (ByteArray{0, 1, 2, 255}));

    container::StdFontPtr font = back.ReadProperty(u"Font", container::StdFontPtr{});
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Name(), u"宋体");
    EXPECT_EQ(font->Size(), 10.5);
    EXPECT_TRUE(font->Bold());
    EXPECT_TRUE(font->Underline());
    EXPECT_FALSE(font->Italic());

    container::StdPicture picture = back.ReadProperty(u"Picture", container::StdPicture{});
    ASSERT_TRUE(picture);
    // The two pictures are separate objects, so they are compared by the bytes they save to.
    EXPECT_EQ(container::SavePictureToBytes(*picture), container::SavePictureToBytes(*SmallPicture()));
    EXPECT_FALSE(back.ReadProperty(u"NoPicture", SmallPicture())); // Nothing reads as Nothing

    ASSERT_NE(back.FindChild(u"Text1"), nullptr);
    EXPECT_EQ(back.FindChild(u"Text1")->ReadProperty(u"Text", u""), u"子控件");
    // Written again, the bytes are the same.
    EXPECT_EQ(back.Contents(), bag.Contents());
    // Keys are found bad as they are read, since that depends on the type asked for. This check
    // therefore has to come after the reads above.
    EXPECT_TRUE(back.BadKeys().empty());
}

TEST(PropertyBag, AValueEqualToItsDefaultIsNotWrittenAndAMissingKeyReadsTheDefault) {
    PropertyBag bag;
    // The three-argument write compares the value with its default and stores nothing when they
    // are equal. ReadProperty must then be given the same default, or the value changes between
    // writing and reading.
    bag.WriteProperty(u"AlertMarkColor", uint32_t{255}, uint32_t{255});
    bag.WriteProperty(u"Caption", std::u16string(u""), u"");
    bag.WriteProperty(u"Editable", true, true);
    bag.WriteProperty(u"WaterMarkZoomFactor", 0.0f, 1); // the default converts to the value's type
    // Two separate font objects with the same attributes count as equal, so the comparison looks
    // at the contents and not at the pointers.
    bag.WriteProperty(u"Font", std::make_shared<StdFont>(), std::make_shared<StdFont>());
    EXPECT_EQ(bag.Keys(), (std::vector<std::u16string>{u"WaterMarkZoomFactor"}));
    EXPECT_EQ(bag.ReadProperty(u"WaterMarkZoomFactor", 1.0f), 0.0f);
    EXPECT_EQ(bag.ReadProperty(u"AlertMarkColor", uint32_t{255}), 255u);
    EXPECT_EQ(bag.ReadProperty(u"TabStyle", false), false);

    // The first write stores the key because 0x00FF00 is not the default. The second must then
    // remove it, not just skip the write, or the old colour would come back.
    bag.WriteProperty(u"AlertMarkColor", uint32_t{0x00FF00}, uint32_t{255});
    bag.WriteProperty(u"AlertMarkColor", uint32_t{255}, uint32_t{255}); // back to the default: gone again
    EXPECT_FALSE(bag.Contains(u"AlertMarkColor"));
    bag.WriteProperty(u"ListimagePicture1", Variant(ByteArray{}));
    EXPECT_TRUE(bag.Contains(u"ListimagePicture1")); // without a default: always written
}

TEST(PropertyBag, ABadKeyReadsItsDefaultAloneAndTheOthersStillRead) {
    PropertyBag bag;
    bag.WriteProperty(u"Left", Variant(u"abc"));
    // 70000 fits the int32_t it is stored as but not the int16_t asked for below, whose largest
    // value is 32767. The same key would read well as an int32_t.
    bag.WriteProperty(u"Top", Variant(int32_t{70000}));
    bag.WriteProperty(u"Width", Variant(u"1500"));
    EXPECT_EQ(bag.ReadProperty(u"Left", 7), 7);           // text where a number is asked
    EXPECT_EQ(bag.ReadProperty(u"Top", int16_t{-1}), -1); // out of an Integer's range
    EXPECT_EQ(bag.ReadProperty(u"Width", 0), 1500);       // numeric text converts
    // Only the reads that fell back to their default are listed. "Width" is stored as text too,
    // but it converts and so is not bad.
    EXPECT_EQ(bag.BadKeys(), (std::vector<std::u16string>{u"Left", u"Top"}));
}

TEST(PropertyBag, APictureTheLoaderRefusesSpoilsOnlyItsOwnKey) {
    PropertyBag bag = EveryType();
    ByteArray bytes = bag.Contents();
    // Spoil the picture's BMP signature ("BM") inside the stored bytes.
    ByteArray bmp = container::SavePictureToBytes(*SmallPicture());
    // The bag stores a picture as the very bytes SavePictureToBytes gives, so they can be found by
    // a plain search.
    auto at = std::search(bytes.begin(), bytes.end(), bmp.begin(), bmp.end());
    ASSERT_NE(at, bytes.end());
    // One byte changes and no length does, so the layout of the bag stays valid: SetContents
    // accepts it and only the picture loader refuses.
    at[0] = 'X';
    PropertyBag back;
    back.SetContents(bytes);
    EXPECT_FALSE(back.ReadProperty(u"Picture", container::StdPicture{}));
    EXPECT_EQ(back.ReadProperty(u"Caption", u""), u"调差文件 ² ³");
    EXPECT_EQ(back.BadKeys(), (std::vector<std::u16string>{u"Picture"}));
    // A value that could not be read is still written back byte for byte, so loading and saving
    // does not lose it.
    EXPECT_EQ(back.Contents(), bytes); // kept as it came
}

// One way to spoil a valid stored form, with the reason SetContents must give. The name becomes
// part of the test's name, so it may hold only letters, digits and underscores and must be unique
// in the table.
struct Damage {
    const char* name;
    std::function<void(ByteArray&)> apply;
    base::Refusal reason;
};

// Found by GoogleTest through overloading; without it a failing case would be shown as raw bytes.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedBag : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedBag, IsRefusedWithItsReasonAndTheBagStaysAsItWas) {
    ByteArray bytes = EveryType().Contents();
    GetParam().apply(bytes);
    PropertyBag bag;
    // Something must be in the bag beforehand, or a refusal that emptied it would go unnoticed.
    bag.WriteProperty(u"Kept", Variant(true));
    try {
        bag.SetContents(bytes);
        FAIL() << "not refused";
    } catch (const container::InvalidBagFormat& e) {
        EXPECT_EQ(e.Number(), 321);
        EXPECT_EQ(e.Reason(), GetParam().reason) << base::RefusalName(e.Reason());
    }
    EXPECT_EQ(bag.Keys(), (std::vector<std::u16string>{u"Kept"}));
}

// Builds the stored form by hand: four signature bytes, then for each level a four-byte count of
// 1, a two-byte name length of 1, the two-byte unit 'a' and the tag of a child bag. A count of 0
// closes the innermost bag. Each level takes 9 bytes, so Nested(15) is 4 + 135 + 4 = 143 bytes
// long.
ByteArray Nested(int depth) {
    ByteArray b{'F', 'P', 'B', '1'};
    for (int i = 0; i < depth; ++i) {
        b.insert(b.end(), {1, 0, 0, 0, 1, 0, 'a', 0, 30});
    }
    b.insert(b.end(), {0, 0, 0, 0});
    return b;
}

// Offsets count from the signature (0 to 3) and the entry count (4 to 7). The first name's length
// is at 8, its 14 bytes start at 10, the tag is at 24 and the Boolean at 25. "HugeCount" claims
// 0x7FFFFFFF entries and must end as Truncated. "TooDeep" replaces the bytes altogether. A change
// to the layout or to the first key of EveryType moves these offsets.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedBag,
    ::testing::Values(
        Damage{"Magic", [](ByteArray& b) { b[0] = 'X'; }, base::Refusal::NotThisFormat},
        Damage{"Truncated", [](ByteArray& b) { b.resize(b.size() - 3); }, base::Refusal::Truncated},
        Damage{"Trailing", [](ByteArray& b) { b.push_back(0); }, base::Refusal::Malformed},
        Damage{"HugeCount", [](ByteArray& b) { b[4] = 0xFF, b[5] = 0xFF, b[6] = 0xFF, b[7] = 0x7F; },
               base::Refusal::Truncated},
        // The first entry is "Visible": length 7, 7 units, then its tag.
        Damage{"UnknownTag", [](ByteArray& b) { b[8 + 2 + 14] = 99; }, base::Refusal::Unsupported},
        Damage{"BooleanTwo", [](ByteArray& b) { b[8 + 2 + 14 + 1] = 2; }, base::Refusal::Malformed},
        Damage{"EmptyName", [](ByteArray& b) { b[8] = 0; }, base::Refusal::Malformed},
        Damage{"TooDeep", [](ByteArray& b) { b = Nested(17); }, base::Refusal::TooLarge}),
    [](const auto& info) { return std::string(info.param.name); });

// The outer bag counts as a level: 15 nested bags make sixteen with it. ChildNames gives only the
// direct children, hence a single "a".
TEST(PropertyBag, SixteenLevelsOfChildBagsAreRead) {
    PropertyBag bag;
    bag.SetContents(Nested(15));
    EXPECT_EQ(bag.ChildNames(), (std::vector<std::u16string>{u"a"}));
}

// The fuzz target over its seeds and over random damage of a full bag: never a
// crash, a read outside the bytes or an unbounded allocation.
TEST(PropertyBagFuzz, ReplaysTheSeedsAndRandomDamage) {
    // The seeds are read from the source tree, so the test needs it at run time; a missing
    // directory makes the iterator throw.
    std::filesystem::path seeds = std::filesystem::path(FERLAN_SOURCE_DIR) / "fuzz/seeds/property_bag";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        std::ifstream in(entry.path(), std::ios::binary);
        ByteArray bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++files;
    }
    // Without this an empty seed directory would pass without having tried anything.
    EXPECT_GT(files, 0);
    ByteArray good = EveryType().Contents();
    // The fixed seed gives the same damage in each run, so a failing round can be repeated.
    std::mt19937 random(20261227);
    for (int round = 0; round < 300; ++round) {
        ByteArray b = good;
        // One to four bytes are overwritten. A position may be hit twice, or get the value it
        // already had.
        int hits = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < hits; ++i) {
            b[random() % b.size()] = static_cast<uint8_t>(random());
        }
        // Every third round also cuts the bytes to a random shorter length, possibly to none,
        // after the overwriting, which needs a size above zero for its remainder.
        if (round % 3 == 0) {
            b.resize(random() % b.size());
        }
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }
}

} // namespace
