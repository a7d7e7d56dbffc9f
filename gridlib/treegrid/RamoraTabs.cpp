// The sheet tabs of the main horizontal scroll bar, the tab-area length, the
// border and scroll-bar sizes in twips, the four margins' client rectangles
// and the placing of host objects into a margin or over the control.
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/container/Dispatch.h"

namespace tavorin {

namespace {

// Used by the members that add, delete or look up tabs. Being marked noreturn, it lets them use
// the bar right after the check. The plain getters and setters do not throw: without a bar they
// return an empty value or do nothing.
[[noreturn]] void NoBar() {
    throw base::ErrorInfo(91, u"Object variable or With block variable not set", u"Ramora");
}

// Tab indexes start at 1: with 3 tabs, 1 to 3 pass and 0 and 4 fail. A null bar fails too, so
// callers may use the bar once this is true.
bool InRange(const SuperScrollBar* bar, int32_t lTabIndex) {
    return bar && lTabIndex >= 1 && lTabIndex <= bar->TabsCount();
}

} // namespace

// --- sheet tabs ---------------------------------------------------------------------------------------------

int32_t Ramora::TabsCount() const {
    return mainBars_.Horz ? mainBars_.Horz->TabsCount() : 0;
}

int32_t Ramora::AddTab(const Str& Key, const Str& Title) {
    if (!mainBars_.Horz)
        NoBar();
    return mainBars_.Horz->AddTab(Key, Title);
}

int32_t Ramora::InsertTab(const Str& Key, const Str& Title, int32_t lIndexBefore) {
    if (!mainBars_.Horz)
        NoBar();
    // One past the last tab is allowed and stands for the end: with 3 tabs, 1 to 4 are accepted
    // and 5 throws error 9.
    if (lIndexBefore < 1 || lIndexBefore > mainBars_.Horz->TabsCount() + 1)
        throw base::ErrorInfo(9, u"Subscript out of range", u"Ramora");
    return mainBars_.Horz->InsertTab(Key, Title, lIndexBefore);
}

void Ramora::DeleteTab(int32_t lTabIndex) {
    if (!mainBars_.Horz)
        NoBar();
    // An index out of range is ignored here, while InsertTab throws for one.
    if (InRange(mainBars_.Horz.get(), lTabIndex))
        mainBars_.Horz->DeleteTab(lTabIndex);
}

void Ramora::DeleteAllTabs() {
    if (!mainBars_.Horz)
        NoBar();
    mainBars_.Horz->DeleteAllTabs();
}

void Ramora::DeleteSeletedTab() {
    if (!mainBars_.Horz)
        NoBar();
    mainBars_.Horz->DeleteSeletedTab();
}

int32_t Ramora::GetTabIndexByTabKey(const Str& TabKey) const {
    if (!mainBars_.Horz)
        NoBar();
    return mainBars_.Horz->GetTabIndexByTabKey(TabKey);
}

void Ramora::DeleteTabByTabKey(const Str& TabKey) {
    if (!mainBars_.Horz)
        NoBar();
    mainBars_.Horz->DeleteTabByTabKey(TabKey);
}

void Ramora::EnsureTabVisible(int32_t lTabIndex) {
    if (!mainBars_.Horz)
        NoBar();
    if (InRange(mainBars_.Horz.get(), lTabIndex))
        mainBars_.Horz->EnsureTabVisible(lTabIndex);
}

bool Ramora::TabBold() const {
    return mainBars_.Horz && mainBars_.Horz->TabBold();
}

void Ramora::SetTabBold(bool value) {
    if (mainBars_.Horz)
        mainBars_.Horz->SetTabBold(value);
}

bool Ramora::DrawScrollBarTabBottomLine() const {
    return mainBars_.Horz && mainBars_.Horz->DrawScrollBarTabBottomLine();
}

void Ramora::SetDrawScrollBarTabBottomLine(bool value) {
    if (mainBars_.Horz)
        mainBars_.Horz->SetDrawScrollBarTabBottomLine(value);
}

// Defines a getter and a setter for one text of a tab, each passing to the bar's member of the
// same name. Without a bar, or with an index out of range, the getter returns an empty string and
// the setter drops the value.
#define RAMORA_TAB_TEXT(name)                                                                                \
    Str Ramora::name(int32_t lTabIndex) const {                                                              \
        return InRange(mainBars_.Horz.get(), lTabIndex) ? mainBars_.Horz->name(lTabIndex) : Str();           \
    }                                                                                                        \
    void Ramora::Set##name(int32_t lTabIndex, const Str& value) {                                            \
        if (InRange(mainBars_.Horz.get(), lTabIndex))                                                        \
            mainBars_.Horz->Set##name(lTabIndex, value);                                                     \
    }
RAMORA_TAB_TEXT(TabKey)
RAMORA_TAB_TEXT(TabTitle)
RAMORA_TAB_TEXT(TabPostNote)
RAMORA_TAB_TEXT(TabToolTipText)
RAMORA_TAB_TEXT(TabParameter)
RAMORA_TAB_TEXT(TabTagString)
#undef RAMORA_TAB_TEXT

int32_t Ramora::TabTagLong(int32_t lTabIndex) const {
    // Zero is also the answer for a missing tab, so a caller cannot tell that case from a stored
    // 0.
    if (!InRange(mainBars_.Horz.get(), lTabIndex))
        return 0;
    try {
        return mainBars_.Horz->TabTagLong(lTabIndex);
    } catch (const base::ErrorInfo&) {
        return 0; // a number never set
    }
}

void Ramora::SetTabTagLong(int32_t lTabIndex, int32_t value) {
    if (InRange(mainBars_.Horz.get(), lTabIndex))
        mainBars_.Horz->SetTabTagLong(lTabIndex, value);
}

int32_t Ramora::SelectedTabIndex() const {
    return mainBars_.Horz ? mainBars_.Horz->SelectedTabIndex() : 0;
}

void Ramora::SetSelectedTabIndex(int32_t value) {
    if (mainBars_.Horz)
        mainBars_.Horz->SetSelectedTabIndex(value);
}

Str Ramora::SelectedTabKey() const {
    return mainBars_.Horz ? mainBars_.Horz->SelectedTabKey() : Str();
}

void Ramora::SetSelectedTabKey(const Str& value) {
    if (mainBars_.Horz)
        mainBars_.Horz->SetSelectedTabKey(value);
}

Str Ramora::SelectedTabTitle() const {
    // With no bar the selected index is 0, which InRange refuses, so the title comes back empty.
    return TabTitle(SelectedTabIndex());
}

// Unlike SetSelectedTabKey, this calls the control's TabSelect itself after setting the key.
void Ramora::SetSelectedTabKeyAndNotify(const Str& sKey) {
    if (!mainBars_.Horz)
        return;
    mainBars_.Horz->SetSelectedTabKey(sKey);
    // The index is read back from the bar, so the event names the tab that is selected after the
    // change, whatever key was asked for.
    TabSelect(mainBars_.Horz->SelectedTabIndex());
}

int32_t Ramora::StartTabIndex() const {
    return mainBars_.Horz ? mainBars_.Horz->StartTabIndex() : 0;
}

void Ramora::SetStartTabIndex(int32_t value) {
    if (mainBars_.Horz)
        mainBars_.Horz->SetStartTabIndex(value);
}

int32_t Ramora::TabsAreaLength() const {
    return mainBars_.Horz ? mainBars_.Horz->TabsAreaLength() : 0;
}

// Only hands the length to the bar. The repaint and TabsAreaLengthChange belong to a splitter
// drag, in OnTabSplitter.
void Ramora::SetTabsAreaLength(int32_t value) {
    if (mainBars_.Horz)
        mainBars_.Horz->SetTabsAreaLength(value);
}

// --- sizes and margins --------------------------------------------------------------------------------------

int32_t Ramora::BorderWidthByTwips() const {
    if (!props_.DrawBorder)
        return 0;
    // The border is one pixel wide when maximized to the parent and two otherwise: at 15 twips to
    // the pixel, 15 or 30 twips.
    return base::CLng(ScaleX(props_.MaximizedToParent ? 1 : 2, container::vbPixels, container::vbTwips));
}

int32_t Ramora::BorderHeihtByTwips() const {
    if (!props_.DrawBorder)
        return 0;
    return base::CLng(ScaleY(props_.MaximizedToParent ? 1 : 2, container::vbPixels, container::vbTwips));
}

int32_t Ramora::VertScrollWidthByTwips() const {
    // Bars() throws error 91 when there are no bars, and that error passes through the margin
    // methods that use this width or the height below.
    return base::CLng(ScaleX(Bars().GetScrollSize(), container::vbPixels, container::vbTwips));
}

int32_t Ramora::HorzScrollHeightByTwips() const {
    return base::CLng(ScaleY(Bars().GetScrollSize(), container::vbPixels, container::vbTwips));
}

// With no left margin the four results are left untouched, so the caller must give them a value
// first; the other margin methods do the same. The margin counts from the control's outer edge, so
// the border comes out of it: a margin of 600 and a border of 30 leave a width of 570.
void Ramora::GetLeftMaginClient(int32_t& retLeft, int32_t& retTop, int32_t& retWidth, int32_t& retHeight) const {
    if (props_.LeftMargin <= 0)
        return;
    const int32_t bw = BorderWidthByTwips(), bh = BorderHeihtByTwips();
    retLeft = bw;
    retTop = bh;
    retWidth = props_.LeftMargin - bw;
    // The strip ends above the horizontal bar: 6000 less two borders of 30 and a bar of 255 is
    // 5685.
    retHeight = base::CLng(InnerHeight() - 2 * bh - HorzScrollHeightByTwips());
}

void Ramora::GetTopMaginClient(int32_t& retLeft, int32_t& retTop, int32_t& retWidth, int32_t& retHeight) const {
    if (props_.TopMargin <= 0)
        return;
    const int32_t bw = BorderWidthByTwips(), bh = BorderHeihtByTwips();
    retLeft = bw;
    retTop = bh;
    // Runs from border to border; the vertical bar's width is not taken off here.
    retWidth = base::CLng(InnerWidth() - 2 * bw);
    retHeight = props_.TopMargin - bh;
}

void Ramora::GetRightMaginClient(int32_t& retLeft, int32_t& retTop, int32_t& retWidth,
                                 int32_t& retHeight) const {
    if (props_.RightMargin <= 0)
        return;
    const int32_t bw = BorderWidthByTwips(), bh = BorderHeihtByTwips();
    retLeft = base::CLng(InnerWidth() - props_.RightMargin);
    retTop = bh;
    // Leaves room for the vertical bar and the border at the right. With an inner width of 9000, a
    // margin of 900, a bar of 255 and a border of 30, the strip starts at 8100 and is 615 wide. It
    // ends at 8715, and the remaining 285 is the bar and the border.
    retWidth = props_.RightMargin - VertScrollWidthByTwips() - bw;
    retHeight = base::CLng(InnerHeight() - 2 * bh - HorzScrollHeightByTwips());
}

void Ramora::GetBottomMaginClient(int32_t& retLeft, int32_t& retTop, int32_t& retWidth,
                                  int32_t& retHeight) const {
    if (props_.BottomMargin <= 0)
        return;
    const int32_t bw = BorderWidthByTwips(), bh = BorderHeihtByTwips();
    retLeft = bw;
    retTop = base::CLng(InnerHeight() - props_.BottomMargin);
    // Stops short of the vertical bar's width, unlike the Ex variant below.
    retWidth = base::CLng(InnerWidth() - 2 * bw - VertScrollWidthByTwips());
    retHeight = props_.BottomMargin - bh;
}

void Ramora::GetBottomMaginClientEx(int32_t& retLeft, int32_t& retTop, int32_t& retWidth,
                                    int32_t& retHeight) const {
    if (props_.BottomMargin <= 0)
        return;
    const int32_t bw = BorderWidthByTwips(), bh = BorderHeihtByTwips();
    retLeft = bw;
    retTop = base::CLng(InnerHeight() - props_.BottomMargin);
    // Goes on under the vertical bar's column to the border. As no scroll-bar size is read, this
    // variant also works while the bars do not exist.
    retWidth = base::CLng(InnerWidth() - 2 * bw);
    retHeight = props_.BottomMargin - bh;
}

namespace {

// Moves Obj to the rectangle (twips) through its Move, ignoring every failure.
void MoveObject(container::Object& Obj, int32_t l, int32_t t, int32_t w, int32_t h) {
    try {
        // Called by name because the host's object may be of any type; one without a Move method
        // simply stays where it is.
        container::CallByName(Obj, u"Move", container::VbMethod,
                              {container::Variant(l), container::Variant(t), container::Variant(w),
                               container::Variant(h)});
    } catch (const base::ErrorInfo&) {
    }
}

// The shared body of the margin attachments; margin is the method that computes the rectangle. The
// values start at 0 and stay so when that margin is not set, so the object is then moved to an
// empty rectangle at the origin.
template <class F>
void AttachTo(const Ramora& g, container::Object& Obj, F margin) {
    int32_t l = 0, t = 0, w = 0, h = 0;
    try {
        (g.*margin)(l, t, w, h);
    } catch (const base::ErrorInfo&) {
        // Reached when the bars do not exist yet: the object keeps its present place.
        return;
    }
    MoveObject(Obj, l, t, w, h);
}

} // namespace

void Ramora::AttachOjb2LeftMargin(container::Object& Obj) {
    AttachTo(*this, Obj, &Ramora::GetLeftMaginClient);
}

void Ramora::AttachOjb2RigthMargin(container::Object& Obj) {
    AttachTo(*this, Obj, &Ramora::GetRightMaginClient);
}

void Ramora::AttachOjb2TopMargin(container::Object& Obj) {
    AttachTo(*this, Obj, &Ramora::GetTopMaginClient);
}

void Ramora::AttachOjb2BottomMargin(container::Object& Obj) {
    AttachTo(*this, Obj, &Ramora::GetBottomMaginClient);
}

void Ramora::AttachOjb2BottomMarginEx(container::Object& Obj) {
    AttachTo(*this, Obj, &Ramora::GetBottomMaginClientEx);
    try {
        // Position 1 sends the object behind its siblings, since its rectangle also spans the
        // vertical bar's column. An object without ZOrder keeps its order.
        container::CallByName(Obj, u"ZOrder", container::VbMethod, {container::Variant(int16_t{1})});
    } catch (const base::ErrorInfo&) {
    }
}

void Ramora::AttachOjb(container::Object& Obj) {
    const int32_t bw = BorderWidthByTwips(), bh = BorderHeihtByTwips();
    // Fills everything inside the border, margins and scroll bars included: an inner width of 9000
    // with a border of 30 gives left 30 and width 8940. No scroll-bar size is needed, so nothing
    // here depends on the bars.
    MoveObject(Obj, bw, bh, base::CLng(InnerWidth() - 2 * bw), base::CLng(InnerHeight() - 2 * bh));
}

} // namespace tavorin
