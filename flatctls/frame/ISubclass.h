// ISubclass: the interface of the objects that take part in the message-map
// subclassing of a window (mdlSubclass.h).
//
// A client attaches itself to single messages of a window; for each of those
// messages the dispatcher calls its WindowProc. The oldest client of a message
// decides through MsgResponse whether the window's own procedure runs before
// it, after all clients, or not at all. The dispatcher keeps only the client's
// address: a client detaches every attachment before it ends. Clients that end
// while still attached are never called again (the dispatcher knows the live
// clients of its thread), but their entries stay until detached.
//
// The class itself is usable as it stands: it keeps MsgResponse as a plain value
// and its WindowProc answers 0. Real clients override both.
#pragma once

#include <cstdint>
#include <string>

#include "platform/container/Object.h"
#include "platform/user/User.h"

namespace quensel {

enum EMsgResponse : int32_t {
    emrConsume = 0,     // the window's own procedure is not called
    emrPostProcess = 1, // it is called after the clients and its result returned
    emrPreprocess = 2,  // it is called before the oldest client and its result dropped
};

class ISubclass : public container::Object {
public:
    ISubclass();
    ~ISubclass() override;
    ISubclass(const ISubclass&) = delete;
    ISubclass& operator=(const ISubclass&) = delete;

    // How the client responds to the message now being handled.
    virtual EMsgResponse MsgResponse() const { return msgResponse_; }
    virtual void SetMsgResponse(EMsgResponse value) { msgResponse_ = value; }
    // Called for each message that the client has asked for.
    virtual LRESULT WindowProc(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam);

    std::u16string TypeName() const override { return u"ISubclass"; }

    // Whether a client at this address exists on this thread now.
    static bool IsLive(const ISubclass* client);
    // How many clients have ended on this thread so far.
    static uint64_t EndedCount();

private:
    EMsgResponse msgResponse_ = emrConsume;
};

} // namespace quensel
