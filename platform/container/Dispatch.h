// Members and events reached by name or dispatch id at run time.
//
// A class that other code calls late-bound publishes a DispatchTable from
// Object::Members(): its properties, methods and events by name (matched
// without regard to case) and dispatch id, built once:
//
//     const container::DispatchTable* UniTextBox::Members() const {
//         static const auto table = container::DispatchTable()
//             .Property<UniTextBox>(u"Text", 0, &UniTextBox::Text, &UniTextBox::SetText)
//             .Method(u"Refresh", 1, [](container::Object& o, std::span<container::Variant>) {
//                 static_cast<UniTextBox&>(o).Refresh();
//                 return container::Variant();
//             })
//             .Event<UniTextBox>(u"Change", 2, &UniTextBox::Change)
//             .Event<UniTextBox>(u"KeyPress", 3, &UniTextBox::KeyPress);
//         return &table;
//     }
//
// Events keep the order of declaration, so a host may bind them by position
// (the first event is 1). A sink connected by name receives the arguments as
// Variants and may change the by-reference ones.
//
// CallByName first answers the members every control has through the typed
// interfaces of Object.h (Move, ZOrder, hWnd, Visible, Parent), then the
// object's table. An unknown member raises error 438 "Object doesn't support
// this property or method"; callers that ignore failures catch it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/container/Event.h"
#include "platform/container/Object.h"
#include "platform/container/Variant.h"

namespace container {

using DISPID = int32_t;
inline constexpr DISPID DISPID_UNKNOWN = -1;
// The standard ids of the input events.
inline constexpr DISPID DISPID_CLICK = -600, DISPID_DBLCLICK = -601, DISPID_KEYDOWN = -602,
                        DISPID_KEYPRESS = -603, DISPID_KEYUP = -604, DISPID_MOUSEDOWN = -605,
                        DISPID_MOUSEMOVE = -606, DISPID_MOUSEUP = -607;
// CallByName call types.
inline constexpr int16_t VbMethod = 1, VbGet = 2, VbLet = 4, VbSet = 8;

using EventSink = std::function<void(std::span<Variant> args)>;

class DispatchTable {
public:
    using Getter = std::function<Variant(Object& object)>;
    using Setter = std::function<void(Object& object, const Variant& value)>;
    using MethodCall = std::function<Variant(Object& object, std::span<Variant> args)>;
    using EventBinder = std::function<Connection(Object& object, EventSink sink)>;
    // A property with arguments (an index, a key): `indices` are the call's
    // arguments; a write passes the value after them (the last argument).
    using IndexedGetter = std::function<Variant(Object& object, std::span<Variant> indices)>;
    using IndexedSetter =
        std::function<void(Object& object, std::span<Variant> indices, const Variant& value)>;

    DispatchTable& Property(std::u16string name, DISPID id, Getter get, Setter let = {});
    DispatchTable& IndexedProperty(std::u16string name, DISPID id, IndexedGetter get, IndexedSetter let = {});
    DispatchTable& Method(std::u16string name, DISPID id, MethodCall call);
    DispatchTable& EventEntry(std::u16string name, DISPID id, EventBinder bind);

    // A read-only property from a getter of class T.
    template <class T, class G>
    DispatchTable& Property(std::u16string name, DISPID id, G (T::*get)() const) {
        return Property(std::move(name), id,
                        [get](Object& o) { return Variant((static_cast<T&>(o).*get)()); });
    }
    // A property from a getter and a setter of class T.
    template <class T, class G, class S>
    DispatchTable& Property(std::u16string name, DISPID id, G (T::*get)() const, void (T::*set)(S)) {
        return Property(
            std::move(name), id, [get](Object& o) { return Variant((static_cast<T&>(o).*get)()); },
            [set](Object& o, const Variant& v) {
                (static_cast<T&>(o).*set)(v.template As<std::remove_cvref_t<S>>());
            });
    }
    // An event member of class T.
    template <class T, class... Args>
    DispatchTable& Event(std::u16string name, DISPID id, container::Event<Args...> T::*member) {
        return EventEntry(std::move(name), id, [member](Object& o, EventSink sink) {
            return (static_cast<T&>(o).*member).ConnectVariant(std::move(sink));
        });
    }

    // DISPID_UNKNOWN when there is no member of that name.
    DISPID IdOfName(std::u16string_view name) const;
    std::u16string NameOfId(DISPID id) const;
    bool HasMember(std::u16string_view name) const { return IdOfName(name) != DISPID_UNKNOWN; }
    // Calls a property or method (error 438 for an unknown id or call type).
    Variant Invoke(Object& object, DISPID id, int16_t callType, std::span<Variant> args) const;
    // Connects a sink to the event of that name, id or position (1 = first declared).
    Connection ConnectEvent(Object& object, std::u16string_view name, EventSink sink) const;
    Connection ConnectEvent(Object& object, DISPID id, EventSink sink) const;
    Connection ConnectEventAt(Object& object, int position, EventSink sink) const;
    std::vector<std::u16string> EventNames() const;

private:
    struct Entry {
        std::u16string name;
        DISPID id = 0;
        Getter get;
        Setter let;
        MethodCall call;
        EventBinder bind;
        IndexedGetter indexedGet;
        IndexedSetter indexedLet;
    };
    const Entry* Find(DISPID id, bool event) const;
    const Entry* FindName(std::u16string_view name, bool event) const;
    std::vector<Entry> members_;
    std::vector<Entry> events_;
};

// A window or device-context handle handed to a late-bound caller or sink. A
// Variant holds no 64-bit integer, so the handle travels as this object.
class HandleObject : public Object {
public:
    explicit HandleObject(uint64_t value) : value_(value) {}
    std::u16string TypeName() const override { return u"Handle"; }
    uint64_t Value() const { return value_; }

private:
    uint64_t value_;
};

// A window handle as a late-bound value (hWnd by name), and back: the null
// handle for a value that holds no handle object.
Variant WindowHandleValue(HWND hwnd);
HWND WindowHandleOf(const Variant& value);

// A read-only collection of values that a late-bound member answers: Count
// (id 1) and Item (the default member, id 0) from 1 to Count; another index
// is error 9 "Subscript out of range".
class Collection : public Object {
public:
    explicit Collection(std::vector<Variant> items) : items_(std::move(items)) {}
    std::u16string TypeName() const override { return u"Collection"; }
    const DispatchTable* Members() const override;
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    const Variant& Item(int32_t index) const;
    // A Variant holding a new collection of these items.
    static Variant Of(std::vector<Variant> items);

private:
    std::vector<Variant> items_;
};

// Late-bound calls on any object.
Variant CallByName(Object& object, std::u16string_view name, int16_t callType,
                   std::vector<Variant> args = {});
Connection ConnectEventByName(Object& object, std::u16string_view name, EventSink sink);

} // namespace container
