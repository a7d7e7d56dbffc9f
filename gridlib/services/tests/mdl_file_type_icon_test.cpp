// The named images and the file-type icons: every resource at its fixed size
// and format, one object per slot for the thread's life, distinct switch
// images for cells and buttons, the theme's drop arrow, and the file-type
// table.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/services/mdlFileTypeIcon.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/tests/ServicesTestSupport.h"
#include "platform/base/Text.h"
#include "platform/container/Resources.h"
#include "testing/PixelCompare.h"

namespace tavorin::testing {
namespace {

namespace icons = mdlFileTypeIcon;
using icons::ImageFormat;
using icons::NamedImage;

// Runs once for each entry of the library's own table, so a new named image is checked without a
// new case here.
class NamedResource : public ::testing::TestWithParam<NamedImage> {};

// Reads two bytes with the low one first, the order used in icon files: 0x20, 0x00 gives 32. The
// caller must make sure that at + 1 is still inside the array.
uint32_t U16At(const container::ByteArray& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8);
}

TEST_P(NamedResource, IsInTheLibraryAtItsSizeAndFormat) {
    const NamedImage& n = GetParam();
    std::span<const uint8_t> bytes =
        container::FindResourceBytes(LibraryResourceModule, u"CUSTOM", n.resource);
    // An unknown resource name gives an empty span, and the checks below would read beyond it.
    ASSERT_FALSE(bytes.empty());
    container::ByteArray data(bytes.begin(), bytes.end());
    switch (n.format) {
    case ImageFormat::Icon: {
        c32Icon icon;
        ASSERT_TRUE(icon.LoadFromBytes(data));
        EXPECT_EQ(icon.Count(), 1);
        EXPECT_EQ(icon.Width(0), n.width);
        EXPECT_EQ(icon.Height(0), n.height);
        // The icon file starts with a 6-byte header, and the bit depth stands 6 bytes into the
        // directory entry that follows it, hence offset 12.
        EXPECT_EQ(U16At(data, 6 + 6), static_cast<uint32_t>(n.bitDepth)); // the directory's depth
        container::ByteArray image = icon.ByteData(0);
        // The image begins with a bitmap header: size, width and height take 4 bytes each and the
        // planes 2, which puts the bit depth at 14. Both depths are checked because the directory
        // and the image state it separately.
        EXPECT_EQ(U16At(image, 14), static_cast<uint32_t>(n.bitDepth)); // and the image's
        break;
    }
    case ImageFormat::Jpeg: {
        // The JPEG images are loaded as ordinary pictures, so they must come out as bitmaps and
        // not as icons.
        container::StdPicture p = container::LoadPictureFromBytes(data);
        EXPECT_EQ(p->Type(), container::vbPicTypeBitmap);
        EXPECT_EQ(p->PixelWidth(), n.width);
        EXPECT_EQ(p->PixelHeight(), n.height);
        break;
    }
    case ImageFormat::Png: {
        pixmora::cPixImageEx image(pixmora::eImageVariant::Tavorin);
        // The array type of this image class carries its length beside the data, so the size has
        // to be given explicitly.
        ASSERT_TRUE(image.LoadPicture_Stream(pixmora::ByteArray{data, {static_cast<int32_t>(data.size())}}));
        EXPECT_EQ(image.ImageType(), pixmora::eImageFormat::imgPNG);
        EXPECT_EQ(image.Width(), n.width);
        EXPECT_EQ(image.Height(), n.height);
        EXPECT_NE(image.Alpha(), pixmora::AlphaTypeEnum::AlphaNone); // rounded, on a transparent ground
        break;
    }
    }
}

// The resource name becomes the test name, so it must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Custom, NamedResource,
                         ::testing::ValuesIn(icons::NamedImages().begin(), icons::NamedImages().end()),
                         [](const auto& info) { return base::Utf16ToUtf8(info.param.resource); });

// The two counts work together: if a name stood in the table twice, the set would be smaller than
// the table. Adding or removing an image means changing both numbers.
TEST(NamedImages, FiftyThreeResourcesEachOnce) {
    std::set<std::u16string_view> names;
    for (const NamedImage& n : icons::NamedImages()) {
        names.insert(n.resource);
    }
    EXPECT_EQ(names.size(), 53u);
    EXPECT_EQ(icons::NamedImages().size(), 53u);
}

// --- the accessors ---------------------------------------------------------------------

struct PictureAccessor {
    const char* name;
    // The accessor itself and not its picture, so nothing is loaded while the table of cases is
    // being built and the test can call it twice.
    container::StdPicture (*get)();
    int16_t type;
    int32_t width, height;
};

class PictureSlots : public ::testing::TestWithParam<PictureAccessor> {};

TEST_P(PictureSlots, HoldTheirOwnPictureForGood) {
    const PictureAccessor& a = GetParam();
    container::StdPicture first = a.get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Type(), a.type);
    EXPECT_EQ(first->PixelWidth(), a.width);
    EXPECT_EQ(first->PixelHeight(), a.height);
    // Compares the objects and not their contents. Callers may therefore keep the picture or
    // compare it by identity, and repeated drawing does not load it again.
    EXPECT_EQ(a.get(), first); // the same object on every call
}

constexpr int16_t Ico = container::vbPicTypeIcon;

// The sizes are written out here independently of the library's table, so an accessor tied to the
// wrong resource shows up wherever the sizes or types differ. Images of equal size are told apart
// only as objects, in the test after this one.
INSTANTIATE_TEST_SUITE_P(
    Accessors, PictureSlots,
    ::testing::Values(PictureAccessor{"Plus", icons::PlusPicture, Ico, 12, 12},
                      PictureAccessor{"Minus", icons::MinusPicture, Ico, 12, 12},
                      PictureAccessor{"CollapsedNodes", icons::CollapsedNodesPicture, Ico, 12, 12},
                      PictureAccessor{"ExpandedNodes", icons::ExpandedNodesPicture, Ico, 12, 12},
                      PictureAccessor{"PlusCollapsed", icons::PlusCollapsedPicture, Ico, 12, 12},
                      PictureAccessor{"PlusExpanded", icons::PlusExpandedPicture, Ico, 12, 12},
                      PictureAccessor{"MinusCollapsed", icons::MinusCollapsedPicture, Ico, 12, 12},
                      PictureAccessor{"MinusExpanded", icons::MinusExpandedPicture, Ico, 12, 12},
                      PictureAccessor{"AddSubNodes", icons::AddSubNodesPicture, Ico, 12, 12},
                      PictureAccessor{"SubNodesCollapsed", icons::SubNodesCollapsedPicture, Ico, 12, 12},
                      PictureAccessor{"SubNodesExpanded", icons::SubNodesExpandedPicture, Ico, 12, 12},
                      PictureAccessor{"PlusAddSubNodes", icons::PlusAddSubNodesPicture, Ico, 12, 12},
                      PictureAccessor{"MinusAddSubNodes", icons::MinusAddSubNodesPicture, Ico, 12, 12},
                      PictureAccessor{"Lock", icons::LockPicture, Ico, 8, 10},
                      PictureAccessor{"Excalmatory", icons::ExcalmatoryPicture, Ico, 4, 9},
                      PictureAccessor{"Question", icons::QuestionPicture, Ico, 5, 9},
                      PictureAccessor{"Accept", icons::AcceptPicture, Ico, 9, 8},
                      PictureAccessor{"Check0Enable", icons::Check0EnablePicture, Ico, 14, 14},
                      PictureAccessor{"Check1Enable", icons::Check1EnablePicture, Ico, 14, 14},
                      PictureAccessor{"Check2Enable", icons::Check2EnablePicture, Ico, 14, 14},
                      PictureAccessor{"Check0Disable", icons::Check0DisablePicture, Ico, 14, 14},
                      PictureAccessor{"Check1Disable", icons::Check1DisablePicture, Ico, 14, 14},
                      PictureAccessor{"Check2Disable", icons::Check2DisablePicture, Ico, 14, 14},
                      PictureAccessor{"ArrowDnBlack", icons::ArrowDnBlackPicture, Ico, 5, 3},
                      PictureAccessor{"ArrowDnSilver", icons::ArrowDnSilverPicture, Ico, 5, 3},
                      PictureAccessor{"ArrowDnBlue", icons::ArrowDnBluePicture, Ico, 5, 3},
                      PictureAccessor{"ArrowDnLead", icons::ArrowDnLeadPicture, Ico, 5, 3},
                      PictureAccessor{"ArrowDnOver", icons::ArrowDnOverPicture, Ico, 5, 3},
                      PictureAccessor{"ProgressNormal", icons::ProgressNormalPicture,
                                      container::vbPicTypeBitmap, 90, 8},
                      PictureAccessor{"ProgressAbnormal", icons::ProgressAbnormalPicture,
                                      container::vbPicTypeBitmap, 90, 8},
                      PictureAccessor{"ListDnNormal", icons::ListDnNormalPicture, Ico, 7, 4},
                      PictureAccessor{"ListDnMouseOver", icons::ListDnMouseOverPicture, Ico, 7, 4},
                      PictureAccessor{"ListDnMouseDown", icons::ListDnMouseDownPicture, Ico, 7, 4},
                      PictureAccessor{"SortDown", icons::SortDownPicture, Ico, 7, 5},
                      PictureAccessor{"SortUp", icons::SortUpPicture, Ico, 7, 5},
                      PictureAccessor{"EditNormal", icons::EditNormalPicture, Ico, 16, 16},
                      PictureAccessor{"EditOver", icons::EditOverPicture, Ico, 16, 16},
                      PictureAccessor{"PopDownNormal", icons::PopDownNormalPicture, Ico, 7, 4},
                      PictureAccessor{"PopDownDisable", icons::PopDownDisablePicture, Ico, 7, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NamedImages, EveryPictureSlotHoldsAnObjectOfItsOwn) {
    std::set<container::Picture*> seen;
    for (auto get : {icons::PlusPicture, icons::MinusPicture, icons::ArrowDnBlackPicture,
                     icons::ArrowDnOverPicture, icons::PopDownNormalPicture, icons::PopDownDisablePicture}) {
        // Insertion fails if the address is already in the set, which would mean that two
        // accessors share one slot. Raw pointers are enough because the slots keep the pictures
        // alive.
        EXPECT_TRUE(seen.insert(get().get()).second);
    }
}

// These accessors give icon holders and not pictures, so they are checked through the holder's own
// count and width.
TEST(NamedImages, OptionIconsAreLoadedHoldersKeptForGood) {
    for (auto get : {icons::Option0EnableIcon, icons::Option1EnableIcon, icons::Option0DisableIcon,
                     icons::Option1DisableIcon}) {
        icons::Icon icon = get();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->Count(), 1);
        EXPECT_EQ(icon->Width(0), 14);
        // A second call gives the same holder, as with the pictures.
        EXPECT_EQ(get(), icon);
    }
    EXPECT_NE(icons::Option0EnableIcon(), icons::Option1EnableIcon());
}

TEST(NamedImages, SwitchImagesAreLoadedAtTheirOwnSize) {
    // The switch images are of a third type with its own accessors, so they need a case structure
    // of their own. The expected sizes are 22 by 12 for the larger switches and 18 by 10 for the
    // smaller.
    struct Case {
        icons::Image (*get)();
        int32_t width, height;
    };
    for (Case c :
         {Case{icons::CellSwitchOff12Image, 22, 12}, Case{icons::CellSwitchOn12Image, 22, 12},
          Case{icons::CellSwitchOffDisable12Image, 22, 12}, Case{icons::CellSwitchOnDisable12Image, 22, 12},
          Case{icons::ButtonSwitchOn12Image, 22, 12}, Case{icons::ButtonSwitchOff12Image, 22, 12},
          Case{icons::ButtonSwitchOnRound12Image, 22, 12}, Case{icons::ButtonSwitchOffRound12Image, 22, 12},
          Case{icons::ButtonSwitchOn10Image, 18, 10}, Case{icons::ButtonSwitchOff10Image, 18, 10},
          Case{icons::ButtonSwitchOnRound10Image, 18, 10},
          Case{icons::ButtonSwitchOffRound10Image, 18, 10}}) {
        icons::Image image = c.get();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width(), c.width);
        EXPECT_EQ(image->Height(), c.height);
        // The identity is checked here as well: a repeated call must not decode the image a second
        // time.
        EXPECT_EQ(c.get(), image);
    }
}

TEST(NamedImages, TheCellAndTheButtonSwitchAreTwoObjectsOfOnePicture) {
    icons::Image cell = icons::CellSwitchOn12Image();
    icons::Image button = icons::ButtonSwitchOn12Image();
    ASSERT_TRUE(cell && button);
    // Two separate objects, so a change made to the button's image can't alter how cells are
    // drawn.
    EXPECT_NE(cell, button);
    pixmora::ByteArray a, b;
    ASSERT_TRUE(cell->GetDIBbits(a));
    ASSERT_TRUE(button->GetDIBbits(b));
    // The pixels are equal although the objects differ, so both were loaded from the same picture.
    EXPECT_EQ(a.data, b.data);
    EXPECT_NE(icons::CellSwitchOff12Image(), icons::ButtonSwitchOff12Image());
    // On and off are different pictures.
    pixmora::ByteArray off;
    // Guards the comparison above: if the pixel data came back blank or constant, on and off would
    // be equal as well.
    ASSERT_TRUE(icons::CellSwitchOff12Image()->GetDIBbits(off));
    EXPECT_NE(a.data, off.data);
}

TEST(NamedImages, EachThreadHasSlotsOfItsOwn) {
    container::StdPicture here = icons::PlusPicture();
    // Kept as a bare address and never dereferenced, because the other thread's slots may be gone
    // once that thread has ended.
    container::Picture* there = nullptr;
    OnFreshThread([&] {
        there = icons::PlusPicture().get();
        EXPECT_EQ(icons::PlusPicture().get(), there);
    });
    // The first picture is still held while the other thread loads its own, so the two addresses
    // can't coincide through reuse of freed memory.
    EXPECT_NE(there, here.get());
    // The slots of this thread are unaffected by what the other thread loaded.
    EXPECT_EQ(icons::PlusPicture(), here);
}

struct ThemeCase {
    const char* theme;
    // A function and not a picture, so that the expected arrow is fetched on the thread that runs
    // the test; slots belong to a thread, and a picture from another one would not compare equal.
    container::StdPicture (*expected)();
};

class ThemeArrow : public ::testing::TestWithParam<ThemeCase> {};

TEST_P(ThemeArrow, IsChosenByTheThemeNameInAnyCase) {
    // Identity is compared, so the theme's arrow must be the very object in the named slot and not
    // a copy of it.
    EXPECT_EQ(icons::ArrowDnPictureForTheme(base::Utf8ToUtf16(GetParam().theme)), GetParam().expected());
}

// Two names share the lead arrow, and names without an arrow of their own, the empty one included,
// get the silver one. "LEAD" and "lead" show that case does not matter.
INSTANTIATE_TEST_SUITE_P(Themes, ThemeArrow,
                         ::testing::Values(ThemeCase{"LEAD", icons::ArrowDnLeadPicture},
                                           ThemeCase{"lead", icons::ArrowDnLeadPicture},
                                           ThemeCase{"Sky", icons::ArrowDnLeadPicture},
                                           ThemeCase{"black", icons::ArrowDnBlackPicture},
                                           ThemeCase{"BLUE", icons::ArrowDnBluePicture},
                                           ThemeCase{"DARKBLUE", icons::ArrowDnSilverPicture},
                                           ThemeCase{"ZARAR", icons::ArrowDnSilverPicture},
                                           ThemeCase{"", icons::ArrowDnSilverPicture}),
                         [](const auto& info) {
                             std::string n = info.param.theme;
                             // A test name can't be empty, so the case with the empty theme needs
                             // a substitute.
                             return n.empty() ? std::string("Empty") : n;
                         });

// --- file-type icons ----------------------------------------------------------------------

struct TypeCase {
    // Given without the leading dot, which is the form the lookup expects.
    const char* extension;
    const char* icon;
};

class FileTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(FileTypes, MapTheExtensionToTheLibrarysIcon) {
    EXPECT_EQ(base::Utf16ToUtf8(icons::FileTypeIconName(base::Utf8ToUtf16(GetParam().extension))),
              GetParam().icon);
}

// Matching ignores case. An empty or unknown extension gets the general file icon, and so does
// ".xls", because the dot is not stripped: callers have to pass "xls".
INSTANTIATE_TEST_SUITE_P(
    Table, FileTypes,
    ::testing::Values(TypeCase{"xls", "FILETYPE_SHEET"}, TypeCase{"XLSX", "FILETYPE_SHEET"},
                      TypeCase{"tc", "FILETYPE_PROJECT"}, TypeCase{"Pdf", "FILETYPE_PDF"},
                      TypeCase{"jpg", "FILETYPE_PICTURE"}, TypeCase{"txt", "FILETYPE_TEXT"},
                      TypeCase{"", "FILETYPE_FILE"}, TypeCase{"qqq", "FILETYPE_FILE"},
                      TypeCase{".xls", "FILETYPE_FILE"}),
    [](const auto& info) {
        std::string n = info.param.extension;
        // Test names may not contain a dot, so ".xls" becomes "_xls", which also keeps it apart
        // from the "xls" case.
        for (char& ch : n) {
            if (ch == '.') {
                ch = '_';
            }
        }
        return n.empty() ? std::string("Empty") : n;
    });

TEST(FileTypeIcons, EveryIconOfTheTableIsA16By16IconWithAlpha) {
    for (std::u16string_view name : icons::FileTypeIconNames()) {
        // The loop checks many icons in one test, so the trace adds the icon's name to any
        // failure.
        SCOPED_TRACE(base::Utf16ToUtf8(name));
        // These icons are stored under the resource type "ICON", apart from the named images,
        // which are looked up under "CUSTOM".
        std::span<const uint8_t> bytes = container::FindResourceBytes(LibraryResourceModule, u"ICON", name);
        c32Icon icon;
        // A name in the table with no resource behind it gives empty bytes and fails to load, so
        // this line also proves that each listed icon exists.
        ASSERT_TRUE(icon.LoadFromBytes(container::ByteArray(bytes.begin(), bytes.end())));
        EXPECT_EQ(icon.Width(0), 16);
        EXPECT_EQ(icon.Height(0), 16);
    }
}

TEST(FileTypeIcons, DrawInside16By16AtThePointAndDifferByType) {
    // Two surfaces of the same size, one icon on each at the same point, so any differing pixel
    // comes from the type of file.
    Surface sheet(40, 40), plain(40, 40);
    HDC dc = sheet.Dc();
    icons::DrawFileTypeIcon(dc, 7, 9, u"xls");
    dc = plain.Dc();
    icons::DrawFileTypeIcon(dc, 7, 9, u"");
    int differing = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Drawn at (7, 9), the icon may cover x from 7 to 22 and y from 9 to 24. Beyond that
            // both surfaces must keep their white ground.
            bool inside = x >= 7 && x < 23 && y >= 9 && y < 25;
            if (!inside) {
                EXPECT_EQ(sheet.At(x, y), RGB(255, 255, 255)) << x << "," << y;
                EXPECT_EQ(plain.At(x, y), RGB(255, 255, 255)) << x << "," << y;
            }
            // Counted over the whole surface, but since the outside is white on both, the
            // differences can only come from within the icon.
            differing += sheet.At(x, y) != plain.At(x, y) ? 1 : 0;
        }
    }
    // The pixel at (15, 17), near the icon's middle. Without this check a call that drew nothing
    // would still pass the tests for the untouched surroundings.
    EXPECT_NE(sheet.At(7 + 8, 9 + 8), RGB(255, 255, 255)); // something was drawn
    // More than 10 of the 256 pixels must differ, so a stray pixel or two is not taken for a
    // different icon.
    EXPECT_GT(differing, 10);
}

} // namespace
} // namespace tavorin::testing
