// A small user control for the container's tests: it logs its lifecycle and
// input event procedures, keeps a caption and the text typed into it, and
// raises Click and KeyPress to its host.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Numbers.h"
#include "platform/container/UserControl.h"

namespace containertest {

class ProbeControl : public container::UserControl {
public:
    std::vector<std::u16string> log;
    std::u16string typed;
    // Paints this colour over the whole surface.
    COLORREF paintColor = RGB(200, 30, 30);
    // Windowless: only the left half of the control is hit.
    bool hitLeftHalfOnly = false;
    // Called from inside Paint (a test may try PropertyChanged there).
    std::function<void()> onPaint;

    container::Event<> Click;
    container::Event<int16_t&> KeyPress;

    const std::u16string& Caption() const { return caption_; }
    void SetCaption(std::u16string_view value) {
        caption_ = value;
        PropertyChanged(u"Caption");
    }
    // Makes the control windowless; called before it is sited.
    void MakeWindowless() { SetTraits(container::ControlTraits::Windowless); }
    void SetControlTraits(container::ControlTraits t) { SetTraits(t); }
    using container::UserControl::PropertyChanged;

protected:
    void UserControl_Initialize() override { log.push_back(u"Initialize"); }
    void UserControl_InitProperties() override {
        log.push_back(u"InitProperties");
        caption_ = Ambient().DisplayName();
    }
    void UserControl_ReadProperties(container::PropertyBag& bag) override {
        log.push_back(u"ReadProperties");
        caption_ = bag.ReadProperty(u"Caption", u"");
    }
    void UserControl_WriteProperties(container::PropertyBag& bag) override {
        log.push_back(u"WriteProperties");
        bag.WriteProperty(u"Caption", caption_, u"");
    }
    void UserControl_Show() override { log.push_back(u"Show"); }
    void UserControl_Hide() override { log.push_back(u"Hide"); }
    void UserControl_Resize() override { log.push_back(u"Resize"); }
    void UserControl_Terminate() override { log.push_back(u"Terminate"); }
    void UserControl_Paint() override {
        log.push_back(u"Paint");
        HBRUSH b = CreateSolidBrush(paintColor);
        SIZE s = ClientPixels();
        RECT r{0, 0, s.cx, s.cy};
        FillRect(hDC(), &r, b);
        DeleteObject(b);
        if (onPaint) {
            onPaint();
        }
    }
    void UserControl_Click() override {
        log.push_back(u"Click");
        Click();
    }
    void UserControl_DblClick() override { log.push_back(u"DblClick"); }
    void UserControl_MouseDown(int16_t button, int16_t, float x, float y) override {
        log.push_back(u"MouseDown " + base::CStr(int64_t{button}) + u" " + base::CStrSingle(x) + u"," +
                      base::CStrSingle(y));
    }
    void UserControl_MouseUp(int16_t button, int16_t, float, float) override {
        log.push_back(u"MouseUp " + base::CStr(int64_t{button}));
    }
    void UserControl_KeyDown(int16_t& code, int16_t&) override {
        log.push_back(u"KeyDown " + base::CStr(int64_t{code}));
    }
    void UserControl_KeyPress(int16_t& ascii) override {
        KeyPress(ascii);
        log.push_back(u"KeyPress " + base::CStr(int64_t{ascii}));
        if (ascii != 0) {
            typed.push_back(static_cast<char16_t>(ascii));
        }
    }
    void UserControl_KeyUp(int16_t& code, int16_t&) override {
        log.push_back(u"KeyUp " + base::CStr(int64_t{code}));
    }
    void UserControl_EnterFocus() override { log.push_back(u"EnterFocus"); }
    void UserControl_ExitFocus() override { log.push_back(u"ExitFocus"); }
    void UserControl_HitTest(float x, float, int16_t& result) override {
        if (hitLeftHalfOnly) {
            result = x < ScaleWidth() / 2 ? container::vbHitResultHit : container::vbHitResultOutside;
        }
    }

private:
    std::u16string caption_;
};

// The entries of a log that start with one of the prefixes.
inline std::vector<std::u16string> Only(const std::vector<std::u16string>& log,
                                        std::initializer_list<std::u16string_view> prefixes) {
    std::vector<std::u16string> out;
    for (const auto& e : log) {
        for (auto p : prefixes) {
            if (e.starts_with(p)) {
                out.push_back(e);
                break;
            }
        }
    }
    return out;
}

} // namespace containertest
