/*
 * Moves windows into a holder at run time and cuts window regions, working on the real window tree
 * and recording a move in the container's collections only where both controls share a parent.
 */
#include "flatctls/frame/HolderTools.h"

#include <exception>

#include "platform/base/IgnoredFailure.h"
#include "platform/gdi/Gdi.h"

namespace quensel {

void ArrestInto(container::Control& holder, container::ControlContainer* host, container::Object* obj,
                const std::function<void()>& attach) {
    try {
        const HWND child = container::HwndOf(obj);
        const HWND own = holder.hWnd();
        if (!child || !own) {
            return;
        }
        auto* control = dynamic_cast<container::Control*>(obj);
        if (control && host && control->Parent() == holder.Parent()) {
            host->Controls().MoveInside(*control, &holder);
        } else {
            SetParent(child, own);
        }
        // SetParent reports failure without throwing, so the real parent decides whether `attach`
        // and the showing may follow.
        if (GetAncestor(child, GA_PARENT) != own) {
            return;
        }
        attach();
        container::SetVisibleOf(obj, true);
    } catch (const std::exception&) {
        // A step that fails leaves the rest undone.
        base::TraceIgnoredFailure();
    }
}

void SetRoundedRegion(HWND hwnd, SIZE size, bool rounded) {
    if (!hwnd) {
        return;
    }
    // CreateRoundRectRgn leaves out its last row and column, hence the extra pixel.
    HRGN region = rounded ? CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, 2, 2)
                          : CreateRectRgn(0, 0, size.cx, size.cy);
    SetWindowRgn(hwnd, region, TRUE);
}

} // namespace quensel
