// cMouseTrack: tells its owner when the mouse comes to rest over a window
// (MouseHover) and when it leaves that window (MouseLeave), as a client of the
// message map (mdlSubclass.h).
//
// Three methods arm a tracking period: the system's TrackMouseEvent (Method 0),
// the common-controls call _TrackMouseEvent (Method 1, the same function on this
// platform) and an emulation with the mouse capture (Method 2), which sees the
// tracked window's mouse moves and button releases and the activation of its
// parent. Each period ends after one hover or one leave; the owner arms the
// next one with StartMouseTracking. The object keeps only window handles: the
// tracked object's window (container::HwndOf) and, for the capture method, its
// parent's. It detaches when it ends and at WM_DESTROY of the tracked window.
//
//   cMouseTrack mt;
//   mt.MouseHover = [&](int32_t& buttons, int32_t& shift, float& x, float& y) { ... };
//   mt.AttachMouseTracking(&control, -1);
//   mt.StartMouseTracking();
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "flatctls/frame/ISubclass.h"
#include "platform/container/Event.h"
#include "platform/container/Object.h"

namespace quensel {

class cMouseTrack : public ISubclass {
public:
    cMouseTrack() = default;
    ~cMouseTrack() override;

    // The system the automatic choice looks at: platform id (2 for NT), major
    // version, and the common-controls library's version when one answers.
    struct SystemVersion {
        DWORD PlatformId = 0;
        DWORD MajorVersion = 0;
        struct Version {
            DWORD Major = 0;
            DWORD Minor = 0;
        };
        std::optional<Version> CommonControls;
    };
    // 0 on NT from version 4 and on every system from version 5, else 1 with
    // common controls above 4.71, else 2.
    static int32_t ChooseMethod(const SystemVersion& system);
    // This platform: an NT-family system of version 6 with TrackMouseEvent.
    static SystemVersion ThisSystem();

    int32_t Method() const { return method_; }
    // eForceMethod: -1 choose, 1 common controls, 2 capture, other values the
    // system call (Method takes the value as given). Errors of the message map
    // reach the caller. An object without a window attaches to nothing.
    void AttachMouseTracking(const container::Object* objTo, int32_t eForceMethod = -1);
    // Arms one period unless one is armed; without a tracked window it does
    // nothing and Tracking stays False.
    void StartMouseTracking();
    // Tracking is left as it is.
    void DetachMouseTracking();
    bool Tracking() const { return tracking_; }
    HWND TrackedWindow() const { return tracked_; }

    // Buttons 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl; client pixels.
    container::Event<int32_t&, int32_t&, float&, float&> MouseHover;
    container::Event<> MouseLeave;

    // The window's own procedure has handled each watched message first.
    EMsgResponse MsgResponse() const override { return emrPreprocess; }
    void SetMsgResponse(EMsgResponse) override {}
    LRESULT WindowProc(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) override;

    std::u16string TypeName() const override { return u"cMouseTrack"; }

private:
    void ReleaseOwnCapture() const;
    void MouseMessage(UINT iMsg, LPARAM lParam);

    int32_t method_ = 0;
    bool useCommonControls_ = false;
    bool useCapture_ = false;
    bool tracking_ = false;
    HWND tracked_;
    HWND parent_;
};

} // namespace quensel
