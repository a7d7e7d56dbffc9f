/*
 * Reaches window, placement, visibility and parent of an object known only by its base, by asking
 * at run time for the matching interface. A null object fails the dynamic_cast just like one
 * without the interface, so both get the same neutral answer.
 */
#include "platform/container/Object.h"

namespace container {

HWND HwndOf(const Object* object) {
    const auto* h = dynamic_cast<const HasHwnd*>(object);
    return h ? h->hWnd() : HWND{};
}

bool MoveObject(Object* object, double left, std::optional<double> top, std::optional<double> width,
                std::optional<double> height) {
    auto* m = dynamic_cast<Movable*>(object);
    if (!m) {
        return false;
    }
    // Missing arguments are passed on still empty, so the object itself keeps those values.
    m->Move(left, top, width, height);
    return true;
}

bool ZOrderObject(Object* object, int16_t position) {
    auto* m = dynamic_cast<Movable*>(object);
    if (!m) {
        return false;
    }
    m->ZOrder(position);
    return true;
}

// An empty result means the object has no such property, which differs from false, a hidden
// object.
std::optional<bool> VisibleOf(const Object* object) {
    const auto* s = dynamic_cast<const Showable*>(object);
    if (!s) {
        return std::nullopt;
    }
    return s->Visible();
}

bool SetVisibleOf(Object* object, bool visible) {
    auto* s = dynamic_cast<Showable*>(object);
    if (!s) {
        return false;
    }
    s->SetVisible(visible);
    return true;
}

Object* ParentOf(const Object* object) {
    const auto* p = dynamic_cast<const HasParent*>(object);
    return p ? p->Parent() : nullptr;
}

} // namespace container
