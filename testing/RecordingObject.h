// A late-bound object for tests of code that moves, stacks, shows and asks
// the window of objects it knows only by their base (Object.h): every call is
// recorded as text ("Move 10,20,300,40", "ZOrder 0", "Visible False", "hWnd").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/Numbers.h"
#include "platform/container/Object.h"

namespace testsupport {

class RecordingObject : public container::Object,
                        public container::HasHwnd,
                        public container::Movable,
                        public container::Showable,
                        public container::HasParent {
public:
    std::vector<std::u16string> calls;
    HWND window;
    container::Object* parent = nullptr;
    bool visible = true;
    double left = 0, top = 0, width = 0, height = 0;

    std::u16string TypeName() const override { return u"RecordingObject"; }
    HWND hWnd() const override {
        const_cast<RecordingObject*>(this)->calls.push_back(u"hWnd");
        return window;
    }
    void Move(double l, std::optional<double> t, std::optional<double> w, std::optional<double> h) override {
        left = l;
        top = t.value_or(top);
        width = w.value_or(width);
        height = h.value_or(height);
        calls.push_back(u"Move " + base::CStr(left) + u"," + base::CStr(top) + u"," + base::CStr(width) +
                        u"," + base::CStr(height));
    }
    void ZOrder(int16_t position) override { calls.push_back(u"ZOrder " + base::CStr(int64_t{position})); }
    bool Visible() const override { return visible; }
    void SetVisible(bool value) override {
        visible = value;
        calls.push_back(value ? u"Visible True" : u"Visible False");
    }
    container::Object* Parent() const override { return parent; }
};

} // namespace testsupport
