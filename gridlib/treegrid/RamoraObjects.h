// The node-model objects of the tree-grid as late-bound objects, and the
// conversions between the control's typed arguments and Variants.
//
// A host that reaches the control by name (members called through its
// dispatch table, events connected by name or position) gets node stores,
// nodes, the nested-region collection, the row blocks, the image list, header
// cells and ranges and the tool-tip window as objects in Variants. Each
// wrapper holds its object as the control hands it out: a store the control
// owns is shared, a store named by an event is held weakly (it answers no
// store once the store has ended), a node object is shared as the node
// model makes it.
//
// EventArg<T> converts one event argument to a Variant and, for a
// by-reference argument, reads the host's answer back: for an object argument
// the object the host left (of the argument's kind, or Nothing; another kind
// of value is error 13); ConnectEventSink
// connects an event of the control to a sink that takes Variants.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "gridlib/nodes/Blocks.h"
#include "gridlib/nodes/HeaderObjects.h"
#include "gridlib/nodes/NodeWrappers.h"
#include "gridlib/nodes/SubNodesRegions.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/services/Listimages.h"
#include "gridlib/services/SuperToolTips.h"
#include "gridlib/treegrid/RamoraConstants.h"
#include "platform/container/Dispatch.h"
#include "platform/container/Event.h"
#include "platform/container/Object.h"
#include "platform/container/Variant.h"

namespace tavorin {

// A node store.
class NodesObject : public container::Object {
public:
    explicit NodesObject(std::shared_ptr<SuperNodes> store) : owner_(std::move(store)) {
        if (owner_)
            ref_ = owner_->Ref();
    }
    explicit NodesObject(const SuperNodes& store) : ref_(store.Ref()) {}
    std::u16string TypeName() const override { return u"SuperNodes"; }
    // Null once a weakly held store has ended.
    SuperNodes* Get() const { return ref_.Get(); }
    // The shared store, when the object shares it.
    const std::shared_ptr<SuperNodes>& Shared() const { return owner_; }

    static container::Variant Of(SuperNodes* store);
    static container::Variant Of(std::shared_ptr<SuperNodes> store);
    // The store a Variant names: null for Nothing and for an ended store;
    // error 13 for a Variant that holds no store.
    static SuperNodes* From(const container::Variant& v);
    static std::shared_ptr<SuperNodes> SharedFrom(const container::Variant& v);

private:
    std::shared_ptr<SuperNodes> owner_;
    StoreRef ref_;
};

// Any other shared object of the node model.
template <class T>
class SharedObject : public container::Object {
public:
    SharedObject(std::shared_ptr<T> object, std::u16string typeName)
        : object_(std::move(object)), typeName_(std::move(typeName)) {}
    std::u16string TypeName() const override { return typeName_; }
    const std::shared_ptr<T>& Get() const { return object_; }

    static container::Variant Of(std::shared_ptr<T> object, std::u16string typeName) {
        if (!object)
            return container::Variant(std::shared_ptr<container::Object>());
        return container::Variant(std::shared_ptr<container::Object>(
            std::make_shared<SharedObject<T>>(std::move(object), std::move(typeName))));
    }
    // Null for Nothing; error 13 for another kind of object.
    static std::shared_ptr<T> From(const container::Variant& v);

private:
    std::shared_ptr<T> object_;
    std::u16string typeName_;
};

using NodeObject = SharedObject<SuperNode>;
using RegionsObject = SharedObject<SubNodesRegions>;
using BlocksObject = SharedObject<Blocks>;
using HeaderCellObject = SharedObject<HeaderCell>;
using HeaderRangeObject = SharedObject<HeaderRange>;
using ListimagesObject = SharedObject<Listimages>;
using ToolTipsObject = SharedObject<SuperToolTips>;

[[noreturn]] void ThrowTypeMismatch();

template <class T>
std::shared_ptr<T> SharedObject<T>::From(const container::Variant& v) {
    std::shared_ptr<container::Object> o = v.ToObject();
    if (!o)
        return nullptr;
    if (auto* s = dynamic_cast<SharedObject<T>*>(o.get()))
        return s->Get();
    ThrowTypeMismatch();
}

// --- event arguments ----------------------------------------------------------------------

template <class T>
struct EventArg {
    static container::Variant In(const T& v) { return container::Variant(v); }
    static void Out(T& v, const container::Variant& answer) { v = answer.As<T>(); }
};
template <>
struct EventArg<SuperNodes*> {
    static container::Variant In(SuperNodes* v) { return NodesObject::Of(v); }
    static void Out(SuperNodes*& v, const container::Variant& answer) { v = NodesObject::From(answer); }
};
template <>
struct EventArg<std::shared_ptr<SuperNode>> {
    static container::Variant In(const std::shared_ptr<SuperNode>& v) {
        return NodeObject::Of(v, u"SuperNode");
    }
    static void Out(std::shared_ptr<SuperNode>& v, const container::Variant& answer) {
        v = NodeObject::From(answer);
    }
};
template <>
struct EventArg<std::shared_ptr<SuperToolTips>> {
    static container::Variant In(const std::shared_ptr<SuperToolTips>& v) {
        return ToolTipsObject::Of(v, u"SuperToolTips");
    }
    static void Out(std::shared_ptr<SuperToolTips>& v, const container::Variant& answer) {
        v = ToolTipsObject::From(answer);
    }
};
template <>
struct EventArg<std::shared_ptr<container::Object>> {
    static container::Variant In(const std::shared_ptr<container::Object>& v) {
        return container::Variant(v);
    }
    static void Out(std::shared_ptr<container::Object>& v, const container::Variant& answer) {
        v = answer.ToObject();
    }
};
template <>
struct EventArg<container::Variant> {
    static container::Variant In(const container::Variant& v) { return v; }
    static void Out(container::Variant& v, const container::Variant& answer) { v = answer; }
};
// The enumerations travel as Longs.
template <class E>
requires std::is_enum_v<E>
struct EventArg<E> {
    static container::Variant In(E v) { return container::Variant(static_cast<int32_t>(v)); }
    static void Out(E& v, const container::Variant& answer) { v = static_cast<E>(answer.ToLong()); }
};

// Connects `sink` to the event: it receives the arguments as Variants, and
// what it leaves in the Variants of by-reference arguments is written back.
template <class... Args>
container::Connection ConnectEventSink(container::Event<Args...>& event, container::EventSink sink) {
    return event.Connect([sink = std::move(sink)](Args... args) {
        std::array<container::Variant, sizeof...(Args)> values{
            EventArg<std::remove_cvref_t<Args>>::In(args)...};
        sink(std::span<container::Variant>(values));
        [[maybe_unused]] std::size_t i = 0;
        (
            [&] {
                if constexpr (std::is_lvalue_reference_v<Args> &&
                              !std::is_const_v<std::remove_reference_t<Args>>)
                    EventArg<std::remove_cvref_t<Args>>::Out(args, values[i]);
                ++i;
            }(),
            ...);
    });
}

} // namespace tavorin
