/*
 * Delivers dragged data to the windows that accept it. Each target sits in a named window slot,
 * where it is looked up by handle. DoDragDrop takes the mouse capture and pumps messages itself,
 * turning pointer moves into DragEnter, DragOver and DragLeave on the target found under the
 * pointer, and a button release into Drop. Files dropped from the desktop go through
 * DropFilesOnTarget, which plays the same sequence in a single call. A target that was entered
 * gets either Drop or DragLeave at the end.
 */
#include "platform/user/DragDrop.h"

#include "platform/user/Internal.h"

namespace user {

namespace {

constexpr const char* kTargetSlot = "user.dropTarget";

// Returns a shared copy, so a target stays alive during a call even if its window revokes it
// meanwhile. A slot holding another type gives null, as this form of any_cast does not throw.
std::shared_ptr<DropTarget> TargetOf(HWND h) {
    const std::any* slot = GetWindowSlot(h, kTargetSlot);
    if (!slot) {
        return nullptr;
    }
    auto* p = std::any_cast<std::shared_ptr<DropTarget>>(slot);
    return p ? *p : nullptr;
}

// The window under the point that takes drops, walking up through parents.
HWND DropWindowAt(POINT p, std::shared_ptr<DropTarget>& target) {
    State& s = S();
    // The nearest window with a target wins. The walk ends without one at the desktop, at a window
    // that is no longer live or after a window that is not a child.
    for (HWND h = HitTestPoint(p); h && h != s.desktop;) {
        if ((target = TargetOf(h)) != nullptr) {
            return h;
        }
        Window* w = s.FindLive(h);
        h = w && w->IsChild() ? w->parent : HWND{};
    }
    target = nullptr;
    return HWND{};
}

} // namespace

const std::vector<uint8_t>* DragData::Block(UINT format) const {
    auto found = formats.find(format);
    // A promised format is rendered at the first request. `render` is expected to put the block
    // into `formats`, hence the second lookup; if it did not, the result is null.
    if (found == formats.end() && promised.count(format) && render) {
        render(format);
        found = formats.find(format);
    }
    return found == formats.end() ? nullptr : &found->second;
}

bool HasDropTarget(HWND hwnd) {
    return TargetOf(hwnd) != nullptr;
}

bool DropFilesOnTarget(HWND hwnd, HDROP drop) {
    std::shared_ptr<DropTarget> target = TargetOf(hwnd);
    GlobalBlock* block = S().globals.Get(drop.value);
    if (!target || !block) {
        return false;
    }
    DragData data;
    // The bytes are copied, because the block behind `drop` is freed before the target sees the
    // data.
    data.formats[CF_HDROP] = block->bytes;
    // The header holds the point in the window's client coordinates; the
    // desktop gives no buttons or keys with its drop.
    POINT at = S().cursor;
    if (DragQueryPoint(drop, &at)) {
        ClientToScreen(hwnd, &at);
    }
    // Freed only once a target is known: after a false return the caller still owns `drop`.
    // DragQueryPoint above has to read it first.
    GlobalFree(drop);
    const DWORD allowed = DROPEFFECT_COPY;
    if (target->DragEnter(data, 0, at, allowed) & allowed) {
        target->Drop(data, 0, at, allowed);
    } else {
        target->DragLeave();
    }
    return true;
}

bool RegisterDragDrop(HWND hwnd, std::shared_ptr<DropTarget> target) {
    // One target per window; a second is refused until the first is revoked.
    if (!target || TargetOf(hwnd)) {
        return false;
    }
    return SetWindowSlot(hwnd, kTargetSlot, std::move(target));
}

bool RevokeDragDrop(HWND hwnd) {
    return RemoveWindowSlot(hwnd, kTargetSlot);
}

HRESULT DoDragDrop(const DragData& data, DropSource& source, DWORD allowed, DWORD* effectOut) {
    State& s = S();
    // The drag needs a window to hold the capture: the one that has it, else the one under the
    // pointer, else the active one.
    HWND owner = GetCapture();
    if (!owner) {
        owner = HitTestPoint(s.cursor);
        if (!owner || owner == s.desktop) {
            owner = GetActiveWindow();
        }
    }
    if (!owner) {
        return E_INVALIDARG;
    }
    SetCapture(owner);
    HWND current;
    std::shared_ptr<DropTarget> target;
    DWORD effect = DROPEFFECT_NONE;
    auto keys = [] { return static_cast<DWORD>(MouseKeyFlags()); };
    auto update = [&](POINT p) {
        std::shared_ptr<DropTarget> under;
        HWND h = DropWindowAt(p, under);
        // Comparing the targets too catches one that was replaced while the pointer stayed on the
        // same window.
        if (!(h == current) || under != target) {
            if (target) {
                target->DragLeave();
            }
            current = h;
            target = under;
            // The mask keeps a target from picking an effect that the source did not allow.
            effect = target ? target->DragEnter(data, keys(), p, allowed) & allowed : DROPEFFECT_NONE;
        } else if (target) {
            effect = target->DragOver(keys(), p, allowed) & allowed;
        }
        source.GiveFeedback(effect);
    };
    // Where the pointer was at the message that started the drag.
    POINT last = s.last.message ? s.last.pt : s.cursor;
    update(last);
    HRESULT result = DRAGDROP_S_CANCEL;
    for (;;) {
        // Asked before every message. A refusal ends the loop with the result still at cancel, and
        // the target gets its DragLeave below.
        if (!source.QueryContinue(false, keys())) {
            break;
        }
        // Tested only with no input waiting, so a queued release is handled below with its own
        // position. Bit 0x80 means that the button is down.
        if (s.input.empty() && !(s.asyncKeys[VK_LBUTTON] & 0x80) && !(s.asyncKeys[VK_RBUTTON] & 0x80)) {
            // The button went up before the loop saw it.
            if (target && effect != DROPEFFECT_NONE) {
                effect = target->Drop(data, keys(), last, allowed) & allowed;
                result = DRAGDROP_S_DROP;
                // Null marks the drop as done, so the cleanup after the loop sends no DragLeave.
                target = nullptr;
            }
            break;
        }
        MSG m;
        if (!GetMessageW(&m, HWND{}, 0, 0)) {
            // The quit message was taken from the queue here, so it is posted again for the outer
            // loop.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            last = m.pt;
            update(m.pt);
        } else if (m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP || m.message == WM_NCLBUTTONUP) {
            last = m.pt;
            if (target && effect != DROPEFFECT_NONE) {
                effect = target->Drop(data, keys(), m.pt, allowed) & allowed;
                result = DRAGDROP_S_DROP;
                target = nullptr;
            }
            break;
        } else if (m.message == WM_KEYDOWN && m.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
            if (!source.QueryContinue(true, keys())) {
                break;
            }
        } else if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
            update(last); // Ctrl and Shift change the effect
        } else if (!(m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)) {
            // Other messages still reach their windows, so painting goes on during the drag; the
            // remaining mouse messages are swallowed.
            TranslateMessage(&m);
            DispatchMessageW(&m);
        }
    }
    if (target) {
        target->DragLeave();
        effect = DROPEFFECT_NONE;
    }
    // A handler may have moved the capture elsewhere, and then it is not ours to release.
    if (GetCapture() == owner) {
        ReleaseCapture();
    }
    if (effectOut) {
        *effectOut = result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
    }
    return result;
}

} // namespace user
