// Controls and their containers: what a control placed on a form (or on a
// user control, or on a test's fake container) gets from where it sits.
//
// A Control is the part of every placed object that its container provides,
// the "extender": its Name and Index (control arrays), its place (Left, Top,
// Width, Height in the container's scale units, Move), Visible, ZOrder,
// TabIndex and TabStop, ToolTipText, Tag, Parent (the form or user control it
// is on), Container, Default, Cancel, and the focus events GotFocus / LostFocus raised
// to the host. Controls with a window of their own answer hWnd.
//
// A ControlContainer holds controls in its Controls collection and answers
// what they ask of it: the window they are children of, the ambient
// properties (UserMode, UIDead, Font, BackColor, ForeColor, DisplayAsDefault,
// DisplayName), its scale, its stored settings for each control, and the
// notice that a persisted property changed. Forms and user controls are
// containers; testing/FakeContainer.h is one for tests.
//
// A control with the trait ContainerForChildren (a group box) holds controls
// that the host places inside it (Placement::Container): such a control is
// listed in the host's Controls like the others (its Parent is the host, its
// TabIndex counts among the host's) but its Container is the container
// control: it is placed in that control's client area and scale, its window is
// a child of that control's window (a windowless one is drawn on it, above its
// face), and it is shown, hidden and disabled with it. Removing the container
// control removes what is inside it first.
//
// Adding a control sites it and runs its start: the control is made and
// placed (a windowed control gets its window, hidden), raises Initialize, and
// reads its properties from the settings given to Add or else from the stored
// settings the container keeps under its key (the name, or "name(index)" for a
// member of a control array); with neither it initialises them as a new
// control does. Then it is resized once, and shown when its container is. An
// alignable control with Align set is docked to an edge of its container and
// follows the container's size. Removing a control (or unloading its form) hides and
// terminates it and destroys its window; the object itself is let go only
// once none of its handlers is running.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Event.h"
#include "platform/container/Object.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/ScaleUnits.h"
#include "platform/container/Variant.h"
#include "platform/gdi/SystemColours.h"
#include "platform/user/User.h"

namespace container {

class Control;
class ControlContainer;
class Form;
class UserControl;

// What a container tells the controls on it about itself.
class AmbientProperties {
public:
    struct Values {
        bool userMode = true;
        bool uiDead = false;
        StdFontPtr font;
        OLE_COLOR backColor = gdi::kButtonFaceColour; // button face
        OLE_COLOR foreColor = gdi::kButtonTextColour; // button text
        bool displayAsDefault = false;
        std::u16string displayName;
    };
    AmbientProperties() = default;
    explicit AmbientProperties(Values values) : v_(std::move(values)) {}

    // True at run time, False while a designer shows the control.
    bool UserMode() const { return v_.userMode; }
    // True while the host's user interface is dead (a debugger break).
    bool UIDead() const { return v_.uiDead; }
    // A copy of the container's font.
    StdFontPtr Font() const { return v_.font ? v_.font->Clone() : std::make_shared<StdFont>(); }
    OLE_COLOR BackColor() const { return v_.backColor; }
    OLE_COLOR ForeColor() const { return v_.foreColor; }
    // The control is the default button of its form.
    bool DisplayAsDefault() const { return v_.displayAsDefault; }
    // The name the host knows the control by (its extender name).
    const std::u16string& DisplayName() const { return v_.displayName; }

private:
    Values v_;
};

// The ambient of a control on a surface with that font and those colours.
AmbientProperties AmbientOf(const Control& control, StdFontPtr font, OLE_COLOR backColor, OLE_COLOR foreColor,
                            bool userMode = true, bool uiDead = false);

// How a control takes part in its container; set once by the control.
enum class ControlTraits : uint32_t {
    None = 0,
    CannotGetFocus = 1,        // never takes the focus (CanGetFocus False)
    InvisibleAtRuntime = 2,    // never shown at run time
    NoUIActivate = 4,          // a press does not give it the focus
    Alignable = 8,             // the container may dock it to an edge (Align)
    Windowless = 16,           // no window: drawn on the container's DC
    ForwardFocus = 32,         // the focus goes on to the next control
    ContainerForChildren = 64, // holds controls placed inside it (Placement::Container)
    // May be its form's default or cancel button: Enter (also while the
    // control has the focus) and Esc reach it as the access keys 13 and 27.
    DefaultCancel = 128,
    // Takes Enter itself while the focus is inside it (an editor that moves
    // the focus on Enter): the form's default button does not get that Enter.
    OwnsEnter = 256,
};
constexpr ControlTraits operator|(ControlTraits a, ControlTraits b) {
    return static_cast<ControlTraits>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool Has(ControlTraits set, ControlTraits t) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(t)) != 0;
}

// Align values of alignable controls.
inline constexpr int16_t vbAlignNone = 0, vbAlignTop = 1, vbAlignBottom = 2, vbAlignLeft = 3,
                         vbAlignRight = 4;

class Control : public Object, public HasHwnd, public Movable, public Showable, public HasParent {
public:
    Control();
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // --- extender ----------------------------------------------------------------
    const std::u16string& Name() const { return name_; }
    // The index in a control array, -1 for a control that is not in one.
    int16_t Index() const { return index_; }
    // Name, or "Name(Index)": the key of the control's stored settings.
    std::u16string Key() const;

    // Place and size in the container's scale units.
    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void SetLeft(double value) { Move(value, top_, width_, height_); }
    void SetTop(double value) { Move(left_, value, width_, height_); }
    void SetWidth(double value) { Move(left_, top_, value, height_); }
    void SetHeight(double value) { Move(left_, top_, width_, value); }
    void Move(double Left, std::optional<double> Top = std::nullopt,
              std::optional<double> Width = std::nullopt,
              std::optional<double> Height = std::nullopt) override;
    void ZOrder(int16_t Position = vbBringToFront) override;

    bool Visible() const override { return visible_; }
    void SetVisible(bool value) override;

    // Position in the container's tab order (0 first); setting it moves the
    // others so that the indexes stay 0 .. count - 1.
    int16_t TabIndex() const;
    void SetTabIndex(int16_t value);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value) { tabStop_ = value; }
    const std::u16string& ToolTipText() const { return toolTipText_; }
    // A text that is not empty starts the container's tips (ToolTips.h).
    void SetToolTipText(std::u16string_view value);
    const std::u16string& Tag() const { return tag_; }
    void SetTag(std::u16string_view value) { tag_ = value; }
    // The form's default button (its ambient DisplayAsDefault).
    bool Default() const { return default_; }
    void SetDefault(bool value);
    // The form's cancel button (one per container, as Default).
    bool Cancel() const { return cancel_; }
    void SetCancel(bool value);
    int16_t Align() const { return align_; }
    // Docks an alignable control to an edge of its container (error 383 for others).
    void SetAlign(int16_t value);

    // The form or user control the control is on (null before it is sited).
    Object* Parent() const override;
    // Where the control is placed: the container control it is inside, else
    // the form or user control it is on.
    ControlContainer* Container() const;
    // The container control it is inside (null: it sits on its parent).
    Control* ContainerControl() const { return inside_; }
    // The form the control is on, through any user controls between.
    Form* ParentForm() const;

    // Gives the focus to the control (a user control passes it to its first
    // constituent control that takes it). Error 5 when it cannot take it.
    void SetFocus();

    HWND hWnd() const override { return {}; }
    ControlTraits Traits() const { return traits_; }
    // The class name (the C++ class without its namespace) unless a class says otherwise.
    std::u16string TypeName() const override;

    // Raised to the host when the focus enters or leaves the control.
    Event<> GotFocus;
    Event<> LostFocus;

    // --- for containers ----------------------------------------------------------
    // The window this control draws on: its own, or the container's for a
    // windowless control.
    HWND DrawingWindow() const;
    // The control's rectangle in pixels of its container's window.
    RECT PixelRect() const;
    // Shown at run time and visible in a shown container.
    bool ShownNow() const;
    // The window it is drawn on and the windows around that, up to the
    // form's, are enabled (a disabled container disables what is inside).
    bool EnabledInPlace() const;
    bool IsSited() const { return container_ != nullptr; }
    bool IsTerminated() const { return terminated_; }
    // A handler of the control is running (its release waits).
    virtual bool Busy() const { return *busyCounter_ > 0; }

protected:
    // Set in the constructor of the control class.
    void SetTraits(ControlTraits traits) { traits_ = traits; }
    // The form or user control whose Controls hold it (its Container unless
    // it is inside a container control).
    ControlContainer* ListedIn() const { return container_; }

    // The container's part in the control's life, overridden by control kinds.
    // Called once the control is placed: create the window (hidden).
    virtual void CreateControlWindow() {}
    // The control starts: InitProperties or ReadProperties, the first Resize.
    virtual void StartControl(const PropertyBag* settings) { (void)settings; }
    // Saves its persisted properties.
    virtual void SaveControl(PropertyBag& bag) { (void)bag; }
    // Its container was shown or hidden, or it became visible or hidden.
    virtual void ShownChanged(bool shown) { (void)shown; }
    // Hide and Terminate; the window goes afterwards.
    virtual void EndControl() {}
    virtual void DestroyControlWindow() {}
    // The window manager state the control lived in has gone: it lets go of
    // what it held there (windows, timers, links), while that state still
    // stands, and raises nothing.
    virtual void ControlForgotten() {}
    // Moved or resized (the window follows before this is called).
    virtual void Placed(bool resized) { (void)resized; }
    // The focus entered or left (EnterFocus / ExitFocus of user controls).
    virtual void FocusEntered() {}
    virtual void FocusLeft() {}
    // Windowless controls: painted on the container's DC at their rectangle,
    // and asked whether a point (control pixels) hits them.
    virtual void PaintWindowless(HDC dc) { (void)dc; }
    virtual bool HitTestWindowless(int x, int y) { return x >= 0 && y >= 0; }
    // Windowless mouse input routed by the container (control pixels).
    virtual void WindowlessMouse(UINT message, WPARAM keys, int x, int y) {
        (void)message, (void)keys, (void)x, (void)y;
    }
    // An ambient property changed ("DisplayAsDefault", "BackColor" ...).
    virtual void AmbientChanged(std::u16string_view name) { (void)name; }
    // An access key of the control was pressed (Alt+letter).
    virtual void AccessKey(int16_t keyAscii) { (void)keyAscii; }
    virtual std::u16string AccessKeys() const { return {}; }
    // Can take the focus now (enabled, visible, not CannotGetFocus).
    virtual bool CanTakeFocus() const;
    // A user control with constituent controls: the container of them.
    virtual ControlContainer* AsContainer() { return nullptr; }
    // Moves the window to PixelRect().
    void PlaceWindow(HWND hwnd) const;

    // Counts a running handler (the window procedures and raisers use it).
    struct BusyScope {
        explicit BusyScope(const Control& c);
        ~BusyScope();
        std::shared_ptr<int> counter;
    };

private:
    friend class ControlContainer;
    friend class ControlCollection;
    friend class FocusTracker;
    friend class KeyboardRouter;
    friend class Form;

    std::u16string name_;
    int16_t index_ = -1;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool tabStop_ = true;
    bool default_ = false;
    bool cancel_ = false;
    int16_t align_ = vbAlignNone;
    std::u16string toolTipText_;
    std::u16string tag_;
    ControlTraits traits_ = ControlTraits::None;
    ControlContainer* container_ = nullptr;
    Control* inside_ = nullptr;
    bool terminated_ = false;
    bool started_ = false;
    std::shared_ptr<int> busyCounter_ = std::make_shared<int>(0);
};

// Where a control is placed when it is added, in its container's units.
struct Placement {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    // A control of the same Controls with ContainerForChildren to put it
    // inside (its client area, its units); null: on the container itself.
    Control* Container = nullptr;
};

// A view of the members of one control array, by index.
template <class T>
class ControlArray;

class ControlCollection {
public:
    explicit ControlCollection(ControlContainer& owner) : owner_(owner) {}
    ~ControlCollection();
    ControlCollection(const ControlCollection&) = delete;
    ControlCollection& operator=(const ControlCollection&) = delete;

    // Makes a control of class T, sites it under `name` and starts it with
    // `settings` (or with the container's stored settings for it, or as new).
    template <class T>
    T& Add(std::u16string_view name, const PropertyBag* settings = nullptr) {
        return Add<T>(name, Placement{}, settings);
    }
    // The same at a place: the control starts there (one Resize).
    template <class T>
    T& Add(std::u16string_view name, const Placement& at, const PropertyBag* settings = nullptr) {
        auto control = std::make_shared<T>();
        T& ref = *control;
        Site(std::move(control), name, -1, settings, at);
        return ref;
    }
    // A member of the control array `name` (Load name(index)).
    template <class T>
    T& AddIndexed(std::u16string_view name, int16_t index, const Placement& at = {},
                  const PropertyBag* settings = nullptr) {
        auto control = std::make_shared<T>();
        T& ref = *control;
        Site(std::move(control), name, index, settings, at);
        return ref;
    }
    // A control of a registered class ("Lintavo.UniTextBox", ControlRegistry.h);
    // error 711 for a name nobody registered.
    Control& Add(std::u16string_view progId, std::u16string_view name, const Placement& at = {},
                 const PropertyBag* settings = nullptr);
    // An object made elsewhere.
    Control& Site(std::shared_ptr<Control> control, std::u16string_view name, int16_t index = -1,
                  const PropertyBag* settings = nullptr, const Placement& at = {});

    // Ends the control and lets it go (error 730 when it is not here).
    void Remove(std::u16string_view name);
    void Remove(Control& control);
    // Puts a control of these controls inside a container control of them
    // (one with ContainerForChildren), or back onto the container itself
    // (null): from then on it is placed in that control's client area and
    // scale, its window is a child of that control's window, and it is shown
    // with it. Its place keeps its numbers, now in the new container's units.
    // Error 5 for a control or container control that is not here (or a
    // container control that would end up inside the control itself).
    void MoveInside(Control& control, Control* containerControl);

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    // 0-based, in the order they were added.
    Control& operator[](int32_t index) const;
    // The control of that name (the lowest index of an array); null when none.
    Control* Find(std::u16string_view name) const;
    Control* Find(std::u16string_view name, int16_t index) const;
    // The control of that name; error 730 "Control not found" when none.
    Control& Item(std::u16string_view name) const;
    template <class T>
    ControlArray<T> Array(std::u16string_view name);

    // In tab order.
    std::vector<Control*> InTabOrder() const;
    std::vector<Control*> All() const;

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    friend class Control;
    friend class ControlContainer;
    template <class T>
    friend class ControlArray;

    void SetTabIndex(Control& control, int16_t index);
    int16_t TabIndexOf(const Control& control) const;
    void EndAll();
    std::shared_ptr<Control> Take(Control& control);

    struct ArrayBinding {
        std::u16string name;
        std::function<void(Control&)> bind;
    };

    ControlContainer& owner_;
    std::vector<std::shared_ptr<Control>> items_;
    std::vector<Control*> tabOrder_;
    std::vector<ArrayBinding> bindings_;
};

class ControlContainer {
public:
    ControlContainer();
    virtual ~ControlContainer();
    ControlContainer(const ControlContainer&) = delete;
    ControlContainer& operator=(const ControlContainer&) = delete;

    ControlCollection& Controls() { return controls_; }
    const ControlCollection& Controls() const { return controls_; }

    // The window windowed controls are children of.
    virtual HWND ContainerWindow() const = 0;
    // What Parent answers for the controls on it.
    virtual Object* ParentObject() = 0;
    // The form it is on (null for a fake container).
    virtual Form* ContainerForm() const { return nullptr; }
    // The ambient properties for one of its controls.
    virtual AmbientProperties AmbientFor(const Control& control) const = 0;
    // Twips per unit of the container's scale.
    virtual double ContainerTwipsPerUnit(Axis axis) const = 0;
    // Whether the container is shown (its controls are shown when it is).
    virtual bool ContainerShown() const = 0;
    // The settings stored for a control (null: none).
    virtual const PropertyBag* StoredSettings(std::u16string_view key) const {
        (void)key;
        return nullptr;
    }
    // A control reported a change of a persisted property.
    virtual void ControlPropertyChanged(Control& control, std::u16string_view name) {
        (void)control, (void)name;
    }

    // Saves every control's properties into child bags of `bag` by key.
    void SaveControls(PropertyBag& bag);
    // A handler of one of its controls (or of theirs) is running.
    bool ControlsBusy() const;
    // The rectangle (container pixels) that alignable controls leave free.
    RECT FreeArea() const;

    // For the surface the controls are drawn on: paints the visible
    // windowless controls on a DC of the container window, after the
    // container's own painting.
    void PaintWindowlessControls(HDC dc, const RECT& update);
    // Routes mouse input (container pixels) to the windowless control under
    // the point, or to the one that holds the mouse since a press; true when
    // a windowless control took it.
    bool RouteWindowlessMouse(UINT message, WPARAM keys, int x, int y);
    // The windowless control that takes the mouse at (x, y) of the
    // container's window, the frontmost first; null when none.
    Control* WindowlessAt(int x, int y);
    // Lays out the aligned controls (after a resize of the container).
    void ArrangeAligned();

protected:
    // Passes the container's show state on to its controls.
    void ContainerShownChanged(bool shown);
    // Ends every control (Hide, Terminate, windows destroyed).
    void EndControls() { controls_.EndAll(); }
    // The window manager state goes: every control (and every control inside
    // them) ends without a handler, forgetting its windows.
    void ForgetControls();

private:
    friend class Control;
    friend class ControlCollection;
    // The controls placed on this container, backmost first: its own but
    // those inside a container control, and, when it is a container control
    // itself, the controls its host put inside it.
    std::vector<Control*> PlacedControls() const;

    ControlCollection controls_;
    Control* windowlessCapture_ = nullptr;
};

template <class T>
class ControlArray {
public:
    ControlArray(ControlCollection& controls, std::u16string name)
        : controls_(controls), name_(std::move(name)) {}

    // The member with that index; error 340 "Control array element does not exist".
    T& operator[](int16_t index) const;
    T* Find(int16_t index) const;
    std::vector<T*> Members() const;
    int32_t Count() const { return static_cast<int32_t>(Members().size()); }
    int16_t LBound() const;
    int16_t UBound() const;

    // One handler for an event of every member, given the member's index
    // first; members added later are bound as they come.
    template <class... Args, class F>
    void Bind(Event<Args...> T::*event, F handler) {
        auto bind = [event, handler](Control& c) {
            if (T* member = dynamic_cast<T*>(&c)) {
                int16_t index = member->Index();
                (member->*event) = [handler, index](Args... args) { handler(index, args...); };
            }
        };
        for (T* member : Members()) {
            bind(*member);
        }
        controls_.bindings_.push_back({name_, bind});
    }

private:
    ControlCollection& controls_;
    std::u16string name_;
};

template <class T>
ControlArray<T> ControlCollection::Array(std::u16string_view name) {
    return ControlArray<T>(*this, std::u16string(name));
}

template <class T>
std::vector<T*> ControlArray<T>::Members() const {
    std::vector<T*> out;
    for (const auto& c : controls_.items_) {
        if (c->Index() >= 0 && base::EqualsNoCase(c->Name(), name_)) {
            if (T* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
    }
    std::sort(out.begin(), out.end(), [](T* a, T* b) { return a->Index() < b->Index(); });
    return out;
}

template <class T>
T* ControlArray<T>::Find(int16_t index) const {
    return dynamic_cast<T*>(controls_.Find(name_, index));
}

template <class T>
T& ControlArray<T>::operator[](int16_t index) const {
    T* t = Find(index);
    if (!t) {
        throw base::ErrorInfo(340,
                              u"Control array element '" + base::CStr(int64_t{index}) + u"' doesn't exist");
    }
    return *t;
}

template <class T>
int16_t ControlArray<T>::LBound() const {
    auto m = Members();
    return m.empty() ? 0 : m.front()->Index();
}

template <class T>
int16_t ControlArray<T>::UBound() const {
    auto m = Members();
    return m.empty() ? -1 : m.back()->Index();
}

} // namespace container
