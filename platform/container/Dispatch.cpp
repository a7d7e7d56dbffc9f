/*
 * Lets callers use an object's properties, methods and events by name or number at run time. A
 * class describes itself once in a DispatchTable, whose handlers take the object as an argument,
 * so one table can serve many instances. CallByName first tries members reached through C++
 * interfaces, then turns the name into an id and lets Invoke pick a handler from the call type.
 * Events are kept in a list of their own and are bound to a sink by name, id or position. Unknown
 * members end in error 438, and wrong argument counts in error 450.
 */
#include "platform/container/Dispatch.h"

#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"

namespace container {

namespace {

constexpr int32_t NotSupported = 438;
constexpr int32_t WrongArguments = 450;

[[noreturn]] void Unsupported() {
    throw base::ErrorInfo(NotSupported, u"Object doesn't support this property or method", u"container");
}

[[noreturn]] void WrongArgs() {
    throw base::ErrorInfo(WrongArguments, u"Wrong number of arguments or invalid property assignment",
                          u"container");
}

} // namespace

// Returns the table itself so that registrations can be chained. The initialiser is positional,
// with unused handlers null; Invoke recognises the kind of member by which handlers are set.
DispatchTable& DispatchTable::Property(std::u16string name, DISPID id, Getter get, Setter let) {
    members_.push_back({std::move(name), id, std::move(get), std::move(let), nullptr, nullptr, nullptr, nullptr});
    return *this;
}

DispatchTable& DispatchTable::IndexedProperty(std::u16string name, DISPID id, IndexedGetter get,
                                              IndexedSetter let) {
    Entry e;
    e.name = std::move(name);
    e.id = id;
    e.indexedGet = std::move(get);
    e.indexedLet = std::move(let);
    members_.push_back(std::move(e));
    return *this;
}

DispatchTable& DispatchTable::Method(std::u16string name, DISPID id, MethodCall call) {
    members_.push_back({std::move(name), id, nullptr, nullptr, std::move(call), nullptr, nullptr, nullptr});
    return *this;
}

DispatchTable& DispatchTable::EventEntry(std::u16string name, DISPID id, EventBinder bind) {
    // Kept apart from the members, so an event may have the same id or name as a property or
    // method.
    events_.push_back({std::move(name), id, nullptr, nullptr, nullptr, std::move(bind), nullptr, nullptr});
    return *this;
}

// The first match in registration order wins. The pointer goes into a vector, so it must not be
// kept across a later registration.
const DispatchTable::Entry* DispatchTable::Find(DISPID id, bool event) const {
    for (const Entry& e : event ? events_ : members_) {
        if (e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

const DispatchTable::Entry* DispatchTable::FindName(std::u16string_view name, bool event) const {
    for (const Entry& e : event ? events_ : members_) {
        if (base::EqualsNoCase(e.name, name)) {
            return &e;
        }
    }
    return nullptr;
}

DISPID DispatchTable::IdOfName(std::u16string_view name) const {
    // Members are searched before events, so a member's name hides an equal event name.
    const Entry* e = FindName(name, false);
    if (!e) {
        e = FindName(name, true);
    }
    return e ? e->id : DISPID_UNKNOWN;
}

std::u16string DispatchTable::NameOfId(DISPID id) const {
    const Entry* e = Find(id, false);
    if (!e) {
        e = Find(id, true);
    }
    return e ? e->name : std::u16string();
}

Variant DispatchTable::Invoke(Object& object, DISPID id, int16_t callType, std::span<Variant> args) const {
    const Entry* e = Find(id, false);
    if (!e) {
        Unsupported();
    }
    // `callType` is a set of bits. A read also runs a method, so a caller using its result need
    // not know whether the name is a method or a property.
    if (e->call && (callType & (VbMethod | VbGet))) {
        return e->call(object, args);
    }
    if ((callType & VbGet) && e->indexedGet) {
        return e->indexedGet(object, args);
    }
    if ((callType & (VbLet | VbSet)) && e->indexedLet) {
        // The value being assigned is the last argument and the ones before it are indices: for
        // `Item(2) = v`, args is {2, v} and the setter gets {2} and v. Without this test, `size()
        // - 1` would wrap on an empty span.
        if (args.empty()) {
            WrongArgs();
        }
        e->indexedLet(object, args.first(args.size() - 1), args.back());
        return Variant();
    }
    if ((callType & VbGet) && e->get) {
        // A plain property takes no index, so an extra argument is an error and is not silently
        // dropped.
        if (!args.empty()) {
            WrongArgs();
        }
        return e->get(object);
    }
    if ((callType & (VbLet | VbSet)) && e->let) {
        if (args.size() != 1) {
            WrongArgs();
        }
        // Let and Set share one setter, which has no way to tell which of the two was used.
        e->let(object, args[0]);
        return Variant();
    }
    // Reached when the member exists but has no handler for this call type, such as an assignment
    // to a property with a null setter.
    Unsupported();
}

Connection DispatchTable::ConnectEvent(Object& object, std::u16string_view name, EventSink sink) const {
    const Entry* e = FindName(name, true);
    if (!e) {
        Unsupported();
    }
    return e->bind(object, std::move(sink));
}

Connection DispatchTable::ConnectEvent(Object& object, DISPID id, EventSink sink) const {
    const Entry* e = Find(id, true);
    if (!e) {
        Unsupported();
    }
    return e->bind(object, std::move(sink));
}

Connection DispatchTable::ConnectEventAt(Object& object, int position, EventSink sink) const {
    // Positions count from 1 in registration order, so reordering the EventEntry calls of a class
    // changes what its callers connect to.
    if (position < 1 || position > static_cast<int>(events_.size())) {
        Unsupported();
    }
    return events_[static_cast<std::size_t>(position - 1)].bind(object, std::move(sink));
}

std::vector<std::u16string> DispatchTable::EventNames() const {
    std::vector<std::u16string> names;
    for (const Entry& e : events_) {
        names.push_back(e.name);
    }
    return names;
}

namespace {

std::optional<double> Arg(const std::vector<Variant>& args, std::size_t i) {
    // A left-out argument and an Empty one mean the same, which lets a caller skip one in the
    // middle: for Move with {10, Empty, 50} the second and fourth values are absent and the third
    // is 50.
    if (i >= args.size() || args[i].IsEmpty()) {
        return std::nullopt;
    }
    return args[i].ToDouble();
}

// The members every placed object has, through its typed interfaces.
std::optional<Variant> CallCommon(Object& object, std::u16string_view name, int16_t callType,
                                  std::vector<Variant>& args) {
    // An empty optional means "not handled here" and sends CallByName on to the object's own
    // table. It differs from an empty Variant, which is the result of a call that was carried out.
    if (base::EqualsNoCase(name, u"Move") && (callType & VbMethod)) {
        auto* m = dynamic_cast<Movable*>(&object);
        if (!m) {
            // The name matches but the object lacks the interface, so its table may still define a
            // member of that name.
            return std::nullopt;
        }
        if (args.empty() || args.size() > 4) {
            WrongArgs();
        }
        m->Move(args[0].ToDouble(), Arg(args, 1), Arg(args, 2), Arg(args, 3));
        return Variant();
    }
    if (base::EqualsNoCase(name, u"ZOrder") && (callType & VbMethod)) {
        auto* m = dynamic_cast<Movable*>(&object);
        if (!m) {
            return std::nullopt;
        }
        // Without an argument the object goes to the front.
        m->ZOrder(args.empty() ? vbBringToFront : args[0].ToInteger());
        return Variant();
    }
    if (base::EqualsNoCase(name, u"Visible")) {
        auto* s = dynamic_cast<Showable*>(&object);
        if (!s) {
            return std::nullopt;
        }
        if (callType & VbGet) {
            return Variant(s->Visible());
        }
        if (args.size() != 1) {
            WrongArgs();
        }
        s->SetVisible(args[0].ToBoolean());
        return Variant();
    }
    if (base::EqualsNoCase(name, u"hWnd") && (callType & VbGet)) {
        auto* h = dynamic_cast<HasHwnd*>(&object);
        if (!h) {
            return std::nullopt;
        }
        return WindowHandleValue(h->hWnd());
    }
    if (base::EqualsNoCase(name, u"Parent") && (callType & VbGet)) {
        // The Variant made below shares no ownership: the aliasing constructor with an empty owner
        // just carries the address. Keeping the result beyond the parent's life would leave it
        // dangling.
        auto* p = dynamic_cast<HasParent*>(&object);
        if (!p) {
            return std::nullopt;
        }
        // A reference for the call at hand: the parent's owner keeps it alive.
        return Variant(std::shared_ptr<Object>(std::shared_ptr<Object>(), p->Parent()));
    }
    return std::nullopt;
}

} // namespace

const Variant& Collection::Item(int32_t index) const {
    // Indices run from 1 to Count: with three items, 1 reads `items_[0]`, while 0 and 4 raise
    // error 9. An empty collection rejects every index.
    if (index < 1 || index > Count()) {
        throw base::ErrorInfo(9, u"Subscript out of range", u"Collection");
    }
    return items_[static_cast<std::size_t>(index - 1)];
}

Variant Collection::Of(std::vector<Variant> items) {
    return Variant(std::shared_ptr<Object>(std::make_shared<Collection>(std::move(items))));
}

const DispatchTable* Collection::Members() const {
    // Built on the first call and shared by all collections, so the returned pointer stays valid
    // for later calls.
    static const DispatchTable table =
        DispatchTable()
            .IndexedProperty(u"Item", 0,
                             [](Object& o, std::span<Variant> indices) {
                                 if (indices.size() != 1) {
                                     WrongArgs();
                                 }
                                 // The unchecked cast relies on Invoke being given the same object
                                 // whose Members returned this table.
                                 return static_cast<Collection&>(o).Item(indices[0].ToLong());
                             })
            .Property<Collection>(u"Count", 1, &Collection::Count);
    return &table;
}

Variant WindowHandleValue(HWND hwnd) {
    // The handle travels inside an object and not as a number. WindowHandleOf is the counterpart
    // that unwraps it.
    return Variant(std::shared_ptr<Object>(std::make_shared<HandleObject>(hwnd.value)));
}

HWND WindowHandleOf(const Variant& value) {
    // A plain number or other non-object value gives a null handle and raises no error.
    if (!value.IsObject()) {
        return HWND{};
    }
    // An object of some other class fails the cast and also ends as a null handle.
    auto* handle = dynamic_cast<HandleObject*>(value.ToObject().get());
    return handle ? HWND{handle->Value()} : HWND{};
}

Variant CallByName(Object& object, std::u16string_view name, int16_t callType, std::vector<Variant> args) {
    // Tried before the table, so a common member takes precedence over a table entry of the same
    // name when the object has the matching interface.
    if (std::optional<Variant> v = CallCommon(object, name, callType, args)) {
        return *v;
    }
    const DispatchTable* table = object.Members();
    if (!table) {
        Unsupported();
    }
    DISPID id = table->IdOfName(name);
    if (id == DISPID_UNKNOWN) {
        Unsupported();
    }
    // `args` is this function's own copy, so a handler that writes to its arguments does not
    // change the caller's values.
    return table->Invoke(object, id, callType, args);
}

Connection ConnectEventByName(Object& object, std::u16string_view name, EventSink sink) {
    // Events have no counterpart to CallCommon: an object without a table can't be connected to by
    // name.
    const DispatchTable* table = object.Members();
    if (!table) {
        Unsupported();
    }
    return table->ConnectEvent(object, name, std::move(sink));
}

} // namespace container
