/*
 * Builds the page's controls and moves caption and width between its text boxes and the selected
 * tab control. The step bar drives it: a change of its value calls ShowTab, which first writes
 * pending edits to the tab shown so far and then loads the new one. shown_ names the tab the boxes
 * belong to and must change only after that write. loading_ keeps the page's own filling of the
 * boxes from counting as an edit.
 */
#include "flatctls/frame/xATabPage.h"

#include <algorithm>
#include <cmath>

#include "flatctls/drawing/FlatButton.h"
#include "flatctls/drawing/PaintTools.h"
#include "flatctls/frame/xATab.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Label.h"
#include "platform/container/TextBox.h"
#include "platform/gdi/SystemColours.h"

namespace quensel {

namespace tabpage {

// A small horizontal scroll bar: a press on its left half steps the value
// down by one, on its right half up by one, within Min .. Max. Change is
// raised whenever the value changes, also when the program sets it.
class StepBar : public container::UserControl {
public:
    container::Event<> Change;

    StepBar() { SetTraits(container::ControlTraits::CannotGetFocus); }

    int32_t Value() const { return value_; }
    void SetValue(int32_t value) {
        // std::clamp needs a lower bound not above the upper one, so a Max of 0 (no tabs) still
        // gives the range 1 .. 1.
        value = std::clamp(value, kMin, std::max(kMin, max_));
        if (value != value_) {
            // Stored before Change is raised, because the page's handler reads Value() back.
            value_ = value;
            Refresh();
            Change();
        }
    }
    int32_t Max() const { return max_; }
    void SetMax(int32_t value) {
        // Set before SetValue, which clamps against it. Lowering Max from 5 to 3 with the value at
        // 5 moves the value to 3 and raises Change; raising Max leaves the value alone.
        max_ = value;
        if (value_ > std::max(kMin, max_)) {
            SetValue(max_);
        }
    }

protected:
    void UserControl_MouseDown(int16_t Button, int16_t, float X, float) override {
        if (Button == container::vbLeftButton) {
            // Steps past either end are caught by the clamp in SetValue and raise no Change.
            SetValue(X < ScaleWidth() / 2 ? value_ - 1 : value_ + 1);
        }
    }
    void UserControl_Paint() override {
        HDC dc = hDC();
        const SIZE s = ClientPixels();
        FillSolid(dc, RECT{0, 0, s.cx, s.cy}, static_cast<int32_t>(GetSysColor(COLOR_BTNFACE)));
        const int32_t half = s.cx / 2, cy = s.cy / 2;
        const int32_t ink = static_cast<int32_t>(GetSysColor(COLOR_BTNTEXT));
        // Four upright strokes, each longer than the last, form an arrow. With half = 20 the left
        // one runs from its tip at x = 8 to 11 and the right one from its tip at 32 back to 29.
        for (int32_t i = 0; i < 4; ++i) { // an arrow in each half
            SolidLine(dc, half / 2 - 2 + i, cy - i, half / 2 - 2 + i, cy + i + 1, ink);
            SolidLine(dc, half + half / 2 + 2 - i, cy - i, half + half / 2 + 2 - i, cy + i + 1, ink);
        }
        SolidLine(dc, half, 0, half, s.cy, static_cast<int32_t>(GetSysColor(COLOR_BTNSHADOW)));
    }

private:
    static constexpr int32_t kMin = 1;
    int32_t value_ = kMin;
    int32_t max_ = kMin;
};

} // namespace tabpage

namespace {

std::u16string Decimal(int32_t n) {
    return base::U16(std::to_string(n));
}

} // namespace

Tabs::Tabs() {
    SetCaption(u"通用");
    SetPageSize(4848, 3600);
}

Tabs::~Tabs() = default;

void Tabs::UserControl_Initialize() {
    container::ControlCollection& controls = Controls();
    auto label = [&](int16_t index, std::u16string_view text, container::Placement at) {
        auto& l = controls.AddIndexed<container::Label>(u"lbl", index, at);
        l.SetCaption(text);
    };
    label(3, u"索引：", {255, 270, 975, 255});
    // The members are plain pointers to controls that are added to the page's control collection.
    txtIndex_ = &controls.Add<container::TextBox>(u"txtIndex", {1470, 240, 735, 285});
    txtIndex_->SetLocked(true);
    txtIndex_->SetBackColor(gdi::kScrollBarColour);
    hsb_ = &controls.Add<tabpage::StepBar>(u"hsb", {2220, 240, 435, 285});
    hsb_->Change = [this] { ShowTab(hsb_->Value()); };
    cmdAddTab_ = &controls.Add<FlatButton>(u"cmdAddTab", {2700, 240, 1035, 285});
    cmdAddTab_->SetCaption(u"添加");
    cmdAddTab_->Click = [this] { ClickAdd(); };
    cmdDelete_ = &controls.Add<FlatButton>(u"cmdDelete", {3780, 240, 945, 285});
    cmdDelete_->SetCaption(u"删除");
    cmdDelete_->Click = [this] { ClickDelete(); };
    label(0, u"文本：", {270, 600, 975, 255});
    txtCaption_ = &controls.AddIndexed<container::TextBox>(u"txt", 0, {1470, 600, 3255, 285});
    label(1, u"宽度", {270, 960, 975, 255});
    txtWidth_ = &controls.AddIndexed<container::TextBox>(u"txt", 1, {1470, 960, 1095, 285});
    for (container::TextBox* box : {txtCaption_, txtWidth_}) {
        box->Change = [this] {
            // ShowTab fills the boxes under loading_, so only text changed outside it marks the
            // page as changed.
            if (!loading_) {
                SetChanged(true);
            }
        };
    }
}

void Tabs::PropertyPage_SelectionChanged() {
    // Only the first selected control is edited. If it is not an xATab the target is null, and the
    // page's other methods then leave the control side alone.
    target_ = SelectedControls().empty() ? nullptr : dynamic_cast<xATab*>(SelectedControls().front());
    if (!target_ || target_->NumberOfTabs() == 0) {
        return;
    }
    hsb_->SetMax(target_->NumberOfTabs());
    txtIndex_->SetText(u"1");
    shown_ = 1;
    ShowTab(hsb_->Value());
}

void Tabs::ShowTab(int32_t value) {
    txtIndex_->SetText(Decimal(value));
    if (!target_) {
        return;
    }
    // Must run before shown_ and the boxes change: when stepping from tab 2 to 3, the edited text
    // still belongs to tab 2.
    if (Changed() && value != shown_) {
        PropertyPage_ApplyChanges();
    }
    shown_ = value;
    loading_ = true;
    txtCaption_->SetText(target_->TabCaption(value));
    txtWidth_->SetText(Decimal(target_->TabWidth(value)));
    loading_ = false;
    cmdDelete_->SetEnabled(value != 0);
}

void Tabs::PropertyPage_ApplyChanges() {
    if (!target_ || shown_ <= 0) {
        return;
    }
    // An empty width becomes 60, in the box as well as in the tab.
    if (txtWidth_->Text().empty()) {
        txtWidth_->SetText(u"60");
    }
    target_->SetTabCaption(shown_, txtCaption_->Text());
    // Clamped to the 32-bit range before the conversion, so an entry of 3000000000 is stored as
    // 2147483647.
    target_->SetTabWidth(shown_,
                         base::CLng(std::clamp(base::Val(txtWidth_->Text()), -2147483648.0, 2147483647.0)));
}

void Tabs::ClickAdd() {
    if (!target_) {
        return;
    }
    // Pending edits are saved now because showing the new tab overwrites the boxes.
    if (Changed() && shown_ > 0) {
        PropertyPage_ApplyChanges();
    }
    int32_t width = 60;
    std::u16string text;
    // The empty text makes AddTab choose the caption, for example "Tab4" for the fourth tab.
    const int32_t n = target_->AddTab(width, text, true);
    hsb_->SetMax(n);
    // The bar never stands below 1, so the first tab (n = 1) finds it there already and SetValue
    // would raise no Change. For a fourth tab, SetMax(4) has to come first or SetValue(4) would be
    // clamped to 3.
    if (hsb_->Value() == n) {
        ShowTab(n); // no change to announce it
    } else {
        hsb_->SetValue(n);
    }
    SetChanged(true);
    shown_ = n;
}

void Tabs::ClickDelete() {
    if (!target_) {
        return;
    }
    target_->DeleteTab();
    // If the bar stood on the removed tab, this moves it and shows the new last one. A pending
    // edit of the removed tab is dropped on the way, since the control ignores numbers beyond its
    // count.
    hsb_->SetMax(target_->NumberOfTabs());
    SetChanged(true);
}

int32_t Tabs::ScrollValue() const {
    return hsb_->Value();
}

// Takes the same path as a press on the bar: the value is clamped, and a real change saves pending
// edits and loads the tab.
void Tabs::SetScrollValue(int32_t value) {
    hsb_->SetValue(value);
}

int32_t Tabs::ScrollMax() const {
    return hsb_->Max();
}

bool Tabs::DeleteEnabled() const {
    return cmdDelete_->Enabled();
}

} // namespace quensel
