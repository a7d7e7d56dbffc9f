// The frame as a component: its bag (a new control saved and read back, a
// damaged bag, the font), the icon page applied to it, the minimum size, the
// parent-window hook, late-bound members and events, and the paint-failure box.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "gridlib/Tavorin.h"
#include "gridlib/pad/tests/PadTestSupport.h"
#include "gridlib/services/ImagesPag.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/container/Dispatch.h"
#include "platform/container/PropertyPage.h"
#include "platform/container/StdFont.h"
#include "testing/PictureBytes.h"
#include "testing/PixelCompare.h"
#include "testing/UiDriver.h"

namespace tavorin::testing {
namespace {

using Frame = PadTest;

// Builds the bytes of an icon file holding one 16 by 16 image at 24 bits with every pixel set to
// rgb, so two calls with different colours give byte strings that the icon tests can tell apart.
container::ByteArray Icon16(uint32_t rgb) {
    picturebytes::IconImage image;
    image.spec.width = 16;
    image.spec.height = 16;
    image.spec.bpp = 24;
    image.pixel = [rgb](int, int) { return rgb; };
    return picturebytes::MakeIconFile({image});
}

// Defaults have to agree on two paths: a control created without a bag, and one read from a bag
// that lacks the keys. Saving leaves out entries equal to their default, so the stored bag is
// empty and the second control gets its values from the read path alone.
TEST_F(Frame, ANewControlSavedAndReadBackKeepsItsDefaults) {
    UltoPad& p = host->Controls().Add<UltoPad>(u"xPad", {0, 0, 6000, 4500});
    EXPECT_TRUE(p.Enabled());
    EXPECT_TRUE(p.DrawBorder());
    EXPECT_TRUE(p.HandMouseOnActivePad());
    EXPECT_EQ(p.ToolTipsWindowMaxWidth(), 600);
    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"xPad");
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->Keys().empty()) << "every entry equals its default";
    UltoPad& q = host->Controls().Add<UltoPad>(u"xPad2", {0, 0, 6000, 4500}, saved);
    EXPECT_TRUE(q.Enabled());
    EXPECT_TRUE(q.DrawBorder());
    EXPECT_TRUE(q.HandMouseOnActivePad());
    EXPECT_EQ(q.ToolTipsWindowMaxWidth(), 600);
    EXPECT_FALSE(q.HookParentWindow());
}

// Each key falls back by itself: texts that are no number or boolean give 600 and true, while the
// valid false beside them is still read.
TEST_F(Frame, ADamagedBagReadsEachKeysDefaultAndTheFontIsAlwaysTheInterfaceFontAtNinePoints) {
    container::PropertyBag bag;
    bag.WriteProperty(u"ToolTipsWindowMaxWidth", container::Variant(u"wide"));
    bag.WriteProperty(u"DrawBorder", container::Variant(u"perhaps"));
    bag.WriteProperty(u"HandMouseOnActivePad", false);
    // Five keys are written to this bag, so the check below accepts at most 5 list entries against
    // the 1000000 claimed here.
    bag.WriteProperty(u"ListimagesCount", int32_t{1000000}); // no picture follows
    auto font = std::make_shared<container::StdFont>();
    // A font that differs in both name and size shows that the stored one is not applied: the
    // control must still report the interface font at 9 points.
    font->SetName(u"Courier");
    font->SetSize(20);
    bag.WriteProperty(u"Font", container::StdFontPtr(font));
    host->Show();
    UltoPad& p = host->Controls().Add<UltoPad>(u"xPad", {0, 0, 6000, 4500}, &bag);
    EXPECT_EQ(p.ToolTipsWindowMaxWidth(), 600);
    EXPECT_TRUE(p.DrawBorder());
    EXPECT_FALSE(p.HandMouseOnActivePad());
    // A count beyond what the bag holds makes no list without end.
    EXPECT_LE(p.Listimages().Count(), static_cast<int32_t>(bag.Keys().size()));
    ASSERT_TRUE(p.Font());
    EXPECT_EQ(p.Font()->Name(), mdlDeclare::GetUIFontName());
    EXPECT_DOUBLE_EQ(p.Font()->Size(), 9);
}

// Follows one icon from the property page to the frame, from there to the saved bag and into a
// second control, comparing the raw icon bytes at each end.
TEST_F(Frame, TheIconPageChangesTheFramesIconsAndTheBagKeepsThem) {
    host->SetUserMode(false);
    UltoPad& p = host->Controls().Add<UltoPad>(u"xPad", {0, 0, 6000, 4500});
    // The list and its count are set separately here, giving the frame one icon before the page
    // opens; applying the page must then bring both to 2.
    p.Listimages().Add(0)->SetIconBytesAndPicture(Icon16(0x112233));
    p.SetListimagesCount(1);
    testsupport::UiDriver ui;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "pad_page_icon.ico";
    const container::ByteArray added = Icon16(0x00AA00);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(added.data()), static_cast<std::streamsize>(added.size()));
    auto page = std::make_shared<PadImages>();
    auto dialog = std::make_shared<container::PropertyPageDialog>(
        std::vector<std::shared_ptr<container::PropertyPage>>{page}, std::vector<container::Control*>{&p});
    dialog->Show();
    headless.Pump();
    // The answer has to be waiting before ClickAdd, which asks for the file.
    ui.AnswerFileDialog(base::FromPath(file));
    page->ClickAdd();
    dialog->ClickApply();
    dialog->Unload();
    // With the file gone before SaveAll, the bytes saved and read back can only come from the
    // frame itself.
    std::filesystem::remove(file);
    ASSERT_EQ(p.Listimages().Count(), 2);
    EXPECT_EQ(p.ListimagesCount(), 2);
    EXPECT_EQ(p.Listimages().Item(2)->IconBytes(), added);

    host->SaveAll();
    const container::PropertyBag* saved = host->Stored(u"xPad");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->ReadProperty(u"ListimagesCount").ToLong(), 2);
    UltoPad& q = host->Controls().Add<UltoPad>(u"xPad2", {0, 0, 6000, 4500}, saved);
    ASSERT_EQ(q.Listimages().Count(), 2);
    EXPECT_EQ(q.Listimages().Item(1)->IconBytes(), Icon16(0x112233));
    EXPECT_EQ(q.Listimages().Item(2)->IconBytes(), added);
    EXPECT_TRUE(q.Listimages().Item(2)->Picture);
}

// Both sides are asked for at half the minimum: 900 by 600 becomes 1800 by 1200.
TEST_F(Frame, ASmallerControlSpringsBackToItsMinimumSize) {
    UltoPad& p = MakePad();
    p.Move(0, 0, 900, 600);
    headless.Pump();
    EXPECT_DOUBLE_EQ(p.ScaleWidth(), 1800);
    EXPECT_DOUBLE_EQ(p.ScaleHeight(), 1200);
}

TEST_F(Frame, TheParentHookReportsShowWorkAreaAndPrivateMessagesUntilShowIsDropped) {
    container::PropertyBag bag;
    // The option arrives through the bag when the control is created, ahead of host->Show, so the
    // first show is already reported.
    bag.WriteProperty(u"HookParentWindow", true);
    UltoPad& p = host->Controls().Add<UltoPad>(u"xPad", {0, 0, 6000, 4500}, &bag);
    std::vector<std::string> seen;
    p.Events().ParentWindowShow = [&] { seen.push_back("show"); };
    p.Events().ScreenWorkAreaChange = [&] { seen.push_back("workarea"); };
    p.Events().RecieveParentUserMessage = [&](HWND, WPARAM w, LPARAM l) {
        seen.push_back("user " + std::to_string(w) + " " + std::to_string(l));
    };
    host->Show();
    headless.Pump();
    SendMessageW(host->hWnd(), WM_SETTINGCHANGE, SPI_SETWORKAREA, 0);
    // 0x0500 lies in the private message range that starts at WM_USER (0x0400); its two parameters
    // reach the handler unchanged as "user 7 9".
    SendMessageW(host->hWnd(), 0x0500, 7, 9);
    // Drops the show report alone: the second Show below adds nothing to the list, while the later
    // setting change still does.
    p.DeleteParentShowWindowMsg();
    host->Hide();
    host->Show();
    headless.Pump();
    // A setting change with parameter 0 instead of SPI_SETWORKAREA is reported as a work area
    // change too, which makes the second "workarea".
    SendMessageW(host->hWnd(), WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"show", "workarea", "user 7 9", "workarea"}));
}

TEST_F(Frame, WithoutTheOptionOnlyTheControlIsHooked) {
    UltoPad& p = MakePad();
    int shows = 0;
    p.Events().ParentWindowShow = [&] { ++shows; };
    // Hiding and showing again after the handler is connected gives it a show it would count if
    // the parent were hooked.
    host->Hide();
    host->Show();
    headless.Pump();
    EXPECT_EQ(shows, 0);
}

TEST_F(Frame, MembersAndEventsByName) {
    UltoPad& p = MakePad();
    // The third and fourth arguments are the top and bottom margins, read back below as 1650 and
    // 600. The second read spells the name in lower case, so member lookup must ignore case.
    container::CallByName(p, u"SetMargin", container::VbMethod,
                          {int32_t{1}, int32_t{2}, int32_t{1650}, int32_t{600}});
    EXPECT_EQ(p.TopMargin(), 1650);
    EXPECT_EQ(container::CallByName(p, u"bottommargin", container::VbGet).ToLong(), 600);
    // Only the first flag is set, so the close button is the one at index 1.
    container::CallByName(p, u"AddSystemButtons", container::VbMethod, {true, false, false, false});
    EXPECT_EQ(p.CommonButtons().Key(1), u"SystemClose");
    std::vector<int32_t> clicks;
    auto connection = container::ConnectEventByName(
        p, u"CommonButtonClick", [&](std::span<container::Variant> a) { clicks.push_back(a[0].ToLong()); });
    // Calling the typed event directly must also reach the handler connected by name, with the
    // index 1 as its first argument.
    p.Events().CommonButtonClick(1);
    EXPECT_EQ(clicks, std::vector<int32_t>{1});
    const container::DispatchTable* t = p.Members();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->IdOfName(u"PadWidth"), 1);
    EXPECT_EQ(t->IdOfName(u"DeleteParentShowWindowMsg"), 38);
    // Ids are pinned as numbers: 19 invoked as a property get returns the window handle, and the
    // same 19 maps back to hWnd.
    EXPECT_EQ(container::WindowHandleOf(t->Invoke(p, 19, container::VbGet, {})), p.hWnd());
    EXPECT_EQ(t->NameOfId(19), u"hWnd");
    EXPECT_EQ(t->EventNames().front(), u"PadButtonClick");
    EXPECT_EQ(t->EventNames().size(), 22u);
}

// The handler throws on each paint, and both refreshes paint, yet one box is recorded. Its text
// carries the error's number, description and source.
TEST_F(Frame, APaintFailureShowsItsBoxOnceAndLeavesTheStateAlone) {
    testsupport::UiDriver ui;
    UltoPad& p = MakePad();
    p.Events().CustomPaintBackGroundBK = [](HDC&, int32_t, int32_t, int32_t, int32_t, bool&) {
        throw base::ErrorInfo(91, u"对象变量未设置", u"Ferlan");
    };
    p.Refresh();
    p.Refresh();
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].caption, u"Errer Code:PadUserControl_Paint");
    EXPECT_EQ(ui.MessageBoxes()[0].text,
              u"绘制部件时发生异常！\r\n\r\n错误代码： 91\r\n错误描述： 对象变量未设置\r\n源 ： Ferlan");
}

TEST_F(Frame, PlainFieldsChangeNothingOnScreenUntilRefresh) {
    UltoPad& p = MakePad();
    int paints = 0;
    p.Events().AfterPaintAllPads = [&](HDC&, int32_t, int32_t, int32_t, int32_t) { ++paints; };
    p.SetPadWidth(3000);
    p.SetMargin(0, 0, 900, 300);
    p.SetDrawBorder(false);
    // A picture file that cannot be loaded leaves the background picture empty and throws nothing.
    p.SetBackgroundPictureFile(u"/no/such/picture.png");
    EXPECT_FALSE(p.BackgroundPicture());
    // Pumping would deliver a paint that one of the setters had requested, so a count of 0 shows
    // that none did.
    headless.Pump();
    EXPECT_EQ(paints, 0);
    // Refresh paints before it returns, with no pump needed, and one paint covers all the changes
    // above.
    p.Refresh();
    EXPECT_EQ(paints, 1);
}

} // namespace
} // namespace tavorin::testing

namespace tavorin::testing {
namespace {

// At design time no scroll bars are created and the inside is plain light colour. The three pixels
// by the top left corner each expect a different colour, so a border drawn one pixel off fails.
TEST_F(Frame, AtDesignTimeOnlyTheFrameIsDrawn) {
    host->SetUserMode(false);
    host->Move(0, 0, 7000, 6000);
    UltoPad& p = host->Controls().Add<UltoPad>(u"xPad", {0, 0, 6000, 4500});
    host->Show();
    headless.Pump();
    p.Refresh();
    headless.Pump();
    EXPECT_EQ(p.ScrollBars(), nullptr);
    HWND w = p.hWnd();
    using testsupport::ColorText;
    EXPECT_EQ(ColorText(headless.PixelAt(w, 1, 0)),
              ColorText(static_cast<COLORREF>(LightenColor(mdlThemeColor::GlobalBorderColor, 138))));
    EXPECT_EQ(ColorText(headless.PixelAt(w, 1, 1)),
              ColorText(static_cast<COLORREF>(ScaleColor(mdlThemeColor::GlobalLightColor2, 198))));
    EXPECT_EQ(ColorText(headless.PixelAt(w, 2, 1)),
              ColorText(static_cast<COLORREF>(mdlThemeColor::GlobalBorderColor)));
    EXPECT_EQ(ColorText(headless.PixelAt(w, 50, 50)),
              ColorText(static_cast<COLORREF>(mdlThemeColor::GlobalLightColor)));
}

TEST(PadRegistration, TheLibraryMakesTheFrameByItsName) {
    container::ObjectFactory fromTavorin;
    // For these three names only the lookup of a factory is checked; no object is made from them.
    for (const char16_t* name : {u"Tavorin.UltoPad", u"Tavorin.UltoTab", u"Tavorin.SuperBar"})
        EXPECT_EQ(Library().DllGetClassObject(name, &fromTavorin), S_OK) << base::Utf16ToUtf8(name);
    // A library built from the one class shows that its factory really creates the control, whose
    // type name comes without the library prefix.
    container::ClassLibrary library(u"Tavorin", {UltoPadClass()});
    container::ObjectFactory factory;
    ASSERT_EQ(library.DllGetClassObject(u"Tavorin.UltoPad", &factory), S_OK);
    std::shared_ptr<container::Object> made = factory();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->TypeName(), u"UltoPad");
}

} // namespace
} // namespace tavorin::testing
