// In-process drag and drop: the loop behind the container's OLE drag events.
//
// A window that takes drops registers a DropTarget (kept with the window and
// dropped with it). DoDragDrop runs a modal loop with the mouse captured: the
// target under the pointer hears DragEnter, DragOver and DragLeave, the source
// is asked whether to go on and shown the effect; releasing the button drops,
// Escape cancels. Files dropped from the desktop come as WM_DROPFILES; on a
// window with a drop target, its default procedure hands them to the target
// as a drag of CF_HDROP data that enters and drops at once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/user/User.h"

namespace user {

inline constexpr DWORD DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4;
inline constexpr HRESULT DRAGDROP_S_DROP = 0x00040100, DRAGDROP_S_CANCEL = 0x00040101;

// What is dragged: data blocks by clipboard format, and formats the source
// offers without their data, which `render` fills in when a target asks.
struct DragData {
    std::map<UINT, std::vector<uint8_t>> formats;
    std::set<UINT> promised;
    std::function<void(UINT)> render;

    // The block of a format, rendered first when it is only promised; null
    // when the drag does not carry it.
    const std::vector<uint8_t>* Block(UINT format) const;
};

class DropTarget {
public:
    virtual ~DropTarget() = default;
    // Each answers the effect it would take, out of `allowed`; `keys` are MK_* flags.
    virtual DWORD DragEnter(const DragData& data, DWORD keys, POINT screen, DWORD allowed) = 0;
    virtual DWORD DragOver(DWORD keys, POINT screen, DWORD allowed) = 0;
    virtual void DragLeave() = 0;
    virtual DWORD Drop(const DragData& data, DWORD keys, POINT screen, DWORD allowed) = 0;
};

class DropSource {
public:
    virtual ~DropSource() = default;
    // False ends the drag as cancelled (Escape does so by default).
    virtual bool QueryContinue(bool escapePressed, DWORD /*keys*/) { return !escapePressed; }
    virtual void GiveFeedback(DWORD /*effect*/) {}
};

bool RegisterDragDrop(HWND hwnd, std::shared_ptr<DropTarget> target);
bool RevokeDragDrop(HWND hwnd);
// DRAGDROP_S_DROP with the effect the target took, or DRAGDROP_S_CANCEL.
HRESULT DoDragDrop(const DragData& data, DropSource& source, DWORD allowed, DWORD* effect);
// The desktop's file drop (a WM_DROPFILES block) on a window with a drop
// target: DragEnter and, when the target takes it, Drop with the block as
// CF_HDROP data; the block is freed. False when the window has no target.
bool DropFilesOnTarget(HWND hwnd, HDROP drop);
// A CF_HDROP block (DROPFILES, wide names) of these files at client point `pt`,
// and the names of such a block (empty when it holds none).
std::vector<uint8_t> DropFilesBlock(const std::vector<std::u16string>& files, POINT pt);
std::vector<std::u16string> DropFileNames(const std::vector<uint8_t>& block);

} // namespace user
