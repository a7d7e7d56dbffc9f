// The image list: positions and Index values through Add, Remove and Item,
// pictures built from icon bytes in memory with the "DEFAULT_ICON" fall-back,
// and the list kept in a control's property bag.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "gridlib/services/Listimages.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "testing/PictureBytes.h"

namespace tavorin::testing {
namespace {

using container::ByteArray;

// An icon file of one size × size image of one colour.
ByteArray IconBytes(int size, uint32_t rgb) {
    // The specification is filled in first and the pixels come from a callback. The callback
    // ignores its coordinates, so the whole square gets one colour, which is enough to tell two
    // icons apart by their bytes.
    picturebytes::IconImage image;
    image.spec.width = size;
    image.spec.height = size;
    image.spec.bpp = 24;
    image.pixel = [rgb](int, int) { return rgb; };
    return picturebytes::MakeIconFile({image});
}

// A list of n entries, each remembered by its object.
std::vector<Listimages::Entry> Fill(Listimages& list, int n) {
    // Add(0) appends, so made[i] is the entry at position i + 1. Tests use this offset when they
    // compare Item(2) with made[1].
    std::vector<Listimages::Entry> made;
    for (int i = 0; i < n; ++i) {
        made.push_back(list.Add(0));
    }
    return made;
}

// Collects the stored Index values in list order. They need not equal the positions: after a
// Remove the list has gaps, so this result shows numbering that Item alone would not.
std::vector<int32_t> Indexes(const Listimages& list) {
    std::vector<int32_t> out;
    for (const Listimages::Entry& e : list) {
        out.push_back(e->Index());
    }
    return out;
}

// One call of Add on a list of before_count entries. The argument before is a position counted
// from 1, while zero or a negative value appends. With three entries, a before of 2 puts the new
// entry at position 2 and gives four entries numbered 1 to 4.
struct AddCase {
    const char* label;
    int before_count;
    int32_t before;
    int32_t new_position; // where the new entry stands
    std::vector<int32_t> indexes;
};

class ListimagesAdd : public ::testing::TestWithParam<AddCase> {};

// Three things must agree after Add: the object found at the expected position, the Index that
// object carries, and the numbering of the whole list. A right position with stale numbers behind
// it would pass the first two and fail the third.
TEST_P(ListimagesAdd, PutsTheEntryInPlaceAndNumbersTheList) {
    const AddCase& c = GetParam();
    Listimages list;
    Fill(list, c.before_count);
    Listimages::Entry added = list.Add(c.before);
    EXPECT_EQ(list.Item(c.new_position), added);
    EXPECT_EQ(added->Index(), c.new_position);
    EXPECT_EQ(Indexes(list), c.indexes);
}

// An empty list accepts a position beyond its end: 3 on no entries gives position 1. A list that
// already has entries refuses such a position, which AddBeyondTheEndFailsAndAddsNothing checks.
INSTANTIATE_TEST_SUITE_P(Cases, ListimagesAdd,
                         ::testing::Values(AddCase{"ZeroOnEmpty", 0, 0, 1, {1}},
                                           AddCase{"BeyondTheEndOfAnEmptyList", 0, 3, 1, {1}},
                                           AddCase{"NegativeAppends", 3, -1, 4, {1, 2, 3, 4}},
                                           AddCase{"BeforeTheSecond", 3, 2, 2, {1, 2, 3, 4}},
                                           AddCase{"BeforeTheFirst", 2, 1, 1, {1, 2, 3}},
                                           AddCase{"BeforeTheLast", 3, 3, 3, {1, 2, 3, 4}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Listimages, InsertingMovesTheFollowingEntriesOnePlaceAndRenumbersThem) {
    Listimages list;
    // The objects are kept from before the insertion, so the test can follow each one to its new
    // place. The entry at 1 stays, 2 becomes 3 and 3 becomes 4, both in the list and in the Index
    // the object holds.
    std::vector<Listimages::Entry> old = Fill(list, 3);
    list.Add(2);
    EXPECT_EQ(list.Item(1), old[0]);
    EXPECT_EQ(list.Item(3), old[1]);
    EXPECT_EQ(list.Item(4), old[2]);
    EXPECT_EQ(old[1]->Index(), 3);
    EXPECT_EQ(old[2]->Index(), 4);
}

TEST(Listimages, AddBeyondTheEndFailsAndAddsNothing) {
    Listimages list;
    Fill(list, 3);
    try {
        list.Add(5);
        // FAIL records the failure and leaves the test body, so a missing error can't run on to
        // the count check and look like a success.
        FAIL() << "no error";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), base::Err::InvalidProcedureCall);
    }
    // The count shows that the position is refused before the list changes, with no half-added
    // entry left behind.
    EXPECT_EQ(list.Count(), 3);
}

// Remove does not renumber, unlike Add. Taking position 2 out of four leaves 1, 3, 4, so the entry
// now at position 2 still has Index 3, and Index must not be used as a position after a removal.
TEST(Listimages, RemoveKeepsTheOtherIndexValues) {
    Listimages list;
    Fill(list, 4);
    list.Remove(2);
    EXPECT_EQ(Indexes(list), (std::vector<int32_t>{1, 3, 4}));
}

TEST(Listimages, RemoveOfAMissingPositionFailsAndChangesNothing) {
    Listimages list;
    Fill(list, 2);
    // With two entries the valid positions are 1 and 2, so 0 and 3 are the nearest values outside
    // on each side.
    for (const container::Variant& bad : {container::Variant(int32_t{0}), container::Variant(int32_t{3})}) {
        try {
            list.Remove(bad);
            FAIL() << "no error";
        } catch (const base::ErrorInfo& e) {
            EXPECT_EQ(e.Number(), base::Err::SubscriptOutOfRange);
        }
    }
    // Text is looked up as a key, and no entry has one. Only the type of the error is checked
    // here, not its number.
    EXPECT_THROW(list.Remove(u"key"), base::ErrorInfo);
    EXPECT_EQ(list.Count(), 2);
}

// Item reports a failed lookup by a null entry where Remove throws, so callers have to test the
// result before they use it.
TEST(Listimages, ItemAnswersEveryFailureWithNoEntry) {
    Listimages list;
    std::vector<Listimages::Entry> made = Fill(list, 3);
    EXPECT_EQ(list.Item(9), nullptr);
    EXPECT_EQ(list.Item(0), nullptr);
    EXPECT_EQ(list.Item(u"2"), nullptr); // text would be a key; the list has none
    EXPECT_EQ(list.Item(container::Variant()), nullptr);
    // A floating-point number counts as a position too: 2.0 finds the second entry, made[1].
    EXPECT_EQ(list.Item(2.0), made[1]);
}

TEST(Listimages, ClearEmptiesTheList) {
    Listimages list;
    Fill(list, 3);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    // Numbering starts again at 1 after Clear; nothing of the three former entries is carried
    // over.
    EXPECT_EQ(list.Add(0)->Index(), 1);
}

TEST(Listimage, IconBytesBuildAnIconPicture) {
    ByteArray bytes = IconBytes(16, 0x2040C0);
    Listimage entry;
    entry.SetIconBytesAndPicture(bytes);
    // The later checks dereference the picture, so the test has to stop here if there is none.
    ASSERT_TRUE(entry.Picture);
    EXPECT_EQ(entry.Picture->Type(), container::vbPicTypeIcon);
    EXPECT_EQ(entry.Picture->PixelWidth(), 16);
    // The entry keeps the source bytes unchanged beside the picture, which lets the icon be stored
    // again without encoding the picture.
    EXPECT_EQ(entry.IconBytes(), bytes);
}

TEST(Listimage, BytesThatAreNoPictureGiveTheDefaultIconAndAreKept) {
    const ByteArray junk{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'c', 'o', 'n'};
    // Empty input takes the same path as junk: both end with the fall-back icon, recognised here
    // by its 11 by 11 size, and neither raises an error.
    for (const ByteArray& bytes : {junk, ByteArray{}}) {
        Listimage entry;
        entry.SetIconBytesAndPicture(bytes);
        ASSERT_TRUE(entry.Picture);
        EXPECT_EQ(entry.Picture->Type(), container::vbPicTypeIcon);
        EXPECT_EQ(entry.Picture->PixelWidth(), 11);
        EXPECT_EQ(entry.Picture->PixelHeight(), 11);
        // GetIconBytes hands the bytes back through its argument. They are the rejected input and
        // not the bytes of the fall-back icon, so a save does not swap the user's data for the
        // default.
        ByteArray back;
        entry.GetIconBytes(back);
        EXPECT_EQ(back, bytes);
    }
}

// Pictures are built in memory: a file of the name the old way used, left in
// the temporary folder by someone else, is neither replaced nor removed.
TEST(Listimage, BuildingAPictureLeavesTheTemporaryFolderAlone) {
    std::filesystem::path leftover = base::SystemTempFolder() / "ultotmpicon.tmp";
    // Remembered so that the end of the test removes the file only if the test made it. A file
    // that was already there belongs to someone else.
    bool existed = std::filesystem::exists(leftover);
    if (!existed) {
        std::ofstream(leftover) << "someone else's";
    }
    // Taken after the file is sure to exist and before a picture is built, so any later rewrite
    // would show as a changed time.
    auto before = std::filesystem::last_write_time(leftover);
    Listimage entry;
    entry.SetIconBytesAndPicture(IconBytes(16, 0xFF0000));
    // The second call covers the fall-back path, which must leave the folder alone just as the
    // normal path does.
    entry.SetIconBytesAndPicture({1, 2, 3});
    EXPECT_TRUE(std::filesystem::exists(leftover));
    EXPECT_EQ(std::filesystem::last_write_time(leftover), before);
    if (!existed) {
        std::filesystem::remove(leftover);
    }
}

TEST(Listimage, LoadIconBytesFromFileTakesTheWholeFileAndBuildsNoPicture) {
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("listimage_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ByteArray bytes = IconBytes(16, 0x00FF00);
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete before it is loaded. Binary mode keeps the bytes from being translated.
    std::ofstream(dir / "a.ico", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream(dir / "empty.ico").close();

    Listimage entry;
    entry.LoadIconBytesFromFile(base::FromPath(dir / "a.ico"));
    EXPECT_EQ(entry.IconBytes(), bytes);
    EXPECT_FALSE(entry.Picture);
    // An empty file is no error. It replaces the bytes of the earlier load with none, and the same
    // entry is reused to show that.
    entry.LoadIconBytesFromFile(base::FromPath(dir / "empty.ico"));
    EXPECT_TRUE(entry.IconBytes().empty());
    try {
        entry.LoadIconBytesFromFile(base::FromPath(dir / "missing.ico"));
        FAIL() << "no error";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), base::Err::FileNotFound);
    }
    std::filesystem::remove_all(dir);
}

TEST(ListimagesInABag, TwoIconsGoThroughTheStoredFormAndComeBack) {
    Listimages list;
    std::vector<ByteArray> icons{IconBytes(16, 0xFF0000), IconBytes(32, 0x0000FF)};
    for (const ByteArray& b : icons) {
        list.Add(0)->SetIconBytesAndPicture(b);
    }
    container::PropertyBag bag;
    WriteListimages(bag, list, 2);
    // The keys come back in the order of writing: the count first, then one picture for each
    // entry, numbered from 1.
    EXPECT_EQ(bag.Keys(),
              (std::vector<std::u16string>{u"ListimagesCount", u"ListimagePicture1", u"ListimagePicture2"}));

    container::PropertyBag stored;
    // The second bag is filled from the serialised contents of the first, so the icons really pass
    // through the stored form and are not just handed over in memory.
    stored.SetContents(bag.Contents());
    Listimages read;
    EXPECT_EQ(ReadListimages(stored, read), 2);
    // Item would answer null for a missing entry, and the loop below dereferences what it gets.
    ASSERT_EQ(read.Count(), 2);
    for (int32_t i = 1; i <= 2; ++i) {
        Listimages::Entry e = read.Item(i);
        EXPECT_EQ(e->Index(), i);
        // Positions count from 1 and the vector from 0, so entry 1 is compared with icons[0].
        EXPECT_EQ(e->IconBytes(), icons[static_cast<std::size_t>(i - 1)]);
        ASSERT_TRUE(e->Picture);
        EXPECT_EQ(e->Picture->Type(), container::vbPicTypeIcon);
    }
    EXPECT_EQ(read.Item(2)->Picture->PixelWidth(), 32);
}

TEST(ListimagesInABag, AnEmptyListWritesNoCountAndReadsNothing) {
    container::PropertyBag bag;
    WriteListimages(bag, Listimages{}, 0);
    EXPECT_EQ(bag.Count(), 0u);
    Listimages read;
    // A bag without a count reads as zero entries, so a control saved with an empty list loads
    // without an error.
    EXPECT_EQ(ReadListimages(bag, read), 0);
    EXPECT_EQ(read.Count(), 0);
}

TEST(ListimagesInABag, ACountAboveTheEntriesWritesOnlyThoseThatExist) {
    Listimages list;
    list.Add(0)->SetIconBytes(IconBytes(16, 0x123456));
    container::PropertyBag bag;
    // Three are asked for and one exists, so the recorded count is 1. Writing 3 would make a later
    // read look for pictures that were never stored.
    WriteListimages(bag, list, 3);
    EXPECT_EQ(bag.ReadProperty(u"ListimagesCount", int32_t{0}), 1);
    EXPECT_FALSE(bag.Contains(u"ListimagePicture2"));
}

TEST(ListimagesInABag, AHugeCountInADamagedBagMakesNoEndlessList) {
    container::PropertyBag bag;
    // The count claims two thousand million entries while only one picture is stored. The reader
    // must be bounded by the pictures it finds and not by the number.
    bag.WriteProperty(u"ListimagesCount", container::Variant(int32_t{2000000000}));
    bag.WriteProperty(u"ListimagePicture1", container::Variant(IconBytes(16, 0xFF00FF)));
    Listimages read;
    int32_t recorded = ReadListimages(bag, read);
    EXPECT_LE(read.Count(), 2);
    // The return value is the number of entries really read, not the damaged count, so a caller
    // that keeps it stays in step with the list.
    EXPECT_EQ(recorded, read.Count());
    EXPECT_EQ(read.Item(1)->Picture->PixelWidth(), 16);

    container::PropertyBag negative;
    negative.WriteProperty(u"ListimagesCount", container::Variant(int32_t{-4}));
    // A negative count is treated as none.
    EXPECT_EQ(ReadListimages(negative, read), 0);
}

} // namespace
} // namespace tavorin::testing
