/*
 * Gives the value methods of Rect a C-style calling form: pointers are checked, the arithmetic is
 * left to Rect, and the outcome is a BOOL. A null pointer gives FALSE and writes nothing, except
 * in IsRectEmpty, where a missing rectangle counts as empty. Results are complete before they are
 * stored, so a destination may also be one of the sources.
 */
#include "platform/gdi/Geometry.h"

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r)
        return FALSE;
    *r = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* r) {
    if (!r)
        return FALSE;
    *r = {};
    return TRUE;
}

BOOL CopyRect(RECT* dst, RECT const* src) {
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(RECT const* r) {
    return !r || r->IsEmpty() ? TRUE : FALSE;
}

BOOL EqualRect(RECT const* a, RECT const* b) {
    return a && b && *a == *b ? TRUE : FALSE;
}

BOOL PtInRect(RECT const* r, POINT p) {
    return r && r->Contains(p) ? TRUE : FALSE;
}

BOOL IntersectRect(RECT* dst, RECT const* a, RECT const* b) {
    if (!dst || !a || !b)
        return FALSE;
    *dst = a->Intersect(*b);
    return dst->IsEmpty() ? FALSE : TRUE;
}

BOOL UnionRect(RECT* dst, RECT const* a, RECT const* b) {
    if (!dst || !a || !b)
        return FALSE;
    *dst = a->Union(*b);
    return dst->IsEmpty() ? FALSE : TRUE;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r)
        return FALSE;
    *r = r->Offset(dx, dy);
    return TRUE;
}

BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r)
        return FALSE;
    *r = r->Inflate(dx, dy);
    return TRUE;
}

BOOL SubtractRect(RECT* dst, RECT const* a, RECT const* b) {
    if (!dst || !a || !b)
        return FALSE;
    // Only a remainder that is itself one rectangle is cut: a = (0,0,10,10) minus b = (0,0,10,4)
    // moves top to 4 and gives (0,4,10,10), while b = (0,3,10,6) would leave two strips, so a
    // stays whole.
    RECT r = *a;
    RECT i = a->Intersect(*b);
    if (!i.IsEmpty()) {
        bool fullWidth = i.left == a->left && i.right == a->right;
        bool fullHeight = i.top == a->top && i.bottom == a->bottom;
        if (fullWidth && fullHeight) {
            r = {};
        } else if (fullWidth && i.top == a->top) {
            r.top = i.bottom;
        } else if (fullWidth && i.bottom == a->bottom) {
            r.bottom = i.top;
        } else if (fullHeight && i.left == a->left) {
            r.left = i.right;
        } else if (fullHeight && i.right == a->right) {
            r.right = i.left;
        }
    }
    *dst = r;
    return r.IsEmpty() ? FALSE : TRUE;
}
