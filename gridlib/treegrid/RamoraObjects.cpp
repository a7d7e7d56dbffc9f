/*
 * Packs node stores into Variants and takes them out again. A null store travels as Nothing and
 * comes back as null, while an object of another kind ends in ThrowTypeMismatch.
 */
#include "gridlib/treegrid/RamoraObjects.h"

#include "platform/base/ErrorInfo.h"

namespace tavorin {

void ThrowTypeMismatch() {
    throw base::ErrorInfo(13, u"Type mismatch", u"Ramora");
}

// A wrapper made from a raw pointer has no owner and does not keep the store alive; the overload
// below shares ownership.
container::Variant NodesObject::Of(SuperNodes* store) {
    if (!store)
        return container::Variant(std::shared_ptr<container::Object>());
    return container::Variant(std::shared_ptr<container::Object>(std::make_shared<NodesObject>(*store)));
}

container::Variant NodesObject::Of(std::shared_ptr<SuperNodes> store) {
    if (!store)
        return container::Variant(std::shared_ptr<container::Object>());
    return container::Variant(
        std::shared_ptr<container::Object>(std::make_shared<NodesObject>(std::move(store))));
}

SuperNodes* NodesObject::From(const container::Variant& v) {
    std::shared_ptr<container::Object> o = v.ToObject();
    if (!o)
        return nullptr;
    if (auto* n = dynamic_cast<NodesObject*>(o.get()))
        return n->Get();
    // This call does not return, so no value is needed after it.
    ThrowTypeMismatch();
}

std::shared_ptr<SuperNodes> NodesObject::SharedFrom(const container::Variant& v) {
    std::shared_ptr<container::Object> o = v.ToObject();
    if (!o)
        return nullptr;
    auto* n = dynamic_cast<NodesObject*>(o.get());
    // A store named by an event is held weakly: it cannot be handed on as a shared one.
    if (!n || !n->Shared())
        ThrowTypeMismatch();
    return n->Shared();
}

} // namespace tavorin
