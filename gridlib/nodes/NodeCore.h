// NodeCore: what one node of a store holds of its own.
//
// A node record has over a hundred fields, most of them left as a new node
// gets them. A node keeps only the fields of NodeHotFields.inc as plain
// members (the tree links, key, text, state and per-row numbers); the other
// fields are in a NodeRecord shared by the nodes alike in them (Rest(); its
// own copies of the core fields stay blank). NodeCore::Get reads any field,
// Record() puts the whole record together. Writers go through NodeTable,
// which shares the records it makes.
//
// NodeRecordRef is the read-only reference to a node that the store hands out
// (SuperNodes::NodeRecordAt): `->` reaches the core fields without a copy,
// Get<&NodeRecord::F>() any field, and `*` gives the whole record. It shows
// the node as it stands until the next change of the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "gridlib/nodes/Records.h"
#include "gridlib/nodes/SharedRecord.h"

namespace tavorin {

struct NodeCore;

// Whether a field of NodeRecord is a core field, and its member in NodeCore.
template <auto Field>
struct NodeCoreMember {
    static constexpr bool Core = false;
};

struct NodeCore {
    // Not a field: the table's round as of which Visible and Expanded are up
    // to date (NodeTable::ShowAll), kept beside them.
    uint16_t ShownRound = 0;
#define NODE_HOT(name) decltype(NodeRecord::name) name{};
#include "gridlib/nodes/NodeHotFields.inc"
#undef NODE_HOT
    // The other fields; null while they are all zero.
    SharedRecord<NodeRecord> Others;

    // The record of the other fields (its core fields blank).
    const NodeRecord& Rest() const { return Others ? *Others : Zero(); }
    // One field of the node.
    template <auto Field>
    const auto& Get() const;
    // The node's whole record.
    NodeRecord Record() const;
    // A record all zero, empty and False.
    static const NodeRecord& Zero() {
        static const NodeRecord zero;
        return zero;
    }
};

#define NODE_HOT(name)                                                                                       \
    template <>                                                                                              \
    struct NodeCoreMember<&NodeRecord::name> {                                                               \
        static constexpr bool Core = true;                                                                   \
        static constexpr auto Member = &NodeCore::name;                                                      \
    };
#include "gridlib/nodes/NodeHotFields.inc"
#undef NODE_HOT

template <auto Field>
const auto& NodeCore::Get() const {
    if constexpr (NodeCoreMember<Field>::Core)
        return this->*NodeCoreMember<Field>::Member;
    else
        return Rest().*Field;
}

inline NodeRecord NodeCore::Record() const {
    NodeRecord r = Rest();
#define NODE_HOT(name) r.name = name;
#include "gridlib/nodes/NodeHotFields.inc"
#undef NODE_HOT
    return r;
}

// Whether two member pointers name the same field.
template <auto A, auto B>
constexpr bool SameField() {
    if constexpr (std::is_same_v<decltype(A), decltype(B)>)
        return A == B;
    else
        return false;
}

// Whether two records hold the same in every field but the core fields and Skip.
template <auto Skip>
bool RestAlikeBut(const NodeRecord& a, const NodeRecord& b) {
#define NODE_FIELD(type, name)                                                                               \
    if constexpr (!NodeCoreMember<&NodeRecord::name>::Core && !SameField<&NodeRecord::name, Skip>())        \
        if (!(a.name == b.name))                                                                             \
            return false;
#include "gridlib/nodes/NodeFields.inc"
#undef NODE_FIELD
    return true;
}

class NodeRecordRef {
public:
    NodeRecordRef() = default;
    NodeRecordRef(std::nullptr_t) {}
    explicit NodeRecordRef(const NodeCore* node) : node_(node) {}

    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(std::nullptr_t) const { return node_ == nullptr; }
    // The core fields in place.
    const NodeCore* operator->() const { return node_; }
    const NodeCore& Core() const { return *node_; }
    // The whole record, put together.
    NodeRecord operator*() const { return node_->Record(); }
    // Any one field in place.
    template <auto Field>
    const auto& Get() const {
        return node_->template Get<Field>();
    }

private:
    const NodeCore* node_ = nullptr;
};

} // namespace tavorin
