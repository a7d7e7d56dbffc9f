/*
 * Hosts a grid on a fake container without a screen, fills its store with cells whose text names
 * their place, and answers questions about what was drawn into a recording. AddGrid has to run
 * before FillMain and RowContext, which use the grid it stores. The recording gathers records
 * until a test clears it, so the text and count queries see everything painted since then.
 */
#include "gridlib/treegrid/tests/PaintTestSupport.h"

#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/TreeGridGeometry.h"
#include "platform/base/Numbers.h"

namespace tavorin::testing {

void PaintedGrid::SetUp() {
    mdlThemeColor::ThemeName.clear();
    // The colours are worked out from the name, so clearing the name alone would leave those of
    // the previous theme.
    mdlThemeColor::RecalcThemeColors();
}

void PaintedGrid::TearDown() {
    if (recordingDC_)
        DeleteDC(recordingDC_);
    if (host->Loaded())
        host->Unload();
    host.reset();
    // Handles what is still queued after the container is released, before the theme is put back
    // for the next test.
    headless.Pump();
    mdlThemeColor::ThemeName.clear();
    mdlThemeColor::RecalcThemeColors();
}

PaintProbe& PaintedGrid::AddGrid(bool show, bool runTime) {
    // The mode is set before the control is added, so the grid is created in it.
    host->SetUserMode(runTime);
    const container::PropertyBag empty;
    grid = &host->Controls().Add<PaintProbe>(u"grid", {150, 150, 4500, 3000}, &empty);
    // Set before the container is shown, so that the first paint is logged too.
    grid->PaintState().Pictures = pictures;
    if (show) {
        host->Show();
        headless.Pump();
    }
    return *grid;
}

SuperNodes& PaintedGrid::FillMain(int32_t rows, int32_t cols) {
    SuperNodes& s = *grid->MainNodes();
    s.Initialize(rows, cols);
    for (int32_t c = 1; c <= cols; ++c)
        s.SetCol(c, u"k" + base::CStr(int64_t{c}), u"C" + base::CStr(int64_t{c}), 1200);
    s.SetTreeVisible(false);
    for (int32_t r = 1; r <= rows; ++r) {
        s.Add(xRelationLast, 0, u"r" + base::CStr(int64_t{r}), u"node");
        for (int32_t c = 1; c <= cols; ++c)
            s.SetSubItem_Text(r, c, base::CStr(int64_t{r}) + u"." + base::CStr(int64_t{c}));
    }
    s.RecalcColsLayout();
    return s;
}

HDC PaintedGrid::RecordingDC() {
    // Made on first use and then kept, so all painters of a test write to the same recording.
    if (!recordingDC_)
        recordingDC_ = gdi::CreateRecordingDC(recording);
    return recordingDC_;
}

std::vector<std::u16string> PaintedGrid::Texts() const {
    std::vector<std::u16string> out;
    for (const gdi::Record& r : recording->Records())
        if (r.op == gdi::RecordOp::DrawText)
            out.push_back(r.text);
    return out;
}

// Returns the first match or null. The record stays in the recording, so the pointer must not be
// used after a Clear.
const gdi::Record* PaintedGrid::FindText(std::u16string_view text) const {
    for (const gdi::Record& r : recording->Records())
        if (r.op == gdi::RecordOp::DrawText && r.text == text)
            return &r;
    return nullptr;
}

int PaintedGrid::Count(gdi::RecordOp op) const {
    int n = 0;
    for (const gdi::Record& r : recording->Records())
        n += r.op == op ? 1 : 0;
    return n;
}

RowPaintContext PaintedGrid::RowContext(SuperNodes& s, int32_t node) const {
    RowPaintContext row;
    row.Nodes = &s;
    row.NodeIndex = node;
    // The row rectangle is looked up by standing index, not node index, hence the conversion.
    grid->Geometry().GetRowRect(s, s.GetStandingIndexByNodeIndex(node), row.Row);
    row.StartCol = 1;
    row.EndCol = s.Cols();
    row.LineHeight = 12;
    return row;
}

} // namespace tavorin::testing
