// A form with a date editor, a multi-line box and a bordered container on a
// real desktop (Xvfb with the SDL backend), driven with xdotool as its user
// would: a click on the month caption drops the month list, a click on
// "04月" with the day at 31 shows April's last day; lines typed into the
// multi-line box scroll it (editors_dates_month_list.png and
// editors_dates.png beside the test).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "flatctls/drawing/tests/FlatTestSupport.h"
#include "flatctls/editors/xAContainer.h"
#include "flatctls/editors/xADate.h"
#include "flatctls/editors/xAMultiTextBox.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/Dates.h"
#include "platform/base/Text.h"
#include "platform/container/ComboBox.h"
#include "platform/container/Form.h"
#include "platform/container/Label.h"
#include "platform/container/ScaleUnits.h"
#include "platform/container/TextBox.h"
#include "platform/controls/Controls.h"
#include "testing/Desktop.h"

namespace quensel::testing {
namespace {

using namespace std::chrono_literals;

container::PropertyBag DateSettings() {
    container::PropertyBag bag;
    bag.WriteProperty(u"CurrentDate", container::Variant(container::Date{base::DateSerial(2014, 1, 31)}));
    bag.WriteProperty(u"Tip", std::u16string(u"起始日期"));
    return bag;
}

container::PropertyBag NoteSettings() {
    container::PropertyBag bag;
    bag.WriteProperty(u"Tip", std::u16string(u"备注"));
    bag.WriteProperty(u"Text", std::u16string(u""));
    return bag;
}

container::PropertyBag BoxSettings() {
    container::PropertyBag bag;
    bag.WriteProperty(u"Tip", std::u16string(u"编号"));
    return bag;
}

class frmDates : public container::Form {
public:
    container::PropertyBag dateBag = DateSettings();
    container::PropertyBag noteBag = NoteSettings();
    container::PropertyBag boxBag = BoxSettings();
    container::PropertyBag editBag;
    xADate& dtpStart = Controls().Add<xADate>(u"dtpStart", {450, 450, 2400, 330}, &dateBag);
    xAMultiTextBox& txtNote = Controls().Add<xAMultiTextBox>(u"txtNote", {450, 1050, 4200, 900}, &noteBag);
    xAContainer& ctnCode = Controls().Add<xAContainer>(u"ctnCode", {450, 2250, 4200, 375}, &boxBag);
    container::TextBox& txtCode = Controls().Add<container::TextBox>(u"txtCode", {0, 0, 600, 300, &ctnCode}, &editBag);

    frmDates() {
        SetCaption(u"Ferlan 日期");
        SetBorderStyle(container::vbFixedDialog);
        SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
        Move(1500, 1500, 5400, 3300);
        txtCode.SetBorderStyle(0);
        txtCode.SetText(u"T-2014");
        ctnCode.AttachObject(&txtCode);
    }
};

using testsupport::ScreenPoint;

std::string N(int v) {
    return std::to_string(v);
}

TEST(EditorsDatesDesktop, ARealUserPicksAprilForDay31AndTypesLinesThatScroll) {
    base::SetClock([] { return base::DateSerial(2014, 8, 18) + 0.4; });
    testsupport::DesktopSession desk;
    if (!desk.Start()) {
        base::SetClock({});
        GTEST_SKIP() << "No desktop for the date editor test: " << desk.Why();
    }
    auto form = std::make_shared<frmDates>();
    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    desk.PumpUntilIdle();
    xADate& date = form->dtpStart;
    EXPECT_EQ(date.lblD().Caption(), u"31日");

    // A real click on the month caption drops the month list under it.
    const container::Label& month = date.lblM();
    const POINT onMonth = ScreenPoint(
        date.hWnd(), container::TwipsToPixels(month.Left() + month.Width() / 2, container::Axis::X),
        container::TwipsToPixels(month.Top() + month.Height() / 2, container::Axis::Y));
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(onMonth.x), N(onMonth.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return tavorin::mdlCellEditors::ListDropped(date.cboM()); }, 5000ms));
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("editors_dates_month_list.png"));

    // "04月" is the fourth row of the list.
    HWND combo = date.cboM().hWnd();
    RECT list{};
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, PointerParam(&list));
    const int row = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    ASSERT_GT(row, 0);
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(list.left + 20), N(list.top + 1 + 3 * row + row / 2), "click", "1"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return date.lblM().Caption() == u"04月"; }, 5000ms))
        << base::Utf16ToUtf8(date.lblM().Caption());
    EXPECT_EQ(date.lblD().Caption(), u"30日");
    EXPECT_EQ(date.CurrentDate(), base::DateSerial(2014, 4, 30));

    // Lines typed into the multi-line box. Enter at the end of the text moves
    // the focus on, so the user first types a last word and then the lines
    // in front of it: each Enter there only breaks the line.
    container::TextBox& note = form->txtNote.Text1();
    RECT edit{};
    GetClientRect(note.hWnd(), &edit);
    const POINT inNote = ScreenPoint(note.hWnd(), 10, edit.bottom / 2);
    ASSERT_TRUE(desk.Xdotool({"mousemove", N(inNote.x), N(inNote.y), "click", "1"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return GetFocus() == note.EditWindow(); }, 5000ms));
    ASSERT_TRUE(desk.Xdotool({"type", "--delay", "20", "end"}));
    ASSERT_TRUE(desk.PumpUntil([&] { return form->txtNote.Text() == u"end"; }, 5000ms));
    ASSERT_TRUE(desk.Xdotool({"key", "ctrl+Home"}));
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(desk.Xdotool({"type", "--delay", "20", "line " + N(i)}));
        ASSERT_TRUE(desk.Xdotool({"key", "Return"}));
    }
    EXPECT_TRUE(desk.PumpUntil([&] { return form->txtNote.Text().find(u"line 6\r\nend") != std::u16string::npos; },
                               5000ms))
        << base::Utf16ToUtf8(form->txtNote.Text());
    EXPECT_EQ(GetFocus(), note.EditWindow()) << "Enter in the middle keeps the focus";
    EXPECT_GT(SendMessageW(note.EditWindow(), EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "the box scrolled";
    // Enter at the very end moves on to the next control.
    ASSERT_TRUE(desk.Xdotool({"key", "ctrl+End", "Return"}));
    EXPECT_TRUE(desk.PumpUntil([&] { return GetFocus() != note.EditWindow(); }, 5000ms));
    EXPECT_TRUE(form->txtNote.Text().ends_with(u"end\r\n")) << "the line break is added before the focus moves";
    EXPECT_EQ(GetAncestor(form->txtCode.hWnd(), GA_PARENT), form->ctnCode.hWnd());
    desk.PumpUntilIdle();
    EXPECT_TRUE(desk.SaveScreenshot("editors_dates.png"));
    form->Unload();
    desk.PumpUntilIdle();
    base::SetClock({});
}

} // namespace
} // namespace quensel::testing
