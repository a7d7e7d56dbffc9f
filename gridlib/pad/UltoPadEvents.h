// The events of the pad frame, in their declaration order (the dispatch ids
// of UltoPadEventList.inc), and the connection of late-bound sinks to them.
//
// They live apart from the control because some share their names with the
// control's members (ScrollToEnd, MouseMove, DblClick): a host reaches them as
// pad.Events().Name. Rectangles of the paint events are pixels of the
// off-screen image; cHDC is that image's device context, which a late-bound
// sink receives as a HandleObject.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>

#include "gridlib/services/SuperScrollBars.h"
#include "platform/container/Dispatch.h"
#include "platform/container/Event.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace tavorin {

struct UltoPadEvents {
    using Str = std::u16string;
    container::Event<int32_t, Str, Str, Str> PadButtonClick; // never raised
    container::Event<int32_t, Str, Str, int32_t, Str> PadButtonClickEx;
    container::Event<int32_t, Str> PadClick;
    container::Event<int32_t, Str> PadDblClick;
    container::Event<HDC&, int32_t, int32_t, int32_t, int32_t, bool&> CustomPaintBackGroundBK;
    container::Event<HDC&, int32_t, int32_t, int32_t, int32_t> AfterPaintBackGroundBK;
    container::Event<HDC&, int32_t, int32_t, int32_t, int32_t> AfterPaintAllPads;
    container::Event<EFSScrollBarConstants&> ScrollToEnd;
    container::Event<EFSScrollBarConstants&> BeforeScrollMinArrowClick; // never raised
    container::Event<EFSScrollBarConstants&> BeforeScrollMaxArrowClick; // never raised
    container::Event<int16_t&, int16_t&, int32_t> CommonButtonMouseDown;
    container::Event<int32_t> CommonButtonClick;
    container::Event<int32_t> BeforePaintPad;
    container::Event<> ScreenWorkAreaChange;
    container::Event<> ParentWindowShow;
    container::Event<HWND, WPARAM, LPARAM> RecieveParentUserMessage;
    container::Event<int16_t&, int16_t&, float&, float&, bool&> MouseMove;
    container::Event<int16_t&, float&, float&> DblClick;
    container::Event<HDC&, int32_t, bool, int32_t, int32_t, int32_t, int32_t, bool&> CustomPaintPadBackGround;
    container::Event<HDC&, int32_t, bool, int32_t, int32_t, int32_t, int32_t, bool&> CustomPaintPadPicture;
    container::Event<HDC&, int32_t, bool, int32_t, int32_t, int32_t, int32_t> AfterPaintPadBackGround;
    container::Event<HDC&, int32_t, bool, bool, int32_t, int32_t, int32_t, int32_t, bool&>
        CustomPaintCommonButtonBackGround;
};

using container::HandleObject;

namespace padevents {

template <class T>
struct Arg {
    static container::Variant In(const T& v) { return container::Variant(v); }
    static void Out(T& v, const container::Variant& answer) { v = answer.As<T>(); }
};
template <class H>
requires std::is_same_v<H, HDC> || std::is_same_v<H, HWND>
struct Arg<H> {
    static container::Variant In(const H& v) {
        return container::Variant(
            std::shared_ptr<container::Object>(std::make_shared<HandleObject>(v.value)));
    }
    static void Out(H&, const container::Variant&) {}
};
template <>
struct Arg<EFSScrollBarConstants> {
    static container::Variant In(EFSScrollBarConstants v) {
        return container::Variant(static_cast<int32_t>(v));
    }
    static void Out(EFSScrollBarConstants& v, const container::Variant& a) {
        v = static_cast<EFSScrollBarConstants>(a.ToLong());
    }
};
template <>
struct Arg<WPARAM> {
    static container::Variant In(WPARAM v) { return container::Variant(static_cast<int32_t>(v)); }
    static void Out(WPARAM&, const container::Variant&) {}
};
template <>
struct Arg<LPARAM> {
    static container::Variant In(LPARAM v) { return container::Variant(static_cast<int32_t>(v)); }
    static void Out(LPARAM&, const container::Variant&) {}
};

// Connects a sink taking Variants; what it leaves in the Variants of the
// by-reference arguments is written back.
template <class... Args>
container::Connection Connect(container::Event<Args...>& event, container::EventSink sink) {
    return event.Connect([sink = std::move(sink)](Args... args) {
        std::array<container::Variant, sizeof...(Args)> values{Arg<std::remove_cvref_t<Args>>::In(args)...};
        sink(std::span<container::Variant>(values));
        [[maybe_unused]] std::size_t i = 0;
        (
            [&] {
                if constexpr (std::is_lvalue_reference_v<Args> &&
                              !std::is_const_v<std::remove_reference_t<Args>>)
                    Arg<std::remove_cvref_t<Args>>::Out(args, values[i]);
                ++i;
            }(),
            ...);
    });
}

} // namespace padevents
} // namespace tavorin
