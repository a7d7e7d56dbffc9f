// A real OLE drag between two grids of one form (Xvfb with the SDL backend,
// bare and under openbox): the source grid's host starts the drag on a press
// and puts a cell's text into it; a real press, moves and release with
// xdotool over the other grid drop it there, whose host writes the text into
// its first cell. The screenshot after the drop is left beside the test
// (treegrid_ole_drag_desktop_*.png).
#include <chrono>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gridlib/Tavorin.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/tests/DesktopGridFixture.h"
#include "platform/container/DataObject.h"
#include "platform/container/Form.h"
#include "platform/user/DragDrop.h"
#include "testing/Desktop.h"
#include "testing/GridForm.h"

namespace tavorin::testing {
namespace {

using namespace std::chrono_literals;

// Runs one scenario for each parameter value, which goes to the session as its windowManager
// option. The handlers of both grids write into locals of the test through references. The mouse
// gesture is sent as a whole, then the test pumps until the source reports completion, and the
// results are compared after that.
class TreeGridOleDragDesktop : public ::testing::TestWithParam<bool> {};

TEST_P(TreeGridOleDragDesktop, ARealDragFromOneGridDropsTheHostsTextOnTheOther) {
    testsupport::DesktopSession desk;
    if (!desk.Start({.windowManager = GetParam()}))
        GTEST_SKIP() << "No desktop for the OLE drag test: " << desk.Why();
    // The theme name is shared by the whole process, so a name left by an earlier test is dropped
    // before the grids are made.
    mdlThemeColor::ThemeName.clear();
    ASSERT_EQ(Library().DllRegisterServer(), S_OK);
    auto form = testsupport::GridForm(u"Ferlan OLE drag", {1500, 1500, 9600, 5400});
    // This guard is declared after desk and form and so is destroyed before them. The form is
    // unloaded and its last messages are pumped while the session still exists, even when an
    // ASSERT leaves the test early.
    struct Unload {
        std::shared_ptr<container::Form>& form;
        testsupport::DesktopSession& desk;
        ~Unload() {
            form->Unload();
            desk.PumpUntilIdle();
        }
    } unload{form, desk};
    Ramora& source = testsupport::AddGrid(*form, u"source", {150, 150, 4500, 4500});
    Ramora& target = testsupport::AddGrid(*form, u"target", {4800, 150, 4500, 4500});
    for (Ramora* g : {&source, &target}) {
        MaterialColumns(*g->MainNodes(), 6);
        AddItems(*g->MainNodes(), 6);
        g->MainNodes()->RecalcColsLayout();
    }
    // Chinese characters and a Greek letter make a narrowing conversion anywhere on the way show
    // up in the later comparisons.
    source.MainNodes()->SetSubItem_Text(3, 1, u"钢筋 Φ12");
    target.SetOLEDropMode(1);

    // None, copy, move and link are not negative, so -1 means that no completion has been
    // reported. A cancelled drag would report 0, end the wait and then fail the comparison with
    // copy.
    int32_t completed = -1;
    bool started = false;
    source.Events().MouseDown = [&](SuperNodes*, int16_t& button, int16_t&, float&, float&, int32_t node,
                                    int32_t) {
        // Only button 1 on node 3, the row whose text was set above, begins the drag. The flag is
        // set before OLEDrag because that call runs the drag's loop, and it keeps a later press
        // from starting a second one.
        if (button != 1 || started || node != 3)
            return;
        started = true;
        source.OLEDrag();
    };
    // The text is read when the drag starts, and copy is the single effect offered to the target.
    source.Events().OLEStartDrag = [&](std::shared_ptr<container::DataObject> data, int32_t& allowed) {
        data->SetData(container::Variant(source.MainNodes()->SubItem_Text(3, 1)), container::vbCFText);
        allowed = static_cast<int32_t>(user::DROPEFFECT_COPY);
    };
    source.Events().OLECompleteDrag = [&](int32_t& effect) { completed = effect; };
    std::u16string dropped;
    target.Events().OLEDragDrop = [&](std::shared_ptr<container::DataObject> data, int32_t& effect, int16_t&,
                                      int16_t&, float&, float&) {
        // Without text the handler returns early, so dropped stays empty and the target's cell is
        // not written.
        if (!data || !data->GetFormat(container::vbCFText))
            return;
        dropped = data->GetData(container::vbCFText).ToString();
        // The pointer is released over row 4 but the text goes to row 1: the host chooses the
        // cell, not the drop position.
        target.MainNodes()->SetSubItem_Text(1, 1, dropped);
        target.Refresh();
        effect = static_cast<int32_t>(user::DROPEFFECT_COPY);
    };

    form->Show();
    ASSERT_TRUE(desk.PumpUntil([&] { return IsWindowVisible(form->hWnd()) != FALSE; }));
    source.Refresh();
    target.Refresh();
    desk.PumpUntilIdle();

    // These four variables hold the source cell first and the target cell second, so the first
    // midpoint is turned into a screen point before the second call overwrites them.
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    source.Geometry().GetSubItemRect(*source.MainNodes(), 3, 1, x1, y1, x2, y2);
    const POINT from = testsupport::ScreenPoint(source.hWnd(), (x1 + x2) / 2, (y1 + y2) / 2);
    target.Geometry().GetSubItemRect(*target.MainNodes(), 4, 1, x1, y1, x2, y2);
    const POINT to = testsupport::ScreenPoint(target.hWnd(), (x1 + x2) / 2, (y1 + y2) / 2);
    // The pointer rests on the source cell before the press, so that the MouseDown handler sees
    // node 3.
    ASSERT_TRUE(desk.Xdotool({"mousemove", S(from.x), S(from.y)}));
    desk.PumpUntilIdle();
    // One gesture: the drag's own loop runs from the press to the release.
    ASSERT_TRUE(desk.Xdotool({"mousedown", "1", "mousemove", S(from.x + 20), S(from.y), "mousemove",
                              S((from.x + to.x) / 2), S(to.y), "mousemove", S(to.x - 5), S(to.y), "mousemove",
                              S(to.x), S(to.y), "mouseup", "1"}));
    // Pumping delivers the press, whose handler enters OLEDrag; completed changes when the
    // source's OLECompleteDrag is raised. The limit of 8000 ms turns a drag that does not end into
    // a failure.
    ASSERT_TRUE(desk.PumpUntil([&] { return completed >= 0; }, 8000ms)) << "the drag ended";
    EXPECT_TRUE(started);
    EXPECT_EQ(dropped, u"钢筋 Φ12") << "the text the source's host put in";
    EXPECT_EQ(completed, static_cast<int32_t>(user::DROPEFFECT_COPY));
    EXPECT_EQ(target.MainNodes()->SubItem_Text(1, 1), u"钢筋 Φ12");
    // The refreshed target has to be painted before the picture is taken.
    desk.PumpUntilIdle();
    // The parameter is part of the file name, so the second run does not overwrite the picture of
    // the first.
    EXPECT_TRUE(desk.SaveScreenshot(std::string("treegrid_ole_drag_desktop_") +
                                    (GetParam() ? "openbox" : "bare") + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Desktop, TreeGridOleDragDesktop, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "Openbox" : "Bare";
                         });

} // namespace
} // namespace tavorin::testing
