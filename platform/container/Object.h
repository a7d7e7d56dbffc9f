// The root of the container's objects, and the small typed interfaces through
// which code reaches members of objects it knows only by their base.
//
// Controls, forms and every class whose members are called by name derive from
// Object. Where the code of another library calls `Move`, `ZOrder`, `hWnd`,
// `Visible` or `Parent` on an object it holds late-bound, it asks for one of
// the interfaces below (HasHwnd, Movable, Showable, HasParent) instead of
// naming the class; the free helpers answer a neutral value for an object
// that does not offer one. Members published by name beyond these live in the
// object's dispatch table (Dispatch.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/user/User.h"

namespace container {

class DispatchTable;

class Object {
public:
    virtual ~Object() = default;
    // The class name, as TypeName gives it ("FlatButton", "frmMessage").
    virtual std::u16string TypeName() const = 0;
    // The members this object publishes by name and dispatch id; null: none.
    virtual const DispatchTable* Members() const { return nullptr; }
};

// An object with a window of its own.
class HasHwnd {
public:
    virtual ~HasHwnd() = default;
    virtual HWND hWnd() const = 0;
};

// An object its container places: `Move` in the container's units (a missing
// argument keeps that value), `ZOrder` 0 to the front, 1 to the back.
class Movable {
public:
    virtual ~Movable() = default;
    virtual void Move(double Left, std::optional<double> Top = std::nullopt,
                      std::optional<double> Width = std::nullopt,
                      std::optional<double> Height = std::nullopt) = 0;
    virtual void ZOrder(int16_t Position = 0) = 0;
};

// An object that can be shown and hidden.
class Showable {
public:
    virtual ~Showable() = default;
    virtual bool Visible() const = 0;
    virtual void SetVisible(bool Value) = 0;
};

// An object placed on a form or another object.
class HasParent {
public:
    virtual ~HasParent() = default;
    virtual Object* Parent() const = 0;
};

// ZOrder positions.
inline constexpr int16_t vbBringToFront = 0, vbSendToBack = 1;

// The late-bound members on any object; each does nothing (or answers a null
// value) for an object that does not offer it.
HWND HwndOf(const Object* object);
bool MoveObject(Object* object, double left, std::optional<double> top = std::nullopt,
                std::optional<double> width = std::nullopt, std::optional<double> height = std::nullopt);
bool ZOrderObject(Object* object, int16_t position = vbBringToFront);
std::optional<bool> VisibleOf(const Object* object);
bool SetVisibleOf(Object* object, bool visible);
Object* ParentOf(const Object* object);

} // namespace container
