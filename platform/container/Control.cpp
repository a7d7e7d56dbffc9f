/*
 * Carries out what controls share, the collection that sites and ends them, and the container's
 * side: placing, painting and mouse routing. Site fills in a control's fields, lists it, creates
 * its window, starts it and tells it that it is shown; Remove and EndAll go the other way, marking
 * it terminated before its end code runs. The order of items_ is the paint order, back to front,
 * while tabOrder_ is kept apart from it. A control belongs to one collection through container_
 * but may be placed in a container control through inside_, so geometry and visibility go through
 * Container(). Much of the code tests started_ and terminated_ to decide whether a control may
 * still be told of a change.
 */
#include "platform/container/Control.h"
#include "platform/base/IgnoredFailure.h"

#include <algorithm>
#include <typeinfo>

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/container/ContainerRuntime.h"
#include "platform/container/ControlRegistry.h"
#include "platform/container/InputState.h"

namespace container {

namespace {

constexpr int32_t InvalidPropertyValue = 380;
constexpr int32_t ControlNotFound = 730;
constexpr int32_t ObjectAlreadyLoaded = 360;
constexpr int32_t PropertyNotAvailable = 383;

// Since this does not return, callers use a pointer straight after the check that calls it, as
// Item does with the result of Find.
[[noreturn]] void Fail(int32_t number, std::u16string_view text) {
    throw base::ErrorInfo(number, std::u16string(text), u"container");
}

// Edges that only touch do not count: 0..10 and 10..20 share no pixel, because right and bottom
// lie outside a RECT.
bool Intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

// Default and Name are read at the moment of the call, so values built earlier keep the old
// DisplayAsDefault. SetDefault therefore announces the change through AmbientChanged.
AmbientProperties AmbientOf(const Control& control, StdFontPtr font, OLE_COLOR backColor, OLE_COLOR foreColor,
                            bool userMode, bool uiDead) {
    AmbientProperties::Values v;
    v.userMode = userMode;
    v.uiDead = uiDead;
    v.font = std::move(font);
    v.backColor = backColor;
    v.foreColor = foreColor;
    v.displayAsDefault = control.Default();
    v.displayName = control.Name();
    return AmbientProperties(std::move(v));
}

// --- Control --------------------------------------------------------------------------

Control::Control() = default;

// The focus tracker knows controls by plain pointer. Remove and EndAll have it forget a control
// earlier; this covers one that is destroyed without passing through them.
Control::~Control() {
    runtime::ForgetControl(this);
}

std::u16string Control::TypeName() const {
    return runtime::ClassNameOf(typeid(*this));
}

// Index 3 of "Text" gives "Text(3)", a negative index the bare name. Site looks up stored settings
// under this key and SaveControls writes under it, so a change of the format loses the settings
// already saved.
std::u16string Control::Key() const {
    if (index_ < 0) {
        return name_;
    }
    return name_ + u"(" + base::CStr(int64_t{index_}) + u")";
}

// The container control wins over the owner of the collection: container_ stays the owner even for
// a control placed inside another one. Null until the control is sited.
ControlContainer* Control::Container() const {
    return inside_ ? inside_->AsContainer() : container_;
}

// Left, top, width and height are in the container's units and go through twips to pixels: in a
// container with 20 twips per unit, a left of 30 is 600 twips. The size is converted on its own
// instead of as the difference of two converted edges, so moving a control does not change its
// pixel size by rounding.
RECT Control::PixelRect() const {
    ControlContainer* at = Container();
    double tx = at ? at->ContainerTwipsPerUnit(Axis::X) : 1.0;
    double ty = at ? at->ContainerTwipsPerUnit(Axis::Y) : 1.0;
    int x = TwipsToPixels(left_ * tx, Axis::X);
    int y = TwipsToPixels(top_ * ty, Axis::Y);
    int w = TwipsToPixels(width_ * tx, Axis::X);
    int h = TwipsToPixels(height_ * ty, Axis::Y);
    return {x, y, x + w, y + h};
}

void Control::PlaceWindow(HWND hwnd) const {
    if (!hwnd) {
        return;
    }
    RECT r = PixelRect();
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// Left-out arguments keep their present values. The size is checked before a field is written, so
// a refused move leaves the control as it was.
void Control::Move(double left, std::optional<double> top, std::optional<double> width,
                   std::optional<double> height) {
    double w = width.value_or(width_);
    double h = height.value_or(height_);
    if (w < 0 || h < 0) {
        Fail(InvalidPropertyValue, u"Invalid property value");
    }
    // Has to be taken before the fields change, as the area the control leaves must be repainted
    // too.
    RECT before = PixelRect();
    bool resized = w != width_ || h != height_;
    left_ = left;
    top_ = top.value_or(top_);
    width_ = w;
    height_ = h;
    // Before siting and after the end only the numbers are kept; there is nothing on screen to
    // follow them.
    if (!container_ || terminated_) {
        return;
    }
    // A window repaints itself when moved. A control without one is drawn on its container's
    // window, so both its old and its new area are invalidated there.
    if (HWND own = hWnd()) {
        PlaceWindow(own);
    } else if (HWND c = Container()->ContainerWindow(); c && ShownNow()) {
        RECT after = PixelRect();
        InvalidateRect(c, &before, TRUE);
        InvalidateRect(c, &after, TRUE);
    }
    Placed(resized);
}

// Reorders items_, which decides painting and hit testing of windowless controls, and then the
// real window to match. The tab order is left alone. Any position other than vbBringToFront sends
// the control to the back.
void Control::ZOrder(int16_t position) {
    if (!container_) {
        return;
    }
    auto& items = container_->controls_.items_;
    auto it = std::find_if(items.begin(), items.end(), [&](const auto& p) { return p.get() == this; });
    if (it != items.end()) {
        // Holds the control across the erase, which could otherwise drop its last owner.
        std::shared_ptr<Control> self = *it;
        items.erase(it);
        // The front is painted last and hit first.
        if (position == vbBringToFront) {
            items.push_back(std::move(self));
        } else {
            items.insert(items.begin(), std::move(self));
        }
    }
    if (HWND own = hWnd()) {
        SetWindowPos(own, position == vbBringToFront ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (HWND c = Container()->ContainerWindow(); c && ShownNow()) {
        RECT r = PixelRect();
        InvalidateRect(c, &r, TRUE);
    }
}

void Control::SetVisible(bool value) {
    if (visible_ == value) {
        return;
    }
    visible_ = value;
    // Until started_ is set the flag is only stored; Site calls ShownChanged itself at the end if
    // the control is shown by then.
    if (container_ && started_ && !terminated_) {
        ShownChanged(ShownNow());
        // The area is invalidated when hiding as well as when showing, since the container has to
        // paint over what the control had drawn.
        if (!hWnd()) {
            if (HWND c = Container()->ContainerWindow()) {
                RECT r = PixelRect();
                InvalidateRect(c, &r, TRUE);
            }
        }
    }
}

// Visible alone is not enough: the container must be shown too, which makes the answer depend on
// the whole chain around the control. InvisibleAtRuntime hides a control only in user mode, so it
// can still be seen at design time.
bool Control::ShownNow() const {
    ControlContainer* at = Container();
    if (!visible_ || terminated_ || !at || !at->ContainerShown()) {
        return false;
    }
    return !(Has(traits_, ControlTraits::InvisibleAtRuntime) && at->AmbientFor(*this).UserMode());
}

// The index is not stored but is the position in the collection's tabOrder_, so it shifts when
// other controls are moved or removed.
int16_t Control::TabIndex() const {
    return container_ ? container_->controls_.TabIndexOf(*this) : 0;
}

void Control::SetTabIndex(int16_t value) {
    // Refused here because the collection casts the index to an unsigned type, where -1 would
    // become a huge number and land at the end.
    if (value < 0) {
        Fail(InvalidPropertyValue, u"Invalid property value");
    }
    if (container_) {
        container_->controls_.SetTabIndex(*this, value);
    }
}

// Keeps at most one default among the controls of a sited control's collection. The former default
// is cleared and told first, then this one; setting the value it already has does not notify it
// again.
void Control::SetDefault(bool value) {
    if (value && container_) {
        for (Control* other : container_->controls_.All()) {
            if (other != this && other->default_) {
                other->default_ = false;
                other->AmbientChanged(u"DisplayAsDefault");
            }
        }
    }
    if (default_ != value) {
        default_ = value;
        AmbientChanged(u"DisplayAsDefault");
    }
}

// Keeps a single cancel control in the same way, but tells no one: Cancel is not among the ambient
// properties that AmbientOf fills in.
void Control::SetCancel(bool value) {
    if (value && container_) {
        for (Control* other : container_->controls_.All()) {
            other->cancel_ = other->cancel_ && other == this;
        }
    }
    cancel_ = value;
}

// The trait is tested before the range, so a control that cannot be aligned refuses even
// vbAlignNone. The whole container is arranged again, because one control's edge changes the room
// left for the others.
void Control::SetAlign(int16_t value) {
    if (!Has(traits_, ControlTraits::Alignable)) {
        Fail(PropertyNotAvailable, u"'Align' property can not be set on this control");
    }
    if (value < vbAlignNone || value > vbAlignRight) {
        Fail(InvalidPropertyValue, u"Invalid property value");
    }
    align_ = value;
    if (ControlContainer* at = Container()) {
        at->ArrangeAligned();
    }
}

Object* Control::Parent() const {
    return container_ ? container_->ParentObject() : nullptr;
}

Form* Control::ParentForm() const {
    return container_ ? container_->ContainerForm() : nullptr;
}

bool Control::CanTakeFocus() const {
    if (Has(traits_, ControlTraits::CannotGetFocus) || Has(traits_, ControlTraits::Windowless) ||
        terminated_) {
        return false;
    }
    HWND h = hWnd();
    return h && IsWindowVisible(h) && EnabledInPlace();
}

// Windows does not mark a child as disabled when its parent is, so each window up to the first one
// that is not a child is asked; that last one is tested before the walk stops. With no window at
// all the answer is true, which is why CanTakeFocus tests the handle first.
bool Control::EnabledInPlace() const {
    for (HWND w = DrawingWindow(); w; w = GetAncestor(w, GA_PARENT)) {
        if (!IsWindowEnabled(w)) {
            return false;
        }
        if (!(GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD)) {
            break;
        }
    }
    return true;
}

// A container control passes the focus to the first tab stop in it that can take it, and that one
// may pass it further in the same way. Only when none can does the container control try its own
// window, and it raises an error if that fails too.
void Control::SetFocus() {
    if (ControlContainer* inner = AsContainer()) {
        for (Control* c : inner->Controls().InTabOrder()) {
            if (c->TabStop() && c->CanTakeFocus()) {
                c->SetFocus();
                return;
            }
        }
    }
    if (!CanTakeFocus()) {
        Fail(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument");
    }
    ::SetFocus(hWnd());
}

HWND Control::DrawingWindow() const {
    if (HWND own = hWnd()) {
        return own;
    }
    ControlContainer* at = Container();
    return at ? at->ContainerWindow() : HWND{};
}

// The count rises for the life of the scope and falls again when a handler throws. Scopes may
// nest, so the count returns to its old value only when the outermost one ends.
Control::BusyScope::BusyScope(const Control& c) : counter(c.busyCounter_) {
    ++*counter;
}

Control::BusyScope::~BusyScope() {
    --*counter;
}

// --- ControlCollection ------------------------------------------------------------------

ControlCollection::~ControlCollection() {
    // EndAll rethrows the first failure it met, and an exception leaving a destructor would end
    // the program.
    try {
        EndAll();
    } catch (...) {
        // A control failing in its Terminate while its container goes cannot
        // keep the others from ending.
        base::TraceIgnoredFailure();
    }
}

// Everything that can be refused by looking at the arguments is checked before a field changes.
// The control is then listed before its window is created and its start code runs, so code called
// from there can already find it by name.
Control& ControlCollection::Site(std::shared_ptr<Control> control, std::u16string_view name, int16_t index,
                                 const PropertyBag* settings, const Placement& at) {
    if (!control) {
        Fail(base::Err::ObjectRequired, u"Object required");
    }
    if (name.empty()) {
        Fail(InvalidPropertyValue, u"Invalid property value");
    }
    // Name and index together must be new: "Cmd" with 0 and "Cmd" with 1 can stand side by side, a
    // second "Cmd" with 0 cannot.
    if (Find(name, index)) {
        Fail(ObjectAlreadyLoaded, u"Object already loaded");
    }
    Control& c = *control;
    if (at.Width < 0 || at.Height < 0) {
        Fail(InvalidPropertyValue, u"Invalid property value");
    }
    // Inside a container control of these controls, one that is still there.
    if (Control* inside = at.Container) {
        auto listed =
            std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == inside; });
        if (listed == items_.end() || inside->terminated_ ||
            !Has(inside->Traits(), ControlTraits::ContainerForChildren) || !inside->AsContainer()) {
            Fail(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument");
        }
    }
    c.name_ = std::u16string(name);
    c.index_ = index;
    c.left_ = at.Left;
    c.top_ = at.Top;
    c.width_ = at.Width;
    c.height_ = at.Height;
    c.container_ = &owner_;
    c.inside_ = at.Container;
    items_.push_back(control);
    tabOrder_.push_back(&c);
    try {
        c.CreateControlWindow();
        // A control added later lies above the ones before it, as a form
        // designer puts it (a new child window would go below its siblings).
        if (HWND own = c.hWnd()) {
            SetWindowPos(own, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        // Settings given by the caller replace the owner's stored ones. The lookup needs name_ and
        // index_ to be set already, as Key is built from them.
        const PropertyBag* stored = settings ? settings : owner_.StoredSettings(c.Key());
        c.StartControl(stored);
        // Set only once StartControl has returned: Remove and EndAll call EndControl just for
        // started controls, so one whose start failed is not ended.
        c.started_ = true;
        // Array bindings concern only members of control arrays; a control with index -1 is not
        // offered to them.
        for (const ArrayBinding& b : bindings_) {
            if (index >= 0 && base::EqualsNoCase(b.name, name)) {
                b.bind(c);
            }
        }
        if (c.ShownNow()) {
            c.ShownChanged(true);
        }
        if (c.align_ != vbAlignNone) {
            c.Container()->ArrangeAligned();
        }
    } catch (...) {
        // Take answers null when the start code has already removed the control, and then there is
        // nothing left to undo. Otherwise the control goes without EndControl, and its release
        // waits for a later turn of the message loop, as its own code may still be on the stack.
        if (std::shared_ptr<Control> taken = Take(c)) {
            c.terminated_ = true;
            c.DestroyControlWindow();
            runtime::DeferRelease(taken, [] { return false; });
        }
        throw;
    }
    return c;
}

// The index -1 sites the control as a single one and not as a member of an array.
Control& ControlCollection::Add(std::u16string_view progId, std::u16string_view name, const Placement& at,
                                const PropertyBag* settings) {
    return Site(CreateControl(progId), name, -1, settings, at);
}

// Takes the control out of both lists and ends its mouse capture without running its end code. The
// returned pointer takes over the collection's ownership; null means it was not listed.
std::shared_ptr<Control> ControlCollection::Take(Control& control) {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &control; });
    if (it == items_.end()) {
        return nullptr;
    }
    std::shared_ptr<Control> taken = *it;
    items_.erase(it);
    std::erase(tabOrder_, &control);
    // A capture may be held by the owner or by the container control around it, so both are looked
    // at. This has to come before inside_ is cleared, after which Container() answers the owner.
    for (ControlContainer* at : {&owner_, control.Container()}) {
        if (at && at->windowlessCapture_ == &control) {
            at->windowlessCapture_ = nullptr;
        }
    }
    // Out of the collection it is inside nothing: the container control may go first.
    control.inside_ = nullptr;
    return taken;
}

// For a control array this removes the member with the lowest index, the one Find answers for a
// bare name.
void ControlCollection::Remove(std::u16string_view name) {
    Control* c = Find(name);
    if (!c) {
        Fail(ControlNotFound, u"Control not found");
    }
    Remove(*c);
}

// Failures do not stop the removal: the first one is kept and rethrown once the window is
// destroyed and the release is arranged.
void ControlCollection::Remove(Control& control) {
    if (std::none_of(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == &control; })) {
        Fail(ControlNotFound, u"Control not found");
    }
    // What is inside a container control goes first, while its window stands.
    std::exception_ptr failure;
    // All() is a copy, so the nested calls may shrink items_ during the loop. A control removed by
    // a deeper call has its inside_ cleared by Take and is passed over here.
    for (Control* inner : All()) {
        if (inner->inside_ == &control) {
            try {
                Remove(*inner);
            } catch (...) {
                if (!failure) {
                    failure = std::current_exception();
                }
            }
        }
    }
    // Visibility, area and window are read now, because Take clears inside_ and terminated_ makes
    // ShownNow answer false.
    bool wasShown = control.ShownNow();
    RECT area = control.PixelRect();
    HWND surface = control.Container()->ContainerWindow();
    std::shared_ptr<Control> taken = Take(control);
    try {
        taken->terminated_ = true; // no more Show/Hide from here on
        runtime::ForgetControl(taken.get());
        if (taken->started_) {
            taken->EndControl();
        }
    } catch (...) {
        if (!failure) {
            failure = std::current_exception();
        }
    }
    taken->DestroyControlWindow();
    if (wasShown && !taken->hWnd() && surface) {
        InvalidateRect(surface, &area, TRUE);
    }
    Control* raw = taken.get();
    // The plain pointer stays valid because DeferRelease holds the object for as long as it asks.
    // A control that is itself idle is still kept while a control within it is busy.
    runtime::DeferRelease(taken, [raw] {
        ControlContainer* inner = raw->AsContainer();
        return raw->Busy() || (inner && inner->ControlsBusy());
    });
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void ControlCollection::MoveInside(Control& control, Control* inside) {
    auto listed = [&](const Control* c) {
        return std::any_of(items_.begin(), items_.end(), [&](const auto& p) { return p.get() == c; });
    };
    if (!listed(&control) || control.terminated_) {
        Fail(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument");
    }
    if (inside) {
        if (!listed(inside) || inside->terminated_ ||
            !Has(inside->Traits(), ControlTraits::ContainerForChildren) || !inside->AsContainer()) {
            Fail(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument");
        }
        // Walks outward from the new place to prevent a ring. With A inside B, moving B inside A
        // meets A, then B, and is refused; moving a control into itself fails at the first step.
        for (const Control* at = inside; at; at = at->inside_) {
            if (at == &control) {
                Fail(base::Err::InvalidProcedureCall, u"Invalid procedure call or argument");
            }
        }
    }
    if (control.inside_ == inside) {
        return;
    }
    // The old window, area and visibility must be known before inside_ changes, since they all
    // depend on Container().
    const bool wasShown = control.ShownNow();
    HWND before = control.Container()->ContainerWindow();
    RECT area = control.PixelRect();
    for (ControlContainer* at : {&owner_, control.Container()}) {
        if (at && at->windowlessCapture_ == &control) {
            at->windowlessCapture_ = nullptr;
        }
    }
    control.inside_ = inside;
    // Left and top keep their numbers but now count from the new container in its own units, so
    // the window is placed again after it gets its new parent.
    if (HWND own = control.hWnd()) {
        if (HWND parent = control.Container()->ContainerWindow()) {
            SetParent(own, parent);
        }
        control.PlaceWindow(own);
    } else if (wasShown && before) {
        InvalidateRect(before, &area, TRUE);
    }
    // ShownChanged is called only if the move changes visibility, for instance into a hidden
    // container. A windowless control that stays shown just has its new area painted.
    if (control.started_ && control.ShownNow() != wasShown) {
        control.ShownChanged(control.ShownNow());
    } else if (!control.hWnd() && control.ShownNow()) {
        if (HWND now = control.Container()->ContainerWindow()) {
            RECT r = control.PixelRect();
            InvalidateRect(now, &r, TRUE);
        }
    }
}

// Ends the controls but leaves them in items_; terminated_ makes a second call, such as the
// destructor's, skip them. Working on a copy of the list keeps them alive and the loop valid if
// end code changes the collection.
void ControlCollection::EndAll() {
    std::exception_ptr failure;
    std::vector<std::shared_ptr<Control>> items = items_;
    // Controls inside container controls end first, the innermost first,
    // while the windows they are in still stand.
    auto depth = [](const Control& c) {
        int d = 0;
        for (const Control* at = c.inside_; at; at = at->inside_) {
            ++d;
        }
        return d;
    };
    // A control in a frame within a frame has depth 2, one in the outer frame 1, the outer frame
    // 0, and they end in that order. The stable sort keeps the list order among equals.
    std::stable_sort(items.begin(), items.end(),
                     [&](const auto& a, const auto& b) { return depth(*a) > depth(*b); });
    for (auto& c : items) {
        if (c->terminated_) {
            continue;
        }
        try {
            // Set before EndControl runs, so end code that comes back here does not end the same
            // control twice.
            c->terminated_ = true;
            runtime::ForgetControl(c.get());
            if (c->started_) {
                c->EndControl();
            }
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
        c->DestroyControlWindow();
    }
    owner_.windowlessCapture_ = nullptr;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// The index counts in paint order, so ZOrder changes which control a number means.
Control& ControlCollection::operator[](int32_t index) const {
    if (index < 0 || index >= Count()) {
        Fail(base::Err::SubscriptOutOfRange, u"Subscript out of range");
    }
    return *items_[static_cast<std::size_t>(index)];
}

// For a control array this answers the member with the lowest index; a control outside any array,
// with -1, comes before them. Case does not matter.
Control* ControlCollection::Find(std::u16string_view name) const {
    Control* best = nullptr;
    for (const auto& c : items_) {
        if (base::EqualsNoCase(c->Name(), name) && (!best || c->Index() < best->Index())) {
            best = c.get();
        }
    }
    return best;
}

Control* ControlCollection::Find(std::u16string_view name, int16_t index) const {
    for (const auto& c : items_) {
        if (c->Index() == index && base::EqualsNoCase(c->Name(), name)) {
            return c.get();
        }
    }
    return nullptr;
}

Control& ControlCollection::Item(std::u16string_view name) const {
    Control* c = Find(name);
    if (!c) {
        Fail(ControlNotFound, u"Control not found");
    }
    return *c;
}

std::vector<Control*> ControlCollection::InTabOrder() const {
    return tabOrder_;
}

// The list is a copy, so callers may add, remove or reorder controls while walking it, but the
// pointers own nothing.
std::vector<Control*> ControlCollection::All() const {
    std::vector<Control*> all;
    for (const auto& c : items_) {
        all.push_back(c.get());
    }
    return all;
}

int16_t ControlCollection::TabIndexOf(const Control& control) const {
    auto it = std::find(tabOrder_.begin(), tabOrder_.end(), &control);
    return static_cast<int16_t>(it - tabOrder_.begin());
}

// The index counts after the control is taken out: in A, B, C, moving A to 2 gives B, C, A. Larger
// numbers are cut to the end, so 9 does the same.
void ControlCollection::SetTabIndex(Control& control, int16_t index) {
    std::erase(tabOrder_, &control);
    std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(index), tabOrder_.size());
    tabOrder_.insert(tabOrder_.begin() + static_cast<std::ptrdiff_t>(at), &control);
}

// --- ControlContainer --------------------------------------------------------------------

ControlContainer::ControlContainer() : controls_(*this) {}

ControlContainer::~ControlContainer() = default;

// Clearing each child bag first drops values that the control no longer writes. Ended controls are
// skipped, and what the bag already holds for them stays.
void ControlContainer::SaveControls(PropertyBag& bag) {
    for (Control* c : controls_.All()) {
        if (c->terminated_) {
            continue;
        }
        PropertyBag& child = bag.Child(c->Key());
        child.Clear();
        c->SaveControl(child);
    }
}

bool ControlContainer::ControlsBusy() const {
    for (const auto& c : controls_.items_) {
        if (c->Busy()) {
            return true;
        }
        if (ControlContainer* inner = c->AsContainer(); inner && inner->ControlsBusy()) {
            return true;
        }
    }
    return false;
}

// Marks the controls as ended without calling EndControl or destroying their windows, and a later
// EndAll then skips them. Controls within a control are forgotten before the control itself is
// told.
void ControlContainer::ForgetControls() {
    windowlessCapture_ = nullptr;
    for (const auto& c : controls_.items_) {
        if (c->terminated_) {
            continue;
        }
        c->terminated_ = true;
        if (ControlContainer* inner = c->AsContainer()) {
            inner->ForgetControls();
        }
        c->ControlForgotten();
    }
}

// Gathers two groups: this collection's controls that are in no container control and, if this
// container is itself a control, those of the surrounding collection placed inside it. Each group
// keeps its back-to-front order, with the second lying in front.
std::vector<Control*> ControlContainer::PlacedControls() const {
    std::vector<Control*> placed;
    for (const auto& c : controls_.items_) {
        if (!c->inside_) {
            placed.push_back(c.get());
        }
    }
    if (auto* self = dynamic_cast<const Control*>(this); self && self->container_) {
        for (const auto& c : self->container_->controls_.items_) {
            if (c->inside_ == self) {
                placed.push_back(c.get());
            }
        }
    }
    return placed;
}

void ControlContainer::ContainerShownChanged(bool) {
    for (Control* c : PlacedControls()) {
        if (c->started_ && !c->terminated_) {
            // Each control gets its own answer and not the container's, as one with Visible off
            // stays hidden when its container appears.
            c->ShownChanged(c->ShownNow());
        }
    }
}

void ControlContainer::PaintWindowlessControls(HDC dc, const RECT& update) {
    for (Control* c : PlacedControls()) {
        if (!Has(c->Traits(), ControlTraits::Windowless) || !c->ShownNow()) {
            continue;
        }
        RECT r = c->PixelRect();
        if (!Intersects(r, update)) {
            continue;
        }
        int saved = SaveDC(dc);
        // The clip is set before the origin moves, because it is given in the container's
        // coordinates. With a left of 40 the other order would clip from 80.
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        OffsetViewportOrgEx(dc, r.left, r.top, nullptr);
        try {
            c->PaintWindowless(dc);
        } catch (...) {
            RestoreDC(dc, saved);
            throw;
        }
        RestoreDC(dc, saved);
    }
}

Control* ControlContainer::WindowlessAt(int x, int y) {
    std::vector<Control*> all = PlacedControls();
    // Runs from front to back, the reverse of painting, so the control seen on top is hit first.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Control* c = *it;
        if (!Has(c->Traits(), ControlTraits::Windowless) || !c->ShownNow()) {
            continue;
        }
        RECT r = c->PixelRect();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom &&
            c->HitTestWindowless(x - r.left, y - r.top)) {
            return c;
        }
    }
    return nullptr;
}

// Answers false when no windowless control is concerned, leaving the message to the container
// itself.
bool ControlContainer::RouteWindowlessMouse(UINT message, WPARAM keys, int x, int y) {
    const bool down = IsMousePress(message);
    const bool up = IsMouseRelease(message);
    HWND window = ContainerWindow();
    // The press's capture ended when the container window lost the mouse: the
    // release went elsewhere (to a list the press opened, say) or another
    // window took the capture.
    if (windowlessCapture_ && window && GetCapture() != window) {
        windowlessCapture_ = nullptr;
    }
    Control* target = nullptr;
    if (windowlessCapture_ && !windowlessCapture_->terminated_) {
        target = windowlessCapture_;
    } else {
        windowlessCapture_ = nullptr;
        target = WindowlessAt(x, y);
    }
    if (!target) {
        return false;
    }
    // From the press on, moves and the release go to this control even outside its area.
    // Coordinates may then be negative: x 90 against a left of 100 arrives as -10.
    if (down) {
        windowlessCapture_ = target;
        if (window) {
            SetCapture(window);
        }
    }
    RECT r = target->PixelRect();
    // Marks the control busy during its handler, so a handler that removes its own control does
    // not have it released under it.
    Control::BusyScope busy(*target);
    target->WindowlessMouse(message, keys, x - r.left, y - r.top);
    // The capture lasts until the last button is up: with two held down, releasing one keeps it.
    if (up && ButtonState(keys) == 0) {
        windowlessCapture_ = nullptr;
        if (window && GetCapture() == window) {
            ReleaseCapture();
        }
    }
    return true;
}

// The client area less the thickness of the visible aligned controls: 300 by 200 with a top bar of
// 30 and a left one of 50 leaves 50, 30, 300, 200. Nothing is cut at zero, so with too many bars
// right may fall below left.
RECT ControlContainer::FreeArea() const {
    RECT free{};
    if (HWND w = ContainerWindow()) {
        GetClientRect(w, &free);
    }
    for (Control* c : PlacedControls()) {
        if (c->align_ == vbAlignNone || c->terminated_ || !c->Visible()) {
            continue;
        }
        RECT r = c->PixelRect();
        switch (c->align_) {
        case vbAlignTop:
            free.top += r.bottom - r.top;
            break;
        case vbAlignBottom:
            free.bottom -= r.bottom - r.top;
            break;
        case vbAlignLeft:
            free.left += r.right - r.left;
            break;
        default:
            free.right -= r.right - r.left;
            break;
        }
    }
    return free;
}

// Each control takes its edge from what the ones before it left, so the order matters. In 300 by
// 200, a top bar of 30 gets the full width, and a left bar of 50 after it starts at 30 and is 170
// high. The thickness stays; only the other side is stretched.
void ControlContainer::ArrangeAligned() {
    HWND w = ContainerWindow();
    if (!w) {
        return;
    }
    RECT free;
    GetClientRect(w, &free);
    double tx = ContainerTwipsPerUnit(Axis::X), ty = ContainerTwipsPerUnit(Axis::Y);
    // The way back from PixelRect: pixels to twips, then divided by the container's twips per
    // unit, as Move expects container units.
    auto unitsX = [&](int px) { return PixelsToTwips(px, Axis::X) / tx; };
    auto unitsY = [&](int px) { return PixelsToTwips(px, Axis::Y) / ty; };
    for (Control* c : PlacedControls()) {
        if (c->align_ == vbAlignNone || c->terminated_ || !c->Visible()) {
            continue;
        }
        RECT r = c->PixelRect();
        int cw = r.right - r.left, ch = r.bottom - r.top;
        // Cut at zero because Move refuses a negative size, which would stop the arranging once
        // the bars need more than the window has.
        int fw = std::max<LONG>(0, free.right - free.left), fh = std::max<LONG>(0, free.bottom - free.top);
        switch (c->align_) {
        case vbAlignTop:
            c->Move(unitsX(free.left), unitsY(free.top), unitsX(fw), c->Height());
            free.top += ch;
            break;
        case vbAlignBottom:
            c->Move(unitsX(free.left), unitsY(free.bottom - ch), unitsX(fw), c->Height());
            free.bottom -= ch;
            break;
        case vbAlignLeft:
            c->Move(unitsX(free.left), unitsY(free.top), c->Width(), unitsY(fh));
            free.left += cw;
            break;
        default:
            c->Move(unitsX(free.right - cw), unitsY(free.top), c->Width(), unitsY(fh));
            free.right -= cw;
            break;
        }
    }
}

} // namespace container
