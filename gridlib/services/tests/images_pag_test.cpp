// The icon property pages: the strip's selection and scroll arithmetic, adding
// and inserting from icon files through the file dialog, deleting (also with
// a selection left over from another control), and applying the copy.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "gridlib/services/ImagesPag.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/container/PictureBox.h"
#include "platform/display/Headless.h"
#include "testing/FakeContainer.h"
#include "testing/PictureBytes.h"
#include "testing/PixelCompare.h"
#include "testing/UiDriver.h"

namespace tavorin::testing {
namespace {

using container::ByteArray;

// Builds a one-image 16 × 16 icon file in a single colour. The colour is 0xRRGGBB, with red in the
// high byte, unlike a COLORREF: 0x204060 is drawn as RGB(0x20, 0x40, 0x60). Equal colours give
// equal bytes, which lets a test build the expected bytes again.
ByteArray IconBytes(uint32_t rgb) {
    picturebytes::IconImage image;
    image.spec.width = 16;
    image.spec.height = 16;
    image.spec.bpp = 24;
    image.pixel = [rgb](int, int) { return rgb; };
    return picturebytes::MakeIconFile({image});
}

// A control with an image list, as the tree-grid and the pad frame keep one.
class IconOwner : public container::UserControl, public ListimagesOwner {
public:
    Listimages list;
    // Logs both interface calls in order, with the count at that moment, so a test can see what
    // the page did first.
    std::vector<std::string> calls;

    // Hands out the control's own list by reference, so what the page writes on Apply lands in it.
    // The logged count is the one before that write.
    Listimages& ControlListimages() override {
        calls.push_back("list " + std::to_string(list.Count()));
        return list;
    }
    // Logs the count and reports the property change but leaves the list's size alone; filling the
    // list is left to the page.
    void SetListimagesCount(int32_t count) override {
        calls.push_back("count " + std::to_string(count));
        PropertyChanged(u"ListimagesCount");
    }
    // Icon i gets the colour 0x102030 × i, so a pixel tells which icon is drawn: icon 2 is
    // 0x204060. From icon 6 on the low byte carries into the next one (0x60C120), so the three
    // parts no longer scale separately.
    void Fill(int n) {
        for (int i = 0; i < n; ++i) {
            list.Add(0)->SetIconBytesAndPicture(IconBytes(0x102030u * static_cast<uint32_t>(i + 1)));
        }
    }
};

// Fixture that plays the user: it opens a page in its dialog for a control in the host, and
// answers file dialogs with files from its own folder.
class IconPage : public ::testing::Test {
protected:
    void SetUp() override {
        host->SetUserMode(false);
        host->Show();
        // The process id keeps test processes running side by side out of each other's folder,
        // which TearDown deletes.
        folder = std::filesystem::temp_directory_path() / ("iconpage_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The dialog goes before the host because it was given plain pointers to controls that the
        // host owns. The pump then handles messages still waiting before the files are removed.
        Close();
        if (host->Loaded()) {
            host->Unload();
        }
        host.reset();
        headless.Pump();
        std::filesystem::remove_all(folder);
    }

    // The control belongs to the host, so the reference holds until TearDown drops the host.
    IconOwner& Owner(const char16_t* name, int icons) {
        IconOwner& o = host->Controls().Add<IconOwner>(name, {0, 0, 600, 300});
        o.Fill(icons);
        return o;
    }
    // Does nothing when no dialog is open, so Open and TearDown can both call it without asking
    // first.
    void Close() {
        if (dialog) {
            dialog->Unload();
            dialog.reset();
        }
    }
    // The page in its dialog for the control (not shown modally: the test is the user).
    template <class Page = ImagesPag>
    Page& Open(IconOwner& owner) {
        // One dialog is open at a time. The dialog keeps the page alive, so a page reference from
        // an earlier Open must not be used after this call.
        Close();
        auto page = std::make_shared<Page>();
        dialog = std::make_shared<container::PropertyPageDialog>(
            std::vector<std::shared_ptr<container::PropertyPage>>{page},
            std::vector<container::Control*>{&owner});
        dialog->Show();
        headless.Pump();
        return *page;
    }
    std::u16string File(const std::string& name, const ByteArray& bytes) {
        std::filesystem::path p = folder / name;
        // The stream is a temporary: it closes at the end of this statement, so the file is
        // complete before its path is handed out. A file of the same name is overwritten.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return base::FromPath(p);
    }
    // Adds `n` icons through the dialog.
    void AddIcons(IconPropertyPage& page, int n) {
        std::u16string icon = File("add.ico", IconBytes(0x00AA00));
        for (int i = 0; i < n; ++i) {
            // The answer must be given before the click, since the file dialog opens and returns
            // within ClickAdd; one answer serves one click.
            ui.AnswerFileDialog(icon);
            page.ClickAdd();
        }
    }

    // Members are destroyed in reverse order, so the headless display, declared first, outlives
    // the host and the dialog, and the dialog goes before the host.
    display::Headless headless;
    std::shared_ptr<testsupport::FakeContainer> host = std::make_shared<testsupport::FakeContainer>();
    std::shared_ptr<container::PropertyPageDialog> dialog;
    testsupport::UiDriver ui;
    std::filesystem::path folder;
};

// The point is in pixels of the strip, and scroll counts the icons moved out on the left. The
// selection counts from 1; 0 with an empty text means nothing is selected.
struct PressCase {
    const char* label;
    int icons;
    int scroll;
    float x, y;
    int32_t selected;
    const char16_t* indexText;
};

class StripPress : public IconPage, public ::testing::WithParamInterface<PressCase> {};

TEST_P(StripPress, SelectsTheCellUnderThePointOrNothing) {
    const PressCase& c = GetParam();
    IconPropertyPage& page = Open(Owner(u"grid", c.icons));
    page.SetScrollValue(c.scroll);
    page.PressStrip(8, 8); // something selected first, where there is anything
    page.PressStrip(c.x, c.y);
    EXPECT_EQ(page.CurrentIndex(), c.selected);
    EXPECT_EQ(page.IndexText(), c.indexText);
}

// A cell is 26 pixels wide, so the index is scroll + x / 26 + 1 in whole numbers. With scroll 3, x
// = 30 gives 3 + 1 + 1 = 5; with scroll 2, x = 443 gives 2 + 17 + 1 = 20. With four icons x = 110
// would give 5, which does not exist, so nothing is selected. Downwards, y = 26 still hits a cell
// and 27 does not.
INSTANTIATE_TEST_SUITE_P(Presses, StripPress,
                         ::testing::Values(PressCase{"SecondCellScrolledBy3", 25, 3, 30, 10, 5, u"5"},
                                           PressCase{"BelowTheCells", 25, 3, 30, 27, 0, u""},
                                           PressCase{"RightOfTheLastOfFour", 4, 0, 110, 10, 0, u""},
                                           PressCase{"TheLastOfFour", 4, 0, 103, 26, 4, u"4"},
                                           PressCase{"FirstCellScrolledBy2", 20, 2, 0, 0, 3, u"3"},
                                           PressCase{"LastShownCell", 20, 2, 17 * 26 + 1, 5, 20, u"20"},
                                           PressCase{"AnEmptyList", 0, 0, 10, 10, 0, u""}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(IconPage, TheScrollBarServesFromTheNineteenthIcon) {
    IconPropertyPage& eighteen = Open(Owner(u"a", 18));
    EXPECT_FALSE(eighteen.ScrollEnabled());
    EXPECT_EQ(eighteen.ScrollMax(), 0);
    EXPECT_EQ(eighteen.CountText(), u"18");
    // Opening the second page closes the first, so the checks on the page with eighteen icons have
    // to come before this line.
    IconPropertyPage& nineteen = Open(Owner(u"b", 19));
    EXPECT_TRUE(nineteen.ScrollEnabled());
    // The strip shows 18 icons, so the largest scroll value is the count less 18: 19 - 18 = 1.
    EXPECT_EQ(nineteen.ScrollMax(), 1);
}

TEST_F(IconPage, AddingTheTwentyFifthIconScrollsToIt) {
    IconOwner& grid = Owner(u"grid", 24);
    IconPropertyPage& page = Open(grid);
    EXPECT_EQ(page.ScrollValue(), 0);
    ByteArray bytes = IconBytes(0x0000FF);
    std::u16string file = File("new.ico", bytes);
    ui.AnswerFileDialog(file);
    page.ClickAdd();
    ASSERT_EQ(page.PageImages().Count(), 25);
    EXPECT_EQ(page.CurrentIndex(), 25);
    EXPECT_EQ(page.ScrollValue(), 7); // icons 8 to 25 are shown
    // The entry keeps the file's bytes unchanged beside the picture made from them.
    EXPECT_EQ(page.PageImages().Item(25)->IconBytes(), bytes);
    EXPECT_EQ(page.PageImages().Item(25)->Picture->Type(), container::vbPicTypeIcon);
    EXPECT_TRUE(page.Changed());
    EXPECT_EQ(page.LastFolder(), base::FromPath(folder) + u"/"); // the dialog keeps the path to its last "/"
    // The dialog as it was asked for.
    ASSERT_EQ(ui.FileDialogs().size(), 1u);
    EXPECT_EQ(ui.FileDialogs()[0].options.Title, u"添加图标");
    EXPECT_EQ(ui.FileDialogs()[0].options.Filter, u"图标文件(*.ico)|*.ico");
    EXPECT_EQ(grid.list.Count(), 24); // the control's list waits for Apply
}

TEST_F(IconPage, InsertPutsTheNewIconAtTheSelectedPlace) {
    IconPropertyPage& page = Open(Owner(u"grid", 4));
    Listimages::Entry third = page.PageImages().Item(3);
    // x = 2 × 26 + 3 = 55 falls in the third cell.
    page.PressStrip(2 * 26 + 3, 3);
    ASSERT_EQ(page.CurrentIndex(), 3);
    ui.AnswerFileDialog(File("ins.ico", IconBytes(0xFF0000)));
    page.ClickInsert();
    ASSERT_EQ(page.PageImages().Count(), 5);
    EXPECT_EQ(page.CurrentIndex(), 3);
    // The selection stays at 3, which is now the new icon, while the former third entry moves to
    // 4. Its index, read through the handle taken earlier, shows that the entry itself was
    // renumbered and not replaced.
    EXPECT_EQ(page.PageImages().Item(4), third);
    EXPECT_EQ(third->Index(), 4);
    EXPECT_EQ(ui.FileDialogs()[0].options.Title, u"插入图标");
}

TEST_F(IconPage, AFileThatIsNoIconIsRefusedWithTheMessage) {
    IconPropertyPage& page = Open(Owner(u"grid", 2));
    picturebytes::DibSpec spec;
    spec.width = 4;
    spec.height = 4;
    // The name ends in .ico but the content is a bitmap, so the refusal must come from reading the
    // bytes and not from the extension.
    ui.AnswerFileDialog(File("bitmap.ico", picturebytes::MakeBmp(spec, [](int, int) { return 0x808080u; })));
    page.ClickAdd();
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text, u"不支持的图标格式或图标文件！");
    EXPECT_EQ(ui.MessageBoxes()[0].caption, u"添加图标…");
    // The mask cuts the icon bits out of the type, so the check does not depend on the buttons.
    EXPECT_EQ(ui.MessageBoxes()[0].type & MB_ICONMASK, MB_ICONINFORMATION);
    EXPECT_EQ(page.PageImages().Count(), 2);
    EXPECT_FALSE(page.Changed());
}

TEST_F(IconPage, CancellingTheDialogAddsNothing) {
    IconPropertyPage& page = Open(Owner(u"grid", 2));
    ui.CancelFileDialog();
    page.ClickInsert();
    EXPECT_EQ(page.PageImages().Count(), 2);
    EXPECT_FALSE(page.Changed());
    EXPECT_TRUE(ui.MessageBoxes().empty());
}

TEST_F(IconPage, DeleteRemovesTheSelectedIconAndRenumbers) {
    IconPropertyPage& page = Open(Owner(u"grid", 4));
    Listimages::Entry former3 = page.PageImages().Item(3);
    page.PressStrip(26 + 1, 1);
    page.ClickDelete();
    ASSERT_EQ(page.PageImages().Count(), 3);
    // The selection keeps its number after the delete and so moves on to the former third icon.
    EXPECT_EQ(page.CurrentIndex(), 2);
    EXPECT_EQ(page.PageImages().Item(2), former3);
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(page.PageImages().Item(i)->Index(), i);
    }
    EXPECT_TRUE(page.Changed());
}

TEST_F(IconPage, DeleteWithoutASelectionRemovesTheLastAndTheLastClearsIt) {
    IconPropertyPage& page = Open(Owner(u"grid", 3));
    Listimages::Entry first = page.PageImages().Item(1);
    // Nothing has been pressed since the page opened, so the last icon goes, and the first keeps
    // its place.
    page.ClickDelete();
    EXPECT_EQ(page.PageImages().Count(), 2);
    EXPECT_EQ(page.PageImages().Item(1), first);
    page.PressStrip(26 + 1, 1); // the last one, 2
    page.ClickDelete();
    EXPECT_EQ(page.PageImages().Count(), 1);
    // Icon 2 was the last, so no icon takes over its number and the selection falls back to 0.
    EXPECT_EQ(page.CurrentIndex(), 0);
    page.PressStrip(1, 1);
    page.ClickDelete();
    EXPECT_EQ(page.PageImages().Count(), 0);
    EXPECT_EQ(page.CurrentIndex(), 0);
    page.ClickDelete(); // an empty list: nothing happens
    EXPECT_EQ(page.CountText(), u"0");
}

// A selection made on one control's list must not delete from the next one's.
TEST_F(IconPage, ASelectionLeftFromAnotherControlIsDropped) {
    IconOwner& big = Owner(u"big", 5);
    IconOwner& small = Owner(u"small", 2);
    IconPropertyPage& page = Open(big);
    page.PressStrip(4 * 26 + 1, 1);
    ASSERT_EQ(page.CurrentIndex(), 5);
    // Index 5 from the first control lies beyond the two icons of this one, so the page must clear
    // it on the change of controls.
    page.SetSelectedControls({&small});
    EXPECT_EQ(page.CurrentIndex(), 0);
    EXPECT_EQ(page.IndexText(), u"");
    Listimages::Entry first = page.PageImages().Item(1);
    // With the selection gone this takes the last icon, the second, and the first one stays.
    page.ClickDelete();
    ASSERT_EQ(page.PageImages().Count(), 1);
    EXPECT_EQ(page.PageImages().Item(1), first);
}

TEST_F(IconPage, ApplyWritesTheCountAndThenTheEntriesSharingThePictures) {
    IconOwner& grid = Owner(u"grid", 2);
    IconPropertyPage& page = Open(grid);
    AddIcons(page, 1);
    container::StdPicture added = page.PageImages().Item(3)->Picture;
    // Opening the page has already read the control's list, so the log is emptied to leave just
    // the calls made by Apply.
    grid.calls.clear();
    host->ClearChangedProperties();
    ASSERT_TRUE(dialog->CanApply());
    dialog->ClickApply();
    // The count is set while the control's list still holds 2 entries; the page fetches the list
    // after that and fills it up to 3.
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"count 3", "list 2"}));
    ASSERT_EQ(grid.list.Count(), 3);
    EXPECT_EQ(grid.list.Item(3)->Picture, added);
    EXPECT_EQ(grid.list.Item(3)->IconBytes(), IconBytes(0x00AA00));
    EXPECT_EQ(grid.list.Item(3)->Index(), 3);
    EXPECT_EQ(host->ChangedProperties(), (std::vector<std::u16string>{u"grid.ListimagesCount"}));
    // Changes after Apply stay on the page until the next one.
    page.ClickDelete();
    dialog->ClickCancel();
    // The delete after Apply touched the page's copy alone, and Cancel drops that copy, so the
    // control keeps its three icons.
    EXPECT_EQ(grid.list.Count(), 3);
}

TEST_F(IconPage, APressOnTheStripSelectsAndDrawsTheCellRaised) {
    IconPropertyPage& page = Open(Owner(u"grid", 3));
    HWND strip = page.Strip().hWnd();
    // This click goes through the window's mouse messages, unlike PressStrip, so it also covers
    // the way from the window to the selection.
    headless.Click(strip, 26 + 10, 10);
    headless.Pump();
    EXPECT_EQ(page.CurrentIndex(), 2);
    EXPECT_EQ(page.IndexText(), u"2");
    // The icon of entry 2 at (26 + 5, 5); the raised face around it; nothing raised at cell 1.
    EXPECT_EQ(testsupport::ColorText(headless.PixelAt(strip, 26 + 12, 12)),
              testsupport::ColorText(RGB(0x20, 0x40, 0x60)));
    // The 16 × 16 icon covers rows 5 to 20, so row 23 lies below it but still inside the cell,
    // where the raised face shows.
    EXPECT_EQ(testsupport::ColorText(headless.PixelAt(strip, 26 + 2, 23)),
              testsupport::ColorText(GetSysColor(COLOR_BTNFACE)));
    EXPECT_NE(headless.PixelAt(strip, 26 + 26, 13), RGB(255, 255, 255)); // the dark edge
    EXPECT_EQ(headless.PixelAt(strip, 2, 23), RGB(255, 255, 255));       // cell 1 is not raised
}

TEST_F(IconPage, TheScrollBarsArrowMovesTheStripByOneIcon) {
    IconPropertyPage& page = Open(Owner(u"grid", 20));
    HWND strip = page.Strip().hWnd();
    HWND bar = page.Strip().Controls().Find(u"hS")->hWnd();
    RECT r;
    GetClientRect(bar, &r);
    // A point 4 pixels from the bar's end falls on its arrow. Twenty icons allow scroll values 0
    // to 2, so there is room for one step.
    headless.Click(bar, r.right - 4, r.bottom / 2);
    headless.Pump();
    EXPECT_EQ(page.ScrollValue(), 1);
    // The first cell now shows icon 2 (0x204060).
    EXPECT_EQ(testsupport::ColorText(headless.PixelAt(strip, 12, 12)),
              testsupport::ColorText(RGB(0x20, 0x40, 0x60)));
    headless.Click(bar, 4, r.bottom / 2);
    headless.Pump();
    EXPECT_EQ(page.ScrollValue(), 0);
}

TEST_F(IconPage, ThePadsPageHasItsCaptionPlacesAndFilter) {
    PadImages& pad = Open<PadImages>(Owner(u"pad", 1));
    EXPECT_EQ(pad.Caption(), u"图标");
    EXPECT_DOUBLE_EQ(pad.Width(), 8052);
    EXPECT_DOUBLE_EQ(pad.Height(), 3156);
    container::Control* add = pad.Controls().Find(u"cmdAdd");
    ASSERT_TRUE(add);
    EXPECT_DOUBLE_EQ(add->Left(), 480);
    EXPECT_DOUBLE_EQ(add->Top(), 1860);
    std::u16string icon = File("p.ico", IconBytes(0x123456));
    ui.AnswerFileDialog(icon);
    pad.ClickAdd();
    ui.AnswerFileDialog(icon);
    pad.ClickInsert();
    ASSERT_EQ(ui.FileDialogs().size(), 2u);
    // The pad page asks with a shorter filter text for adding than for inserting, so the two
    // dialogs are checked separately.
    EXPECT_EQ(ui.FileDialogs()[0].options.Filter, u"图标(*.ico)|*.ico");
    EXPECT_EQ(ui.FileDialogs()[1].options.Filter, u"图标文件(*.ico)|*.ico");
    EXPECT_EQ(pad.PageImages().Count(), 3);

    // This closes the pad's page, so its reference is not used from here on. The grid's page
    // differs in its caption and in the place of the add button, 420 against 480.
    ImagesPag& grid = Open(Owner(u"grid", 0));
    EXPECT_EQ(grid.Caption(), u"节点图标");
    EXPECT_DOUBLE_EQ(grid.Controls().Find(u"cmdAdd")->Left(), 420);
}

} // namespace
} // namespace tavorin::testing
