// A pen, brush, font or bitmap selected into a DC for a scope: the object it
// replaced is selected back when the scope ends and, unless it is kept, the
// object is deleted after that. This is the one guard for such selections;
// a class that also owns the DC puts the selection back with Restore() before
// it deletes the DC.
//
//     gdi::SelectedObject pen(dc, CreatePen(PS_SOLID, 1, colour));
//     gdi::SelectedObject hollow(dc, GetStockObject(NULL_BRUSH), gdi::Ownership::Keep);
#pragma once

#include "platform/gdi/Gdi.h"

namespace gdi {

// Whether the scope deletes the object it selected (Delete) or leaves it to
// its owner (Keep: a stock object, one that outlives the scope).
enum class Ownership { Delete, Keep };

class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object, Ownership ownership = Ownership::Delete)
        : dc_(dc), object_(object), ownership_(ownership), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() { Restore(); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

    HGDIOBJ Object() const { return object_; }
    // Selects back what the object replaced and deletes an owned object; the
    // end of the scope then does nothing more.
    void Restore() {
        if (!dc_) {
            return;
        }
        SelectObject(dc_, previous_);
        if (ownership_ == Ownership::Delete) {
            DeleteObject(object_);
        }
        dc_ = HDC{};
    }

private:
    HDC dc_;
    HGDIOBJ object_;
    Ownership ownership_;
    HGDIOBJ previous_;
};

} // namespace gdi
