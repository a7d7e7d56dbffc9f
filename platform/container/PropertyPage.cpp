/*
 * Builds the modal dialog that edits selected controls through property pages, and the push
 * buttons it draws itself. The constructor sites the pages, wires each page's OnChanged to
 * UpdateApply and hands over the selection last. From then on a page's SetChanged(true) enables
 * Apply, and OK or Apply runs ApplyAll, which lets the changed pages write back and notes it in
 * applied_. ShowPropertyPages returns that flag once the dialog has closed.
 */
#include "platform/container/PropertyPage.h"

#include <algorithm>

#include "platform/base/Numbers.h"

namespace container {

namespace {

// The dialog's push buttons: a raised face with the caption, pushed while
// pressed, greyed when disabled.
class DialogButton : public UserControl {
public:
    Event<> Click;

    // The access key is the unit after the first ampersand: "应用(&A)" gives A, and an ampersand at
    // the very end gives none. The caption keeps its ampersand, which DrawTextW turns into an
    // underline.
    void SetCaption(std::u16string_view text) {
        caption_ = text;
        std::size_t amp = caption_.find(u'&');
        SetAccessKeys(amp != std::u16string::npos && amp + 1 < caption_.size() ? caption_.substr(amp + 1, 1)
                                                                               : u"");
        Refresh();
    }
    const std::u16string& Caption() const { return caption_; }

protected:
    void UserControl_Paint() override {
        SIZE s = ClientPixels();
        RECT r{0, 0, s.cx, s.cy};
        HDC dc = hDC();
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed_ ? DFCS_PUSHED : 0));
        SetTextColor(dc, GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        RECT text = r;
        if (pressed_) {
            OffsetRect(&text, 1, 1);
        }
        DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (GetFocus() == hWnd()) {
            RECT focus{4, 4, s.cx - 4, s.cy - 4};
            DrawFocusRect(dc, &focus);
        }
    }
    // pressed_ only changes how the button looks; the Click event comes from UserControl_Click and
    // the keys.
    void UserControl_MouseDown(int16_t button, int16_t, float, float) override {
        if (button == vbLeftButton) {
            pressed_ = true;
            Refresh();
        }
    }
    void UserControl_MouseUp(int16_t button, int16_t, float, float) override {
        if (button == vbLeftButton && pressed_) {
            pressed_ = false;
            Refresh();
        }
    }
    void UserControl_Click() override { Click(); }
    void UserControl_KeyPress(int16_t& key) override {
        if (key == ' ' || key == '\r') {
            Click();
        }
    }
    void UserControl_EnterFocus() override { Refresh(); }
    void UserControl_ExitFocus() override { Refresh(); }

private:
    std::u16string caption_;
    bool pressed_ = false;
};

constexpr double Margin = 120, Gap = 90;
constexpr double ButtonWidth = 1095, ButtonHeight = 345;
constexpr double TabWidth = 1200, TabHeight = 315;

} // namespace

// --- PropertyPage ----------------------------------------------------------------------

PropertyPage::PropertyPage() {
    SetTraits(ControlTraits::CannotGetFocus);
}

// OnChanged is told even when the value stays the same, and may be empty for a page outside a
// dialog.
void PropertyPage::SetChanged(bool value) {
    changed_ = value;
    if (OnChanged) {
        OnChanged();
    }
}

// The list is stored before the event, because overrides read it through SelectedControls. The
// event runs for an empty selection too, and the page does not own the pointers.
void PropertyPage::SetSelectedControls(std::vector<Control*> controls) {
    selected_ = std::move(controls);
    PropertyPage_SelectionChanged();
}

// changed_ is cleared after the override, so a SetChanged(true) made while writing back does not
// stick, and a page whose override throws stays changed.
void PropertyPage::Apply() {
    PropertyPage_ApplyChanges();
    changed_ = false;
    if (OnChanged) {
        OnChanged();
    }
}

// --- PropertyPageDialog -----------------------------------------------------------------

PropertyPageDialog::PropertyPageDialog(std::vector<std::shared_ptr<PropertyPage>> pages,
                                       std::vector<Control*> selected) {
    SetBorderStyle(vbFixedDialog);
    SetStartUpPosition(vbStartUpOwner);
    SetCaption(selected.empty() ? u"属性页" : selected.front()->Name() + u" 属性页");
    double width = 0, height = 0;
    for (const auto& p : pages) {
        width = std::max(width, p->Width());
        height = std::max(height, p->Height());
    }
    // A narrow page still leaves room for the three buttons: 3 * 1095 + 2 * 90 = 3465 twips.
    width = std::max(width, 3 * ButtonWidth + 2 * Gap);
    double top = Margin;
    if (pages.size() > 1) {
        for (std::size_t i = 0; i < pages.size(); ++i) {
            auto& tab = Controls().AddIndexed<DialogButton>(
                u"cmdPage", static_cast<int16_t>(i),
                {Margin + static_cast<double>(i) * (TabWidth + Gap / 3), top, TabWidth, TabHeight});
            tab.SetCaption(pages[i]->Caption());
            int index = static_cast<int>(i);
            tab.Click = [this, index] { ShowPage(index); };
            pageButtons_.push_back(&tab);
        }
        top += TabHeight + Gap;
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        PropertyPage& page = *pages[i];
        double w = page.Width(), h = page.Height();
        Controls().Site(pages[i], u"page" + base::CStr(int64_t(i)), -1, nullptr, {Margin, top, w, h});
        // The hook is set before the Apply button exists; UpdateApply does nothing while apply_ is
        // null.
        page.OnChanged = [this] { UpdateApply(); };
        page.SetVisible(i == 0);
        pages_.push_back(&page);
    }
    double buttonsTop = top + height + Margin;
    double right = Margin + width;
    // The buttons are placed from the right edge. At the minimum width right is 3585, so OK starts
    // at 3585 - 3285 - 180 = 120, exactly the margin.
    auto& ok = Controls().Add<DialogButton>(
        u"cmdOK", {right - 3 * ButtonWidth - 2 * Gap, buttonsTop, ButtonWidth, ButtonHeight});
    auto& cancel = Controls().Add<DialogButton>(
        u"cmdCancel", {right - 2 * ButtonWidth - Gap, buttonsTop, ButtonWidth, ButtonHeight});
    auto& apply = Controls().Add<DialogButton>(u"cmdApply",
                                               {right - ButtonWidth, buttonsTop, ButtonWidth, ButtonHeight});
    ok.SetCaption(u"确定");
    cancel.SetCaption(u"取消");
    apply.SetCaption(u"应用(&A)");
    ok.Click = [this] { ClickOK(); };
    cancel.Click = [this] { ClickCancel(); };
    apply.Click = [this] { ClickApply(); };
    ok.SetDefault(true);
    ok_ = &ok;
    cancel_ = &cancel;
    apply_ = &apply;

    // The client area holds the pages and the buttons; the frame comes on top.
    RECT client;
    GetClientRect(ContainerWindow(), &client);
    double frameX = Width() - PixelsToTwips(client.right, Axis::X);
    double frameY = Height() - PixelsToTwips(client.bottom, Axis::Y);
    Move(Left(), Top(), right + Margin + frameX, buttonsTop + ButtonHeight + Margin + frameY);

    // Selection events come last, when apply_ is set, so a page may call SetChanged from its
    // override.
    for (PropertyPage* p : pages_) {
        p->SetSelectedControls(selected);
    }
    UpdateApply();
}

// An index out of range leaves the current page. Hidden pages keep their Changed state, so
// ApplyAll still reaches them.
void PropertyPageDialog::ShowPage(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size())) {
        return;
    }
    current_ = index;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->SetVisible(static_cast<int>(i) == index);
    }
}

bool PropertyPageDialog::CanApply() const {
    return std::any_of(pages_.begin(), pages_.end(), [](PropertyPage* p) { return p->Changed(); });
}

void PropertyPageDialog::UpdateApply() {
    if (auto* apply = dynamic_cast<DialogButton*>(apply_)) {
        apply->SetEnabled(CanApply());
        apply->Refresh();
    }
}

// applied_ is never cleared, so Apply followed by Cancel still reports true.
void PropertyPageDialog::ApplyAll() {
    for (PropertyPage* p : pages_) {
        if (p->Changed()) {
            p->Apply();
            applied_ = true;
        }
    }
    UpdateApply();
}

// Unload comes second, so an exception from a page's ApplyChanges leaves the dialog open.
void PropertyPageDialog::ClickOK() {
    ApplyAll();
    Unload();
}

void PropertyPageDialog::ClickCancel() {
    Unload();
}

void PropertyPageDialog::ClickApply() {
    ApplyAll();
}

// The shared pointer keeps the dialog object alive after its window is unloaded, so the flag can
// still be read.
bool ShowPropertyPages(std::vector<std::shared_ptr<PropertyPage>> pages, std::vector<Control*> selected,
                       Form* owner) {
    auto dialog = std::make_shared<PropertyPageDialog>(std::move(pages), std::move(selected));
    dialog->Show(vbModal, owner);
    return dialog->Applied();
}

} // namespace container
