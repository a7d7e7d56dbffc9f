// The control's life: Initialize, InitProperties, ReadProperties,
// WriteProperties, Show, Resize and Terminate; the window region; the
// properties with setters of their own; the fitting of the flexible column and
// the automatic vertical centring.
#include "gridlib/services/ErrorBox.h"
#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/services/xASpeButton.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Numbers.h"
#include "platform/controls/UiService.h"

namespace tavorin {

Ramora::Ramora() = default;

// Repeats the unlinking done by UserControl_Terminate, so a store the host still holds loses its
// link even if Terminate never ran. If it did run, the null checks in UnlinkStores pass over the
// four stores already released.
Ramora::~Ramora() {
    UnlinkStores();
}

// At 96 dpi one pixel is 1440 / 96 = 15 twips. The fitting code multiplies its pixel sizes by
// this, because it reckons widths in the container's units.
double Ramora::TwipsPerPixelX() const {
    return ScaleX(1, container::vbPixels, container::vbTwips);
}

double Ramora::TwipsPerPixelY() const {
    return ScaleY(1, container::vbPixels, container::vbTwips);
}

// --- Initialize ----------------------------------------------------------------------------------

void Ramora::UserControl_Initialize() {
    // The reverse factors, pixels per twip. The mouse handling multiplies by them: at 96 dpi, X =
    // 1500 twips becomes pixel 100.
    factorX_ = static_cast<float>(ScaleX(1, container::vbTwips, container::vbPixels));
    factorY_ = static_cast<float>(ScaleY(1, container::vbTwips, container::vbPixels));
    // A library-wide row height below 1 is taken as not set.
    rowHeight_ = mdlThemeColor::GlobalRowHeight > 0 ? mdlThemeColor::GlobalRowHeight : DefaultRowHeight;
    headerRowHeight_ = rowHeight_;
    multiSelectedNodesKeyIndex_ = RamoraNoIndex;
    mainNodes_ = std::make_shared<SuperNodes>();
    subNodesRegions_ = std::make_shared<tavorin::SubNodesRegions>();
    bottomNodes_ = std::make_shared<SuperNodes>();
    bottomNodes_->SetKeyIndex(BottomNodesKeyIndex);
    bottomNodes_->SetKey(u"_BottomNodes");
    // Needs rowHeight_ settled first, as does headerRowHeight_ above.
    bottomNodes_->SetGripperSize(rowHeight_);
    rightNodes_ = std::make_shared<SuperNodes>();
    rightNodes_->SetKeyIndex(RightNodesKeyIndex);
    rightNodes_->SetKey(u"_RightNodes");
    rightNodes_->SetGripperSize(30);
    // The node model copies these records into every new node and cell.
    WriteBlankRecordDefaults();
    scrollSize_ = DefaultScrollSize;
    vars_.OLEDragOverNodeIndex = RamoraNoIndex;
    vars_.OLEDragOverColIndex = RamoraNoIndex;
    blocks_ = std::make_shared<tavorin::Blocks>();
    MakeEditors();
}

void Ramora::UserControl_InitProperties() {
    InitNewControl();
}

// --- ReadProperties and WriteProperties ----------------------------------------------------------------

void Ramora::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    // ReadBag must come first, because StartRunTime hands the values it has read to the stores and
    // bars. A base::ErrorInfo from either step ends in a message box and does not reach the
    // container; whatever was set before it stays set.
    try {
        ReadBag(PropBag);
        // At design time the work stops here: no hook, no scroll bars and no timer link are made.
        // That is why other methods test mainBars_ and hook_ before using them.
        if (!Ambient().UserMode())
            return;
        StartRunTime(PropBag);
    } catch (const base::ErrorInfo& e) {
        ShowReadPropertiesError(e);
    }
}

// The control must already be owned by a shared_ptr. Otherwise weak_from_this gives the stores an
// empty link, and shared_from_this in LinkTimerProperty throws.
void Ramora::StartRunTime(const container::PropertyBag& bag) {
    // The link back is weak because the control owns the stores through shared_ptr; a strong one
    // would form a cycle and neither side would ever be freed.
    mainNodes_->SetParentTreePtr(weak_from_this());
    mainNodes_->SetRowHeight(rowHeight_);
    subNodesRegions_->SetParentTreePtr(weak_from_this());
    subNodesRegions_->SetRowHeight(rowHeight_);

    hook_ = cHookClass::Create();
    hook_->AttachMessages(*this, HWND{}, false);
    hook_->StartHook();
    ConnectHookEvents();

    mainBars_.Pair = std::make_unique<SuperScrollBars>();
    SuperScrollBars& bars = *mainBars_.Pair;
    bars.Create(hWnd());
    bars.SetRefuseMouseWheelMsg(false);

    // The control takes its font first, since the bars are given Font() just below.
    SetFont(UIFont(bag.ReadProperty(u"Font", UIFont(nullptr))));

    bars.SetFont(Font());
    // The values go straight to the bars and not through the property setters, which would also
    // report each one to the container as a change.
    bars.SetWithTabStyle(props_.TabStyle);
    bars.SetHideTabNavigateHolder(props_.HideTabNavigateHolder);
    bars.SetTabsDisable(props_.TabsDisable);
    bars.SetTabsLeftOffsetX(props_.TabsLeftOffsetX);
    bars.SetAutoHideScrollThumb(props_.AutoHideScrollThumb);
    bars.SetSmallChange(efsHorizontal, 10);
    bars.SetSmallChange(efsVertical, 1);
    // Works only once the pair exists and can be used; called earlier it would return without
    // setting the arrows.
    ApplyScrollBarMinMaxButtonStyle();
    // The control's own ScrollSize stays as it is.
    bars.SetScrollSize(props_.TabStyle ? TabStyleScrollSize : DefaultScrollSize);
    mainBars_.Horz = bars.HorzScrollBar();
    // Passes on a colour that was set while there was no bar. From here on SetBackColor keeps the
    // bar in step.
    mainBars_.Horz->SetSeletedBackColor(static_cast<COLORREF>(BackColor()));
    ConnectScrollBarRelays();

    LinkTimerProperty();

    hover_.ScrollBarPart = RamoraNoHover;
    hover_.ScrollBarKeyIndex = RamoraNoHover;
    vars_.ActiveNodeIndex = RamoraNoIndex;
    // Column 0 is the tree column, so "no active column" needs a marker of its own instead of 0.
    vars_.ActiveColIndex = RamoraNoIndex;
    vars_.ActiveColKey.clear();
    treeTitle_.PressedKeyIndex = RamoraNoHover;
    treeTitle_.HotKeyIndex = RamoraNoHover;
    treeTitle_.ClickKeyIndex = RamoraNoHover;
    RecalcMainScrollBarLayout();
}

void Ramora::ShowReadPropertiesError(const base::ErrorInfo& e) {
    ShowErrorBox(hWnd(), u"Errer Code:UserControl_ReadProperties", u"部件发生异常(ReadProperties)！", e);
}

void Ramora::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    WriteBag(PropBag);
}

// --- Show and Resize --------------------------------------------------------------------------------------

void Ramora::UserControl_Show() {
    mdlThemeColor::RecalcThemeColors();
    // Index 0 means the tree column and 1 upwards a data column; a negative index means no column
    // is flexible.
    if (mainNodes_->FlexibleColIndex() >= 0)
        SetMainNodesFlexibleColWidth();
    AutoVertCenter();
    RecalcMainScrollBarLayout();
    // Until this is set, UserControl_Resize leaves out its refitting of columns and margins, so
    // resizes before the first Show do not run it.
    shown_ = true;
    container::UserControl::Refresh();
    ApplyClippedCorner();
}

void Ramora::UserControl_Resize() {
    // The width is corrected first, then the height using the width as it now stands, so that the
    // layout below starts from a size of at least the minimum on both sides.
    if (InnerWidth() < MinimumControlSize)
        Size(MinimumControlSize, InnerHeight());
    if (InnerHeight() < MinimumControlSize)
        Size(InnerWidth(), MinimumControlSize);
    // Passes the stored value back for its side effects: the window region is rebuilt from the new
    // client area. A region left from a smaller size would cut off the part gained by growing.
    SetMaximizedToParent(props_.MaximizedToParent);
    PlaceCloseButton();
    if (Ambient().UserMode() && mainBars_.Pair) {
        const int32_t w = base::CLng(InnerWidth()), h = base::CLng(InnerHeight());
        // Refits only when the size differs from the last one handled; a second Resize at the same
        // width and height skips to the bar layout.
        if (mainBars_.Pair->CanBeUsed() && shown_ && (w != lastWidth_ || h != lastHeight_)) {
            // Recorded before the work starts, so a Resize raised by the steps below at the same
            // size does not run them again.
            lastWidth_ = w;
            lastHeight_ = h;
            // An in-place edit ends before the columns and margins move beneath it.
            NotifyEdittingDone(false, false);
            SetMainNodesFlexibleColWidth();
            AutoVertCenter();
            container::UserControl::Refresh();
            Resize();
        }
        RecalcMainScrollBarLayout();
    }
    ApplyClippedCorner();
}

// --- Terminate ---------------------------------------------------------------------------------------------

void Ramora::UnlinkStores() {
    // Stores a host still holds become free stores: none of them calls into an ended control.
    const std::weak_ptr<GridControlLink> none;
    for (const auto& store : {mainNodes_, bottomNodes_, rightNodes_})
        if (store)
            store->SetParentTreePtr(none);
    if (subNodesRegions_) {
        // Nested regions hold links of their own, so each is cleared as well as the collection's.
        for (const auto& nested : subNodesRegions_->NewEnum())
            if (nested)
                nested->SetParentTreePtr(none);
        subNodesRegions_->SetParentTreePtr(none);
    }
    // Covers a nested region taken up by NodeSelectionPress that the loop above did not reach. One
    // already unlinked just gets the same empty link again.
    if (SuperNodes* simplified = simplified_.Nodes.Get())
        simplified->SetParentTreePtr(none);
}

void Ramora::UserControl_Terminate() {
    StopGridMouseHook();
    // Must come before the resets below: once the control has dropped its pointers it can no
    // longer reach a store that the host keeps alive.
    UnlinkStores();
    selectedNode_.reset();
    mainNodes_.reset();
    subNodesRegions_.reset();
    bottomNodes_.reset();
    rightNodes_.reset();
    UnlinkTimerProperty();
    // The relays are cleared while the pair still exists, and Horz is let go before the pair it
    // was taken from.
    mainBars_.Relays.clear();
    if (mainBars_.Pair)
        mainBars_.Pair->Delete();
    mainBars_.Horz.reset();
    mainBars_.Pair.reset();
    if (hook_) {
        hook_->EndHook();
        hook_.reset();
    }
    // An id of 0 means no timer is running; it is put back to 0 after stopping so the same timer
    // is not stopped twice.
    if (autoRepeat_.TimerId != 0) {
        mdlTimer::StopTimer(hWnd(), autoRepeat_.TimerId);
        autoRepeat_.TimerId = 0;
    }
    if (hover_.TipWindow) {
        hover_.TipWindow->Delete();
        hover_.TipWindow.reset();
    }
    listimages_.reset();
}

// --- the timer's window property ----------------------------------------------------------------

void Ramora::LinkTimerProperty() {
    // The window property is given a weak pointer, so it does not keep the control alive.
    mdlTimer::SetRamoraObject(hWnd(), std::weak_ptr<AutoScrollTarget>(shared_from_this()));
}

void Ramora::UnlinkTimerProperty() {
    if (HWND wnd = hWnd())
        mdlTimer::RemoveRamoraObject(wnd);
}

// --- the window region
// ----------------------------------------------------------------------------------------

void Ramora::SetMaximizedToParent(bool value) {
    props_.MaximizedToParent = value;
    ApplyWindowRegion();
    // The frame's width changes: the bars move with it, leaving no strip of rows beside them.
    RecalcMainScrollBarLayout();
    // No change is reported to the container: the setter also runs on every resize.
}

// Maximized gives a plain rectangle, otherwise the corners are rounded with a 4 by 4 ellipse, a
// radius of 2 pixels. The rounded shape is asked for one pixel larger, 301 by 201 for a 300 by 200
// client area, to keep the last column and row of pixels visible.
void Ramora::ApplyWindowRegion() {
    HWND wnd = hWnd();
    if (!wnd)
        return;
    RECT client{};
    GetClientRect(wnd, &client);
    HRGN region =
        props_.MaximizedToParent
            ? CreateRectRgn(client.left, client.top, client.right, client.bottom)
            : CreateRoundRectRgn(client.left, client.top, client.right + 1, client.bottom + 1, 4, 4);
    // After a successful call the system owns the region, so it must not be deleted or used again
    // here.
    SetWindowRgn(wnd, region, TRUE);
}

// Runs last in Show and Resize because SetWindowRgn replaces the region set before: a positive
// ClippedCorner wins over the shape from ApplyWindowRegion, while zero or less leaves that shape
// in place.
void Ramora::ApplyClippedCorner() {
    HWND wnd = hWnd();
    if (!wnd || props_.ClippedCorner <= 0)
        return;
    RECT client{};
    GetClientRect(wnd, &client);
    // ClippedCorner is a radius, but the call takes the full width and height of the corner
    // ellipse: 6 becomes 12.
    const int corner = 2 * props_.ClippedCorner;
    SetWindowRgn(
        wnd, CreateRoundRectRgn(client.left, client.top, client.right + 1, client.bottom + 1, corner, corner),
        TRUE);
}

// --- properties with setters of their own ------------------------------------------------------------------

void Ramora::SetBackColor(OLE_COLOR value) {
    container::UserControl::SetBackColor(value);
    if (mainBars_.Horz)
        mainBars_.Horz->SetSeletedBackColor(static_cast<COLORREF>(value));
    PropertyChanged(u"BackColor");
}

void Ramora::SetEnabled(bool value) {
    container::UserControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
}

void Ramora::SetTagString(Str value) {
    props_.TagString = std::move(value);
    PropertyChanged(u"TagString");
}

void Ramora::SetTagLong(int32_t value) {
    props_.TagLong = value;
    PropertyChanged(u"TagLong");
}

void Ramora::SetCloseButton(bool value) {
    props_.CloseButton = value;
    // The button may not exist; the value is kept in props_ either way.
    if (edit_.CloseButton)
        edit_.CloseButton->SetVisible(value);
    PropertyChanged(u"CloseButton");
}

// False at design time and after Terminate, when there is no pair. Callers then keep the value in
// props_ alone.
bool Ramora::BarsUsable() const {
    return mainBars_.Pair && mainBars_.Pair->CanBeUsed();
}

void Ramora::SetTabStyle(bool value) {
    props_.TabStyle = value;
    // Bars that already have the style are left alone, which avoids a needless layout. When it
    // changes, the scroll size follows the style and must be set before the layout is worked out
    // again.
    if (Ambient().UserMode() && BarsUsable() && mainBars_.Pair->WithTabStyle() != value) {
        mainBars_.Pair->SetWithTabStyle(value);
        mainBars_.Pair->SetScrollSize(value ? TabStyleScrollSize : DefaultScrollSize);
        RecalcMainScrollBarLayout();
        RefreshMainScrollBarStatus();
    }
    PropertyChanged(u"TabStyle");
}

// Shared path of the four setters below: keep the value, hand it to the bars through the member
// pointer if they can be used, then report the change. Without usable bars the value waits in the
// field, and StartRunTime passes it on when it makes them.
template <class T>
void Ramora::SetTabStripValue(T& field, T value, void (SuperScrollBars::*pass)(T), const char16_t* name) {
    field = value;
    if (Ambient().UserMode() && BarsUsable())
        (mainBars_.Pair.get()->*pass)(value);
    PropertyChanged(name);
}

void Ramora::SetHideTabNavigateHolder(bool value) {
    SetTabStripValue(props_.HideTabNavigateHolder, value, &SuperScrollBars::SetHideTabNavigateHolder,
                     u"HideTabNavigateHolder");
}

void Ramora::SetTabsDisable(bool value) {
    SetTabStripValue(props_.TabsDisable, value, &SuperScrollBars::SetTabsDisable, u"TabsDisable");
}

void Ramora::SetTabsLeftOffsetX(int32_t value) {
    SetTabStripValue(props_.TabsLeftOffsetX, value, &SuperScrollBars::SetTabsLeftOffsetX, u"TabsLeftOffsetX");
}

void Ramora::SetAutoHideScrollThumb(bool value) {
    SetTabStripValue(props_.AutoHideScrollThumb, value, &SuperScrollBars::SetAutoHideScrollThumb,
                     u"AutoHideScrollThumb");
}

void Ramora::SetScrollBarMinMaxButtonStyle(int32_t value) {
    props_.ScrollBarMinMaxButtonStyle = value;
    ApplyScrollBarMinMaxButtonStyle();
    PropertyChanged(u"ScrollBarMinMaxButtonStyle");
}

void Ramora::ApplyScrollBarMinMaxButtonStyle() {
    if (!BarsUsable())
        return;
    const int32_t style = props_.ScrollBarMinMaxButtonStyle;
    // A value out of range stays stored in the property but leaves the arrows as they were.
    if (style < xScrollBarMinMaxButtonNone || style > xScrollBarMinMaxButtonBoth)
        return;
    // The style is read as bits: with only the Horz bit set, the horizontal arrows are shown and
    // the vertical ones hidden.
    mainBars_.Pair->SetShowMinMaxArrow(efsHorizontal, (style & xScrollBarMinMaxButtonHorz) != 0);
    mainBars_.Pair->SetShowMinMaxArrow(efsVertical, (style & xScrollBarMinMaxButtonVert) != 0);
}

// --- the flexible column and the vertical centring
// ----------------------------------------------------------

void Ramora::AutoVertCenter() {
    if (!props_.AutoVertCenterAligned)
        return;
    const SuperNodes& main = *mainNodes_;
    // The height left over after the headers, the rows and a strip for the scroll bar, whose pixel
    // size is turned into twips. With 15 twips per pixel, height 5925, headers 300, ten rows of
    // 300 and scrollSize_ 12, d = 5925 - 300 - 3000 - 225 = 2400, so each margin is 1200. Content
    // that is too tall gives margins of 0. The cast to double keeps the row product from
    // overflowing an integer.
    const int32_t d = base::CLng(InnerHeight() - main.AllHeaderRowsHeight() -
                                 static_cast<double>(main.RowHeight()) * main.GetStandingRowsCount() -
                                 (scrollSize_ + 3) * TwipsPerPixelY());
    props_.TopMargin = props_.BottomMargin = d <= 0 ? 0 : base::CLng(d / 2.0);
}

// Fits one column to the free width, or centres the content when no column is flexible. After a
// width changes, RecalcColsLayout has to follow, as the column positions depend on it.
void Ramora::SetMainNodesFlexibleColWidth() {
    SuperNodes& main = *mainNodes_;
    const int32_t f = main.FlexibleColIndex();
    const int32_t w =
        base::CLng(InnerWidth() - props_.LeftMargin - props_.RightMargin - GetRightNodesAreaWidth());
    if (f == 0) {
        if (!main.TreePlaceholder() && main.GetVisibleTreeWidth() > 0) {
            main.SetTreeWidth(GetMainNodesExactColWidth(w, 0));
            AfterSetMainNodesFlexibleColWidth();
            main.RecalcColsLayout();
        }
    } else if (f > 0) {
        const int32_t c = GetMainNodesExactColWidth(w, f);
        // A result of 0 means the index is beyond the last column, so nothing is changed.
        if (c > 0) {
            main.SetHeaderCol_Width(f, c);
            AfterSetMainNodesFlexibleColWidth();
            main.RecalcColsLayout();
        }
    } else if (props_.AutoHorzCenterAligned) {
        // The present margins are left out of the sum because they are what is being set. Width
        // 9000 with 6000 of content gives 1500 on each side; content wider than the control gives
        // 0.
        const int32_t b = base::CLng(InnerWidth() - main.GetVisibleFixedColWidth() -
                                     main.GetVisibleTreeWidth() - main.AllColsWidthBeforeSplit() -
                                     main.AllColsWidthAfterSplit() - GetRightNodesAreaWidth());
        props_.LeftMargin = props_.RightMargin = b <= 0 ? 0 : base::CLng(b / 2.0);
    }
}

int32_t Ramora::GetMainNodesExactColWidth(int32_t ContainerWidth, int32_t ColIndex) {
    const SuperNodes& main = *mainNodes_;
    // Room kept for the vertical scroll bar, in twips.
    const double s = (scrollSize_ + 3) * TwipsPerPixelX();
    const double others = static_cast<double>(main.AllColsWidthAfterSplit()) +
                          main.AllColsWidthBeforeSplit() + main.GetVisibleFixedColWidth();
    if (ColIndex > 0) {
        if (ColIndex > main.Cols())
            return 0;
        // The column's present width is added back because the column totals in others already
        // contain it. With container 9000, columns of 1000 and 2000, fixed part 300, tree 1500 and
        // s = 225, column 1 gets 1000 + 9000 - 3300 - 1500 - 225 = 4975, and everything together
        // fills 9000 exactly.
        const int32_t r = base::CLng(main.HeaderCol_Width(ColIndex) + ContainerWidth - others -
                                     main.GetVisibleTreeWidth() - s);
        // The minimum wins over the fit, so the columns may end up wider than the container.
        return std::max(r, main.HeaderCol_MinWidth(ColIndex));
    }
    if (ColIndex < 0)
        return 0;
    // The tree takes all that remains, so its own present width does not enter the sum.
    int32_t r = main.Cols() > 0 ? base::CLng(ContainerWidth - others - s)
                                : base::CLng(ContainerWidth - main.GetVisibleFixedColWidth() - s);
    // Two lower limits apply and the larger one holds, even when the remaining room is negative.
    r = std::max(r, main.TreeMinWidth());
    return std::max(r, MinimumTreeFitWidth);
}

} // namespace tavorin
