/*
 * Lets the user edit the icon list of a control on a property page. Selecting a control copies its
 * list into pageImages_, the buttons and the strip work on that copy alone, and applying copies it
 * back. currentIndex_ holds the selected position counted from 1, with 0 for none. Scrolling,
 * presses and list changes all end in RedrawStrip, which brings the scroll bar, the cells and both
 * text boxes into line with the list.
 */
#include "gridlib/services/ImagesPag.h"

#include "gridlib/services/mdlDialog.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/container/BuiltInHost.h"
#include "platform/container/Label.h"
#include "platform/container/PictureBox.h"
#include "platform/container/Screen.h"
#include "platform/container/TextBox.h"
#include "platform/controls/UiService.h"

namespace tavorin {

namespace iconpage {

// A push button of the built-in "BUTTON" class; Click on its press, or on its
// access key (the letter after "&" in the caption, with Alt).
class PageButton : public container::BuiltInHost {
public:
    // May run before or after the button window exists: the text is kept for
    // UserControl_Initialize to create the window with, and is also written to a window already
    // there.
    void SetCaption(std::u16string_view text) {
        caption_ = text;
        std::size_t amp = caption_.find(u'&');
        // "删除图标(&D)" gives the access key "D"; a caption without "&", or ending in it, gives none.
        SetAccessKeys(amp != std::u16string::npos && amp + 1 < caption_.size() ? caption_.substr(amp + 1, 1)
                                                                               : u"");
        if (Held()) {
            SetWindowTextW(Held(), caption_.c_str());
        }
    }

protected:
    void UserControl_Initialize() override {
        RECT c;
        GetClientRect(hWnd(), &c);
        Hold(CreateWindowExW(0, WC_BUTTON, caption_.c_str(),
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, c.right, c.bottom,
                             hWnd(), ChildId(1), HINSTANCE{}, nullptr));
    }
    void UserControl_Resize() override {
        RECT c;
        GetClientRect(hWnd(), &c);
        if (Held()) {
            MoveWindow(Held(), 0, 0, c.right, c.bottom, TRUE);
        }
    }
    bool PassesOn(UINT message) const override { return message == BM_CLICK || message == BM_GETSTATE; }
    void HeldNotification(WORD code) override {
        if (code == BN_CLICKED) {
            Click();
        }
    }

private:
    std::u16string caption_;
};

// The strip's horizontal scroll bar: arrows at both ends, a thumb on the track,
// values 0 .. Max moved by one at an arrow or a press on the track, and by
// dragging the thumb. Change is raised whenever the value changes (also when
// the program sets it). Disabled, it shows no thumb and takes no input.
class StripScrollBar : public container::UserControl {
public:
    container::Event<> Change;

    StripScrollBar() { SetTraits(container::ControlTraits::CannotGetFocus); }

    int32_t Value() const { return value_; }
    void SetValue(int32_t value) {
        // Clamping before the comparison means that a press on an arrow at either end changes
        // nothing and raises no Change.
        value = std::clamp(value, 0, max_);
        if (value != value_) {
            // Stored before Change is raised, because the handler reads Value to choose which
            // icons to draw.
            value_ = value;
            Refresh();
            Change();
        }
    }
    int32_t Max() const { return max_; }
    void SetMax(int32_t value) {
        max_ = std::max(value, 0);
        Refresh();
        // A value beyond the new limit is pulled back through SetValue, so lowering Max can raise
        // Change.
        if (value_ > max_) {
            SetValue(max_);
        }
    }

protected:
    // Layout works in pixels, so the mouse positions must come in pixels as well.
    void UserControl_Initialize() override { SetScaleMode(container::vbPixels); }
    void UserControl_Paint() override {
        HDC dc = hDC();
        Geometry g = Layout();
        RECT all{0, 0, g.width, g.height};
        FillRect(dc, &all, GetSysColorBrush(COLOR_SCROLLBAR));
        Arrow(dc, RECT{0, 0, g.arrow, g.height}, true);
        Arrow(dc, RECT{g.width - g.arrow, 0, g.width, g.height}, false);
        if (Enabled() && max_ > 0) {
            RECT thumb{g.thumbLeft, 0, g.thumbLeft + g.thumb, g.height};
            DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
        }
    }
    // Tests the zones from the outside in: the two arrows, the track on either side of the thumb,
    // then the thumb itself, which starts a drag.
    void UserControl_MouseDown(int16_t button, int16_t, float x, float) override {
        if (button != container::vbLeftButton || !Enabled()) {
            return;
        }
        Geometry g = Layout();
        int32_t px = static_cast<int32_t>(x);
        if (px < g.arrow) {
            SetValue(value_ - 1);
        } else if (px >= g.width - g.arrow) {
            SetValue(value_ + 1);
        } else if (max_ > 0 && px < g.thumbLeft) {
            SetValue(value_ - 1);
        } else if (max_ > 0 && px >= g.thumbLeft + g.thumb) {
            SetValue(value_ + 1);
        } else if (max_ > 0) {
            // Remembers where inside the thumb it was taken, so that the first move does not make
            // it jump to the pointer.
            grab_ = px - g.thumbLeft;
        }
    }
    void UserControl_MouseMove(int16_t button, int16_t, float x, float) override {
        if (!grab_ || !(button & container::vbLeftButton)) {
            return;
        }
        Geometry g = Layout();
        // The distance the thumb can travel. With width 468, arrows of 17 and a thumb of 62 it is
        // 372; a thumb taken 10 pixels in and dragged to x = 213 is at 186 / 372 = 0.5, which with
        // Max 6 is value 3. Without room there is no drag, and no division by zero.
        int32_t room = g.width - 2 * g.arrow - g.thumb;
        if (room > 0) {
            double at = (static_cast<double>(x) - *grab_ - g.arrow) / room;
            SetValue(static_cast<int32_t>(std::lround(std::clamp(at, 0.0, 1.0) * max_)));
        }
    }
    void UserControl_MouseUp(int16_t, int16_t, float, float) override { grab_.reset(); }

private:
    struct Geometry {
        int32_t width, height, arrow, thumb, thumbLeft;
    };
    // Worked out anew for each painting, press and drag, so a change of size or of Max needs no
    // update of stored positions.
    Geometry Layout() const {
        SIZE s = const_cast<StripScrollBar*>(this)->ClientPixels();
        // An arrow is as wide as the bar is high, but at most half the width, so the two never
        // overlap.
        Geometry g{s.cx, s.cy, std::min<int32_t>(s.cy, s.cx / 2), 0, 0};
        int32_t track = std::max(g.width - 2 * g.arrow, 0);
        // The thumb takes one share of the track per value, but not less than a size that can be
        // grabbed, nor more than the track. Width 468, height 17 and Max 6 give a track of 434 and
        // a thumb of 434 / 7 = 62.
        g.thumb = std::min(track, std::max<int32_t>(g.height / 2 + 4, track / (max_ + 1)));
        // With those sizes value 3 puts the thumb at 17 + 372 * 3 / 6 = 203.
        g.thumbLeft = g.arrow + (max_ > 0 ? (track - g.thumb) * value_ / max_ : 0);
        return g;
    }
    void Arrow(HDC dc, RECT r, bool left) {
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
        int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        HBRUSH ink = GetSysColorBrush(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        for (int32_t i = 0; i < 4; ++i) {
            // A triangle of columns 1, 3, 5, 7 pixels high.
            int32_t x = left ? cx - 2 + i : cx + 1 - i;
            RECT column{x, cy - i, x + 1, cy + i + 1};
            FillRect(dc, &column, ink);
        }
    }

    int32_t value_ = 0;
    int32_t max_ = 0;
    // Pixels from the thumb's left edge to the pointer; empty while no drag is going on.
    std::optional<int32_t> grab_;
};

} // namespace iconpage

namespace {

using iconpage::PageButton;
using iconpage::StripScrollBar;

// 18 cells of 26 pixels fill 468 pixels, which is the scroll bar's 7020 twips at 15 twips a pixel.
constexpr int32_t StripCells = 18;
constexpr int32_t CellStep = 26;

constexpr std::u16string_view IconFilter = u"图标文件(*.ico)|*.ico";

// The open-file dialog of the page: starts in `folder` (the program's folder
// while it is empty) and leaves the chosen file's folder in it. Empty when
// cancelled.
// The library's open dialog with the folder rule: the page's last folder, the
// library's folder while that is empty; a choice makes its folder the last one.
std::u16string ChooseIconFile(HWND owner, std::u16string_view title, std::u16string& folder,
                              std::u16string_view filter) {
    return mdlDialog::GetOpenFileName(
        owner, title, folder, container::Variant(std::u16string(filter)),
        container::Variant(static_cast<int32_t>(controls::OFN_NOCHANGEDIR | controls::OFN_LONGNAMES)));
}

} // namespace

IconPropertyPage::IconPropertyPage(Variant variant)
    : variant_(std::move(variant)), pageImages_(std::make_shared<Listimages>()) {
    // Reads variant_, since the parameter has been moved from by now.
    SetCaption(variant_.caption);
    SetPageSize(variant_.width, variant_.height);
}

IconPropertyPage::~IconPropertyPage() = default;

void IconPropertyPage::UserControl_Initialize() {
    // The offsets shift the controls that lie directly on the page. The scroll bar gets none, as
    // its place is relative to the strip.
    const double dx = variant_.offsetX, dy = variant_.offsetY;
    container::ControlCollection& controls = Controls();

    picHolder_ = &controls.Add<container::PictureBox>(u"picHolder", {420 + dx, 660 + dy, 7080, 855});
    picHolder_->SetBackColor(0xFFFFFF);
    // No Paint handler draws the cells, so the picture itself must keep what RedrawStrip puts on
    // it.
    picHolder_->SetAutoRedraw(true);
    picHolder_->MouseDown = [this](int16_t button, int16_t, float x, float y) {
        if (button == container::vbLeftButton) {
            PressStrip(x, y);
        }
    };
    // The scroll bar keeps its place inside the strip (placed in twips, before
    // the strip measures in pixels).
    hS_ = &picHolder_->Controls().Add<StripScrollBar>(u"hS", {0, 540, 7020, 255});
    hS_->Change = [this] { RedrawStrip(); };
    picHolder_->SetScaleMode(container::vbPixels);

    cmdAdd_ = &controls.Add<PageButton>(u"cmdAdd", {420 + dx, 1620 + dy, 1275, 315});
    cmdAdd_->SetCaption(u"添加图标(&P)");
    cmdAdd_->Click = [this] { ClickAdd(); };
    cmdInsert_ = &controls.Add<PageButton>(u"cmdInsert", {1740 + dx, 1620 + dy, 1275, 315});
    cmdInsert_->SetCaption(u"插入图标(&I)");
    cmdInsert_->Click = [this] { ClickInsert(); };
    cmdDel_ = &controls.Add<PageButton>(u"cmdDel", {3060 + dx, 1620 + dy, 1275, 315});
    cmdDel_->SetCaption(u"删除图标(&D)");
    cmdDel_->Click = [this] { ClickDelete(); };

    auto& indexLabel = controls.AddIndexed<container::Label>(u"Label1", 0, {4860 + dx, 1680 + dy, 0, 0});
    indexLabel.SetAutoSize(true);
    indexLabel.SetCaption(u"当前索引:");
    txtIndex_ = &controls.Add<container::TextBox>(u"txtIndex", {5700 + dx, 1620 + dy, 375, 300});
    txtIndex_->SetLocked(true);
    txtIndex_->SetText(u"0");
    auto& countLabel = controls.AddIndexed<container::Label>(u"Label1", 4, {6300 + dx, 1680 + dy, 0, 0});
    countLabel.SetAutoSize(true);
    countLabel.SetCaption(u"图标总数:");
    txtCount_ = &controls.Add<container::TextBox>(u"txtCount", {7140 + dx, 1620 + dy, 360, 300});
    txtCount_->SetText(u"0");

    // Stays hidden: AddIcon draws each chosen icon on it to find out whether it can be drawn at
    // all.
    picture1_ = &controls.Add<container::PictureBox>(u"Picture1", {6840 + dx, 120 + dy, 435, 375});
    picture1_->SetVisible(false);
    picture1_->SetScaleMode(container::vbPixels);
    picture1_->SetAutoRedraw(true);
}

// --- the designer's events ---------------------------------------------------------------

void IconPropertyPage::CopyImageList(const Listimages& source, Listimages& destination) {
    // Emptied before the source is read, so the two must be different lists.
    destination.Clear();
    for (const Listimages::Entry& from : source) {
        Listimages::Entry to = destination.Add(0);
        to->SetIndex(from->Index());
        to->Picture = from->Picture; // shared, not copied
        container::ByteArray bytes;
        from->GetIconBytes(bytes);
        to->SetIconBytes(bytes);
    }
}

void IconPropertyPage::PropertyPage_SelectionChanged() {
    // Only the first selected control counts. When it is no ListimagesOwner, target_ is null, the
    // page shows an empty list and applying does nothing.
    target_ =
        SelectedControls().empty() ? nullptr : dynamic_cast<ListimagesOwner*>(SelectedControls().front());
    pageImages_ = std::make_shared<Listimages>();
    // A selection made on another control's list means nothing here.
    currentIndex_ = 0;
    if (target_) {
        CopyImageList(target_->ControlListimages(), *pageImages_);
    }
    RedrawStrip();
}

void IconPropertyPage::PropertyPage_ApplyChanges() {
    if (!target_) {
        return;
    }
    target_->SetListimagesCount(pageImages_->Count());
    // The target's whole list is replaced, not merged; the page goes on with its own copy
    // afterwards.
    CopyImageList(*pageImages_, target_->ControlListimages());
}

// --- the strip ------------------------------------------------------------------------------

int32_t IconPropertyPage::Selected() const {
    // An index outside the list counts as no selection, so callers can use any result above 0 as a
    // position: with three entries, 4 gives 0.
    return currentIndex_ >= 1 && currentIndex_ <= pageImages_->Count() ? currentIndex_ : 0;
}

int32_t IconPropertyPage::ScrollValue() const {
    // The scroll bar is built in UserControl_Initialize; while it is missing, this and the
    // accessors below answer 0, false or empty text.
    return hS_ ? hS_->Value() : 0;
}

void IconPropertyPage::SetScrollValue(int32_t value) {
    if (hS_) {
        hS_->SetValue(value);
    }
}

int32_t IconPropertyPage::ScrollMax() const {
    return hS_ ? hS_->Max() : 0;
}

bool IconPropertyPage::ScrollEnabled() const {
    return hS_ && hS_->Enabled();
}

std::u16string IconPropertyPage::IndexText() const {
    return txtIndex_ ? txtIndex_->Text() : std::u16string();
}

std::u16string IconPropertyPage::CountText() const {
    return txtCount_ ? txtCount_->Text() : std::u16string();
}

void IconPropertyPage::RedrawStrip() {
    if (!picHolder_ || !hS_) {
        return;
    }
    int32_t count = pageImages_->Count();
    if (count > StripCells) {
        hS_->SetEnabled(true);
        // The highest value is the number of icons that do not fit: 24 icons give 6, and value 6
        // shows positions 19 to 24. Lowering Max below the current value raises Change and so runs
        // RedrawStrip once more inside this call; the inner run sets the same Max and goes no
        // deeper.
        hS_->SetMax(count - StripCells);
    } else {
        hS_->SetEnabled(false);
        hS_->SetValue(0);
        hS_->SetMax(0);
    }
    picHolder_->Cls();
    HDC dc = picHolder_->hDC();
    // Read only after the limits are set, since they may have moved the value.
    int32_t v = hS_->Value();
    for (int32_t i = 0; i < StripCells && v + 1 + i <= count; ++i) {
        DrawIconCell(dc, CellStep * i, 0, v + 1 + i, v + 1 + i == currentIndex_);
    }
    picHolder_->Refresh();
    txtIndex_->SetText(currentIndex_ == 0 ? std::u16string() : base::CStr(int64_t{currentIndex_}));
    txtCount_->SetText(base::CStr(int64_t{count}));
}

bool IconPropertyPage::DrawIconCell(HDC dc, int32_t x, int32_t y, int32_t position, bool selected) {
    if (selected) {
        RECT face{x, y, x + 27, y + 27};
        DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH);
        // The selected cell's etched edge spans pixels 3 to 24 and the 16-pixel icon starts at 5,
        // so the icon stays inside it.
        RECT inner{x + 3, y + 3, x + 24, y + 24};
        DrawEdge(dc, &inner, EDGE_ETCHED, BF_RECT);
    }
    Listimages::Entry entry = pageImages_->Item(position);
    // An entry without a picture leaves its cell blank but keeps its place in the strip.
    if (!entry || !entry->Picture) {
        return false;
    }
    HICON icon = entry->Picture->IconHandle();
    return icon && DrawIconEx(dc, x + 5, y + 5, icon, 16, 16, 0, HBRUSH{}, DI_NORMAL);
}

void IconPropertyPage::PressStrip(float x, float y) {
    int32_t count = pageImages_->Count();
    if (count == 0) {
        return;
    }
    int32_t v = ScrollValue();
    int32_t shown = std::min(StripCells, count - v);
    // A press right of the last icon shown or below the cells clears the selection.
    if (x >= static_cast<float>(CellStep * shown) || y > 26) {
        currentIndex_ = 0;
    } else {
        // With the strip scrolled to 2, a press at x = 60 falls in the third cell (60 / 26 gives
        // 2) and selects 2 + 1 + 2 = 5.
        currentIndex_ = static_cast<int32_t>(x / CellStep) + 1 + v;
    }
    RedrawStrip();
}

// --- the buttons ------------------------------------------------------------------------------

void IconPropertyPage::ClickAdd() {
    AddIcon(false);
}

void IconPropertyPage::ClickInsert() {
    AddIcon(true);
}

void IconPropertyPage::AddIcon(bool insert) {
    // Every step that fails is passed over and the next one runs.
    std::u16string title = insert ? u"插入图标" : u"添加图标";
    std::u16string file;
    try {
        // A dialog that fails leaves the name empty and so ends like a cancelled one.
        file = ChooseIconFile(hWnd(), title, lastFolder_, insert ? IconFilter : variant_.addFilter);
    } catch (const base::ErrorInfo&) {
    }
    if (file.empty()) {
        return;
    }
    container::StdPicture picture;
    bool drawable = false;
    try {
        picture = container::LoadPicture(file);
        HICON icon = picture ? picture->IconHandle() : HICON{};
        // Loading is not enough: the file must also yield an icon handle that draws at 16 by 16.
        // Any error on the way leaves drawable false and leads to the message below.
        drawable =
            icon && picture1_ && DrawIconEx(picture1_->hDC(), 0, 0, icon, 16, 16, 0, HBRUSH{}, DI_NORMAL);
    } catch (const base::ErrorInfo&) {
    }
    if (!drawable) {
        MessageBoxW(hWnd(), u"不支持的图标格式或图标文件！", (title + u"…").c_str(), MB_ICONINFORMATION);
        return;
    }
    container::SavedMousePointer pointer;
    container::Screen.SetMousePointer(container::vbHourglass);
    cmdInsert_->SetEnabled(false);
    cmdDel_->SetEnabled(false);

    // Inserting goes before the selected icon. Without a valid selection it passes 0, just as
    // adding does.
    int32_t before = insert ? Selected() : 0;
    Listimages::Entry entry;
    try {
        entry = pageImages_->Add(before);
        entry->Picture = picture;
        // Comes last, so that an entry whose bytes cannot be read still stays in the list with its
        // picture.
        entry->LoadIconBytesFromFile(file);
    } catch (const base::ErrorInfo&) {
    }
    SetChanged(true);
    if (entry) {
        currentIndex_ = entry->Index();
    }
    RedrawStrip();
    // Must follow RedrawStrip, which raises Max to suit the new count; before that, SetValue would
    // clamp to the old limit. Adding a 19th icon at scroll value 0 gives 0 + 18 < 19 and scrolls
    // to 1.
    if (ScrollValue() + StripCells < currentIndex_) {
        SetScrollValue(pageImages_->Count() - StripCells);
    }
    Refresh();

    cmdInsert_->SetEnabled(true);
    cmdDel_->SetEnabled(true);
}

void IconPropertyPage::ClickDelete() {
    int32_t count = pageImages_->Count();
    if (count == 0) {
        return;
    }
    int32_t selected = Selected();
    if (selected >= 1) {
        pageImages_->Remove(selected);
        // The entries behind the removed one have moved up and need their new positions: removing
        // 2 of 4 renumbers the old 3 and 4 as 2 and 3.
        for (int32_t i = selected; i <= pageImages_->Count(); ++i) {
            pageImages_->Item(i)->SetIndex(i);
        }
        // Count has already dropped by one, so this is true when the last entry was removed.
        // Otherwise currentIndex_ stays and selects the entry that moved into the gap.
        if (selected == pageImages_->Count() + 1) {
            currentIndex_ = 0;
        }
    } else {
        currentIndex_ = 0;
        // With nothing selected the last icon goes, so repeated presses empty the list from its
        // end.
        pageImages_->Remove(count);
    }
    SetChanged(true);
    RedrawStrip();
}

// --- the two pages ------------------------------------------------------------------------------

ImagesPag::ImagesPag()
    : IconPropertyPage(Variant{u"节点图标", 7920, 2868, 0, 0, std::u16string(IconFilter)}) {}

// Differs from ImagesPag only in its variant: caption, size, a shift of 60 and 240 twips, and the
// filter for adding. Inserting uses IconFilter on both pages.
PadImages::PadImages() : IconPropertyPage(Variant{u"图标", 8052, 3156, 60, 240, u"图标(*.ico)|*.ico"}) {}

} // namespace tavorin
