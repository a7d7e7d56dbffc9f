// The pad frame's members and events by name and dispatch id: members in the
// order of its interface (the first is 1), events in their declaration order
// (the first is 1). hWnd is answered by every control's own interface.
#include "gridlib/pad/UltoPad.h"

namespace tavorin {

namespace {

using container::DispatchTable;
using container::Object;
using container::Variant;
using Args = std::span<Variant>;

// The cast is unchecked. It holds because UltoPad::Members hands out this table, so the object
// behind a call must be an UltoPad.
UltoPad& P(Object& o) {
    return static_cast<UltoPad&>(o);
}
// A caller may leave out trailing arguments: an index past the end yields an empty Variant, which
// the caller's conversion then turns into a value. The static object keeps the returned reference
// valid after the function ends.
const Variant& A(Args a, std::size_t i) {
    static const Variant none;
    return i < a.size() ? a[i] : none;
}
// Two-way choice: a value other than efsVertical selects the horizontal bar, so an unknown number
// is not rejected.
EFSScrollBarConstants Bar(const Variant& v) {
    return v.ToLong() == efsVertical ? efsVertical : efsHorizontal;
}

// Not limited to long values: the setter converts the Variant to the type the getter returns, with
// const and reference removed. A getter and setter pair must therefore agree on that type, or the
// value is converted once more on its way into the setter.
template <class Getter, class Setter>
void Long(DispatchTable& t, const char16_t* name, container::DISPID id, Getter get, Setter set) {
    t.Property(
        name, id, [get](Object& o) { return Variant((P(o).*get)()); },
        [set](Object& o, const Variant& v) {
            (P(o).*set)(v.As<std::remove_cvref_t<decltype((P(o).*get)())>>());
        });
}

// For methods without a result; the caller receives an empty Variant. A method whose result
// matters has to be registered through t.Method directly, as AddPadBottomButton is.
template <class F>
void Call(DispatchTable& t, const char16_t* name, container::DISPID id, F f) {
    t.Method(name, id, [f](Object& o, Args a) {
        f(P(o), a);
        return Variant();
    });
}

// Gives null when the Variant holds an object of another type, so the setters that use it can be
// handed a null pointer and no error is raised here.
template <class T>
std::shared_ptr<T> ObjectOf(const Variant& v) {
    return std::dynamic_pointer_cast<T>(v.ToObject());
}

// Member ids are written out because a client may bind by number: an existing id has to stay with
// its member, and a new member needs an unused one.
DispatchTable MakeTable() {
    DispatchTable t;
    Long(t, u"PadWidth", 1, &UltoPad::PadWidth, &UltoPad::SetPadWidth);
    Long(t, u"PadHeight", 2, &UltoPad::PadHeight, &UltoPad::SetPadHeight);
    Long(t, u"PadGap", 3, &UltoPad::PadGap, &UltoPad::SetPadGap);
    Long(t, u"ActiveBorderColor", 4, &UltoPad::ActiveBorderColor, &UltoPad::SetActiveBorderColor);
    // The collection goes out as a shared pointer, so a client that keeps it holds a share in its
    // lifetime even after SetPads has replaced it in the pad.
    t.Property(
        u"Pads", 5, [](Object& o) { return Variant(std::shared_ptr<Object>(P(o).SharedPads())); },
        [](Object& o, const Variant& v) { P(o).SetPads(ObjectOf<Pads>(v)); });
    Call(t, u"ScrollToEnd", 6, [](UltoPad& p, Args) { p.ScrollToEnd(); });
    // Registered with a getter alone, as is hWnd below; there is no setter for an assignment to
    // reach.
    t.Property(u"ScreenContainerPadsCount", 7, [](Object& o) { return P(o).ScreenContainerPadsCount(); });
    Call(t, u"Refresh", 8, [](UltoPad& p, Args) { p.Refresh(); });
    // The one argument names the scroll bar and passes through Bar, here and in MoveLast.
    Call(t, u"MoveFirst", 9, [](UltoPad& p, Args a) { p.MoveFirst(Bar(A(a, 0))); });
    Call(t, u"MoveLast", 10, [](UltoPad& p, Args a) { p.MoveLast(Bar(A(a, 0))); });
    Long(t, u"VertEdgeGap", 11, &UltoPad::VertEdgeGap, &UltoPad::SetVertEdgeGap);
    Long(t, u"HorzEdgeGap", 12, &UltoPad::HorzEdgeGap, &UltoPad::SetHorzEdgeGap);
    t.Property(
        u"BackgroundPicture", 13, [](Object& o) { return Variant(P(o).BackgroundPicture()); },
        [](Object& o, const Variant& v) { P(o).SetBackgroundPicture(v.ToPicture()); });
    Call(t, u"SetBackgroundPictureFile", 14,
         [](UltoPad& p, Args a) { p.SetBackgroundPictureFile(A(a, 0).ToString()); });
    Call(t, u"SetPadBasePara", 15, [](UltoPad& p, Args a) {
        p.SetPadBasePara(A(a, 0).ToLong(), A(a, 1).ToLong(), A(a, 2).ToLong(), A(a, 3).ToLong(),
                         A(a, 4).ToLong());
    });
    // The last argument is narrowed to 16 bits, so a larger number wraps: 70000 arrives as 4464.
    t.Method(u"AddPadBottomButton", 16, [](Object& o, Args a) {
        return Variant(P(o).AddPadBottomButton(A(a, 0).ToLong(), A(a, 1).ToString(), A(a, 2).ToString(),
                                               A(a, 3).ToString(), A(a, 4).ToString(), A(a, 5).ToBoolean(),
                                               static_cast<int16_t>(A(a, 6).ToLong())));
    });
    t.Property(
        u"CommonButtons", 17,
        [](Object& o) { return Variant(std::shared_ptr<Object>(P(o).SharedCommonButtons())); },
        [](Object& o, const Variant& v) { P(o).SetCommonButtons(ObjectOf<CommonButtons>(v)); });
    Long(t, u"ToolTipsWindowMaxWidth", 18, &UltoPad::ToolTipsWindowMaxWidth,
         &UltoPad::SetToolTipsWindowMaxWidth);
    t.Property(u"hWnd", 19, [](Object& o) { return container::WindowHandleValue(P(o).hWnd()); });
    Call(t, u"DestroyToolTipsWindow", 20, [](UltoPad& p, Args) { p.DestroyToolTipsWindow(); });
    Long(t, u"DrawBorder", 21, &UltoPad::DrawBorder, &UltoPad::SetDrawBorder);
    // The flags are positional: close, max, min, system. Their order decides which button each one
    // adds, while the slots along the edge are worked out in AddSystemButtons.
    Call(t, u"AddSystemButtons", 22, [](UltoPad& p, Args a) {
        p.AddSystemButtons(A(a, 0).ToBoolean(), A(a, 1).ToBoolean(), A(a, 2).ToBoolean(),
                           A(a, 3).ToBoolean());
    });
    Long(t, u"HookParentWindow", 23, &UltoPad::HookParentWindow, &UltoPad::SetHookParentWindow);
    // 24, Listimages, is reached through the control's own interface (the image list is no late-bound
    // object).
    t.Property(
        u"Enabled", 25, [](Object& o) { return Variant(P(o).Enabled()); },
        [](Object& o, const Variant& v) { P(o).SetEnabled(v.ToBoolean()); });
    Long(t, u"LeftMargin", 26, &UltoPad::LeftMargin, &UltoPad::SetLeftMargin);
    Long(t, u"TopMargin", 27, &UltoPad::TopMargin, &UltoPad::SetTopMargin);
    Long(t, u"RightMargin", 28, &UltoPad::RightMargin, &UltoPad::SetRightMargin);
    Long(t, u"BottomMargin", 29, &UltoPad::BottomMargin, &UltoPad::SetBottomMargin);
    Call(t, u"SetMargin", 30, [](UltoPad& p, Args a) {
        p.SetMargin(A(a, 0).ToLong(), A(a, 1).ToLong(), A(a, 2).ToLong(), A(a, 3).ToLong());
    });
    Call(t, u"RecalcLayout", 31, [](UltoPad& p, Args) { p.RecalcLayout(); });
    Long(t, u"HandMouseOnActivePad", 32, &UltoPad::HandMouseOnActivePad, &UltoPad::SetHandMouseOnActivePad);
    Long(t, u"InCommonButtonContextMenuPopping", 33, &UltoPad::InCommonButtonContextMenuPopping,
         &UltoPad::SetInCommonButtonContextMenuPopping);
    Call(t, u"ResetProc", 34, [](UltoPad& p, Args) { p.ResetProc(); });
    Call(t, u"SetAsDefaultMousePointer", 35, [](UltoPad& p, Args) { p.SetAsDefaultMousePointer(); });
    Call(t, u"RefreshSystemButtonIcons", 36, [](UltoPad& p, Args) { p.RefreshSystemButtonIcons(); });
    Call(t, u"CalcButtonsPostion", 37, [](UltoPad& p, Args a) { p.CalcButtonsPostion(A(a, 0).ToString()); });
    Call(t, u"DeleteParentShowWindowMsg", 38, [](UltoPad& p, Args) { p.DeleteParentShowWindowMsg(); });

    // Events are numbered apart from the members, so id 1 is both PadWidth and PadButtonClick.
    container::DISPID id = 0;
    // The id comes from the position of the call: the counter is raised before use, which gives
    // the 22 events the ids 1 to 22. Inserting, removing or moving a line renumbers those after it
    // and breaks clients that connect by id; a new event belongs at the end.
    auto event = [&](const char16_t* name, auto member) {
        // The stored function keeps only the pointer to the event member and looks up the event in
        // the object it is given. One table can so serve several pads, each with its own
        // connections.
        t.EventEntry(name, ++id, [member](Object& o, container::EventSink sink) {
            return padevents::Connect(P(o).Events().*member, std::move(sink));
        });
    };
    // Keeps its entry although it is not raised, since dropping it would turn PadButtonClickEx
    // from 2 into 1.
    event(u"PadButtonClick", &UltoPadEvents::PadButtonClick);
    event(u"PadButtonClickEx", &UltoPadEvents::PadButtonClickEx);
    event(u"PadClick", &UltoPadEvents::PadClick);
    event(u"PadDblClick", &UltoPadEvents::PadDblClick);
    event(u"CustomPaintBackGroundBK", &UltoPadEvents::CustomPaintBackGroundBK);
    event(u"AfterPaintBackGroundBK", &UltoPadEvents::AfterPaintBackGroundBK);
    event(u"AfterPaintAllPads", &UltoPadEvents::AfterPaintAllPads);
    // Shares its name with method 6. The two do not collide, because this entry goes in through
    // EventEntry and not through Method.
    event(u"ScrollToEnd", &UltoPadEvents::ScrollToEnd);
    event(u"BeforeScrollMinArrowClick", &UltoPadEvents::BeforeScrollMinArrowClick);
    event(u"BeforeScrollMaxArrowClick", &UltoPadEvents::BeforeScrollMaxArrowClick);
    event(u"CommonButtonMouseDown", &UltoPadEvents::CommonButtonMouseDown);
    event(u"CommonButtonClick", &UltoPadEvents::CommonButtonClick);
    event(u"BeforePaintPad", &UltoPadEvents::BeforePaintPad);
    event(u"ScreenWorkAreaChange", &UltoPadEvents::ScreenWorkAreaChange);
    event(u"ParentWindowShow", &UltoPadEvents::ParentWindowShow);
    event(u"RecieveParentUserMessage", &UltoPadEvents::RecieveParentUserMessage);
    event(u"MouseMove", &UltoPadEvents::MouseMove);
    event(u"DblClick", &UltoPadEvents::DblClick);
    event(u"CustomPaintPadBackGround", &UltoPadEvents::CustomPaintPadBackGround);
    event(u"CustomPaintPadPicture", &UltoPadEvents::CustomPaintPadPicture);
    event(u"AfterPaintPadBackGround", &UltoPadEvents::AfterPaintPadBackGround);
    event(u"CustomPaintCommonButtonBackGround", &UltoPadEvents::CustomPaintCommonButtonBackGround);
    return t;
}

} // namespace

const container::DispatchTable* UltoPad::Members() const {
    // Built on the first call and then shared by all pads for the rest of the program, so nothing
    // that belongs to one pad may be captured in it. The initialisation of a local static is
    // thread-safe, and the returned pointer stays valid.
    static const DispatchTable table = MakeTable();
    return &table;
}

} // namespace tavorin
