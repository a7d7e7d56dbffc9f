// The data of an OLE drag through the grid: what the host of a source grid
// puts into the drag reaches the host of a grid it is dropped on, an offered
// format is asked of the source as OLESetData, and files dropped from the
// desktop reach OLEDragDrop with their names.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/treegrid/tests/TreeGridTestSupport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/container/DataObject.h"
#include "platform/user/DragDrop.h"
#include "platform/user/WindowManager.h"

namespace tavorin::testing {
namespace {

using container::DataObject;
using container::Variant;

// Puts two grids on one host: grid is the source where a test drags, and target takes the drops.
// The tests queue mouse and key input first and then call OLEDrag, which works through that input
// until a release or Escape ends the drag. What the handlers recorded through references is
// therefore complete when the call returns.
class OleDrag : public HostedGrid {
protected:
    void SetUp() override {
        host->Move(1500, 1500, 12000, 6000);
        AddGrid(&empty);
        target = &host->Controls().Add<Ramora>(u"target", {6300, 150, 4500, 4500}, &empty);
        headless.Pump();
        // Drop mode 1 lets the target take drops; the last test sets it to 0 and expects nothing
        // to arrive.
        target->SetOLEDropMode(1);
    }

    container::PropertyBag empty;
    Ramora* target = nullptr;
};

TEST_F(OleDrag, TheHostsTextGoesFromOneGridToAnotherAndAnOfferedFormatIsAskedOfTheSource) {
    // Both grids write to the same list, so the comparison covers the order between source and
    // target events as well.
    std::vector<std::string> trace;
    grid->Events().OLEStartDrag = [&](std::shared_ptr<DataObject> data, int32_t& allowed) {
        ASSERT_TRUE(data) << "the drag has a data object";
        data->SetData(Variant(u"钢筋 Φ12"));
        // A format given with an empty Variant is offered without its data. The source is asked
        // for it when the target reads it, which is why the "set" line comes after "drop" in the
        // trace.
        data->SetData(Variant(), container::vbCFRTF);
        allowed = static_cast<int32_t>(user::DROPEFFECT_COPY);
        trace.push_back("start");
    };
    // The format arrives as a signed 16-bit number, so a code above 32767 prints as negative:
    // 0xBF01 is 48897, and 48897 - 65536 = -16639.
    grid->Events().OLESetData = [&](std::shared_ptr<DataObject> data, int16_t& format) {
        trace.push_back("set " + std::to_string(format));
        data->SetData(Variant(u"{\\rtf1 Φ12}"), format);
    };
    grid->Events().OLECompleteDrag = [&](int32_t& effect) {
        trace.push_back("complete " + std::to_string(effect));
    };
    std::shared_ptr<DataObject> kept;
    target->Events().OLEDragOver = [&](std::shared_ptr<DataObject> data, int32_t&, int16_t&, int16_t&, float&,
                                       float&, int16_t& state) {
        // A failed ASSERT inside a handler leaves only the lambda, not the test, so the drag would
        // still run on.
        ASSERT_TRUE(data);
        // State 0 is entering, 1 leaving and 2 moving within the target. The two moves below give
        // 0 and then 2.
        trace.push_back("over " + std::to_string(state) +
                        (data->GetFormat(container::vbCFText) ? " text" : ""));
    };
    target->Events().OLEDragDrop = [&](std::shared_ptr<DataObject> data, int32_t& effect, int16_t&, int16_t&,
                                       float& x, float&) {
        ASSERT_TRUE(data);
        trace.push_back("drop " + base::Utf16ToUtf8(data->GetData(container::vbCFText).ToString()));
        // Reading RTF here raises OLESetData on the source before this line is added to the trace.
        trace.push_back("rtf " + base::Utf16ToUtf8(data->GetData(container::vbCFRTF).ToString()));
        // The release is at pixel 40, and with 15 twips to a pixel the handler gets 600.
        EXPECT_NEAR(x, 40 * 15, 0.01) << "twips in the target";
        EXPECT_THROW(data->SetData(Variant(u"x")), base::ErrorInfo) << "the target only reads";
        effect = static_cast<int32_t>(user::DROPEFFECT_COPY);
        // The shared pointer outlives the drag, so the object can be read again after OLEDrag has
        // returned.
        kept = data;
    };

    headless.MouseDown(grid->hWnd(), 30, 60);
    // The press is handled before the drag starts, while the moves and the release after it stay
    // queued for the loop inside OLEDrag.
    headless.Pump();
    headless.MouseMove(target->hWnd(), 30, 50);
    headless.MouseMove(target->hWnd(), 40, 50);
    headless.MouseUp(target->hWnd(), 40, 50);
    grid->OLEDrag();

    // The last entry carries the effect that the target set, copy, whose value is 1.
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "over 0 text", "over 2 text", "drop 钢筋 Φ12",
                                               "set -16639", "rtf {\\rtf1 Φ12}", "complete 1"}));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetData(container::vbCFText).ToString(), u"钢筋 Φ12") << "kept after the drag";
}

TEST_F(OleDrag, ADragCancelledOverTheTargetLeavesItAndTheHostsKeptObjectStillReads) {
    grid->Events().OLEStartDrag = [&](std::shared_ptr<DataObject> data, int32_t&) {
        data->SetData(Variant(u"R-001"));
    };
    // Starts at -1 to tell a completion that was not reported from a cancelled drag, which reports
    // 0.
    int32_t completed = -1;
    grid->Events().OLECompleteDrag = [&](int32_t& effect) { completed = effect; };
    std::shared_ptr<DataObject> kept;
    std::vector<int16_t> states;
    target->Events().OLEDragOver = [&](std::shared_ptr<DataObject> data, int32_t&, int16_t&, int16_t&, float&,
                                       float&, int16_t& state) {
        states.push_back(state);
        // Taken again at each event, so after the drag this is the object that came with the leave
        // event.
        kept = data;
    };
    bool dropped = false;
    target->Events().OLEDragDrop = [&](std::shared_ptr<DataObject>, int32_t&, int16_t&, int16_t&, float&,
                                       float&) { dropped = true; };
    headless.MouseDown(grid->hWnd(), 30, 60);
    headless.Pump();
    headless.MouseMove(target->hWnd(), 30, 50);
    // Escape is queued right after a single move. The target is therefore entered and left with no
    // state 2 between.
    headless.PressKey(VK_ESCAPE);
    grid->OLEDrag();
    // The loop has already ended on Escape, so this release just lifts the button and must not
    // cause a drop.
    headless.MouseUp(target->hWnd(), 30, 50);
    headless.Pump();
    EXPECT_EQ(states, (std::vector<int16_t>{0, 1})) << "entered, then left";
    EXPECT_FALSE(dropped);
    EXPECT_EQ(completed, 0);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetData(container::vbCFText).ToString(), u"R-001");
}

TEST_F(OleDrag, FilesDroppedFromTheDesktopReachOLEDragDropWithTheirNames) {
    std::vector<std::u16string> files;
    float x = -1, y = -1;
    // Counts the OLEDragOver calls, as a file drop is announced by one before OLEDragDrop.
    int over = 0;
    target->Events().OLEDragOver = [&](std::shared_ptr<DataObject>, int32_t&, int16_t&, int16_t&, float&,
                                       float&, int16_t&) { ++over; };
    target->Events().OLEDragDrop = [&](std::shared_ptr<DataObject> data, int32_t&, int16_t&, int16_t&,
                                       float& dx, float& dy) {
        ASSERT_TRUE(data);
        EXPECT_TRUE(data->GetFormat(container::vbCFFiles));
        // The Files collection counts from 1, so the loop includes Count itself.
        for (int32_t i = 1; i <= data->Files().Count(); ++i)
            files.push_back(data->Files().Item(i));
        x = dx;
        y = dy;
    };
    POINT at{20, 30};
    // The injected drop takes a screen position while the event reports twips within the grid:
    // client pixel (20, 30) comes back as 300 and 450.
    ClientToScreen(target->hWnd(), &at);
    user::WindowManager::Instance().InjectDropFiles({u"/tmp/a.tc", u"/tmp/价格.xls"}, at);
    headless.Pump();
    EXPECT_EQ(files, (std::vector<std::u16string>{u"/tmp/a.tc", u"/tmp/价格.xls"}));
    EXPECT_NEAR(x, 20 * 15, 0.01);
    EXPECT_NEAR(y, 30 * 15, 0.01);
    EXPECT_EQ(over, 1) << "the drop enters first";

    // Without the drop mode the grid takes no files.
    target->SetOLEDropMode(0);
    // The names from the first drop would otherwise make the empty check below fail.
    files.clear();
    // The point is the same as before, so the drop mode is the one thing that differs.
    user::WindowManager::Instance().InjectDropFiles({u"/tmp/b.tc"}, at);
    headless.Pump();
    EXPECT_TRUE(files.empty());
}

} // namespace
} // namespace tavorin::testing
