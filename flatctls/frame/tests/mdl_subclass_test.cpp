// The message map on headless windows: the call order of one and two clients
// in each response mode, the refused attachments leaving the window as it was,
// the window's own procedure coming back, and clients that detach inside
// their own call.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flatctls/frame/mdlSubclass.h"
#include "flatctls/frame/tests/WindowServicesSupport.h"
#include "platform/base/ErrorInfo.h"

namespace quensel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Attaches logging clients to a window's messages through mdlSubclass, sends a message and
// compares the order of calls, the result and the properties left on the window. Clients and the
// window's own procedure write to one shared log, which Send empties before each message. The
// window itself answers 1001 to kMsg and 1002 to kOther, so a result tells whether the window or a
// client had the last word. Bookkeeping takes a snapshot of the properties, which lets a test show
// that a refused or undone attachment changed nothing.
constexpr UINT kMsg = WM_USER + 1; // 1025
constexpr UINT kOther = WM_USER + 2;

std::string Num(uint64_t v) {
    return std::to_string(v);
}

// The bookkeeping properties of message kMsg (and kOther) on a window.
std::map<std::string, uint64_t> Bookkeeping(HWND h) {
    // The names are built from the decimal handle. For handle 66 they are "66", "C66" for the
    // count over all messages, "66#1025C" for the count of one message and "66#1025#1" onwards for
    // its clients, oldest first. Three indexes are enough because no test here attaches more than
    // three clients to a message.
    std::map<std::string, uint64_t> out;
    std::string hs = Num(h.value);
    std::vector<std::string> names = {hs, "C" + hs};
    for (UINT m : {kMsg, kOther}) {
        std::string p = hs + "#" + Num(m);
        names.push_back(p + "C");
        for (int i = 1; i <= 3; ++i) {
            names.push_back(p + "#" + Num(i));
        }
    }
    for (const std::string& n : names) {
        // GetPropA gives zero for a property that does not exist, so missing ones stay out of the
        // map and an empty map means that nothing is left on the window.
        if (uint64_t v = GetPropA(h, n.c_str()).value) {
            out[n] = v;
        }
    }
    return out;
}

class MessageMap : public ServiceWindows {
protected:
    void SetUp() override {
        ServiceWindows::SetUp();
        wnd = TopWindow(10, 10, 100, 80);
        headless.Pump();
        // Creating and showing the window may already have logged messages; they are dropped so
        // that a test starts with an empty log.
        WindowLog().clear();
    }
    void TearDown() override {
        // Both settings belong to the module and not to the window, so they would carry over into
        // the next test if one ended early.
        mdlSubclass::SetWindowProcessQuery(nullptr);
        mdlSubclass::FailPropertyWrite(0);
    }
    LRESULT Send(UINT msg) {
        WindowLog().clear();
        // SendMessageW returns only after the message has been handled, so the log is complete
        // when the result comes back.
        return SendMessageW(wnd, msg, 0, 0);
    }
    HWND wnd;
};

// oldest is the response of the client attached first; calls is the whole expected log, in order.
struct OrderCase {
    const char* name;
    int clients;
    EMsgResponse oldest;
    std::vector<std::string> calls;
    LRESULT result;
};

// MessageMap already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring that base in a second time.
class CallOrder : public MessageMap, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CallOrder, NewestFirstAndTheOldestDecidesTheWindowsTurn) {
    const OrderCase& c = GetParam();
    LoggingClient a("A", c.oldest, 7);
    // The newer client's own response never counts.
    LoggingClient b("B", emrConsume, 8);
    mdlSubclass::AttachMessageClient(a, wnd, kMsg);
    if (c.clients == 2) {
        mdlSubclass::AttachMessageClient(b, wnd, kMsg);
    }
    EXPECT_EQ(Send(kMsg), c.result);
    EXPECT_THAT(WindowLog(), ElementsAreArray(c.calls));
    EXPECT_EQ(mdlSubclass::CurrentMessage(), kMsg);
    // A message without clients passes straight through.
    EXPECT_EQ(Send(kOther), 1002);
    EXPECT_THAT(WindowLog(), ElementsAre("wnd 1026"));
    mdlSubclass::DetachMessageClient(a, wnd, kMsg);
    // With one client b was never attached, and detaching it is allowed and does nothing.
    mdlSubclass::DetachMessageClient(b, wnd, kMsg);
}

// The window is left out for emrConsume, comes after the clients for emrPostProcess, and comes
// just before the oldest client for emrPreprocess. The result is that of the last call: 7 when A
// ends the pass, 1001 when the window does. B's 8 never appears.
INSTANTIATE_TEST_SUITE_P(
    Modes, CallOrder,
    ::testing::Values(OrderCase{"OneConsume", 1, emrConsume, {"A 1025"}, 7},
                      OrderCase{"OnePost", 1, emrPostProcess, {"A 1025", "wnd 1025"}, 1001},
                      OrderCase{"OnePre", 1, emrPreprocess, {"wnd 1025", "A 1025"}, 7},
                      OrderCase{"TwoConsume", 2, emrConsume, {"B 1025", "A 1025"}, 7},
                      OrderCase{"TwoPost", 2, emrPostProcess, {"B 1025", "A 1025", "wnd 1025"}, 1001},
                      OrderCase{"TwoPre", 2, emrPreprocess, {"B 1025", "wnd 1025", "A 1025"}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageMap, TheBookkeepingLivesOnTheWindowAndGoesWithTheLastDetach) {
    // Read before the first attachment, which replaces the procedure, so that the end of the test
    // can check that the same one is back.
    const LONG_PTR ownProc = GetWindowLongPtrW(wnd, GWLP_WNDPROC);
    LoggingClient a("A", emrConsume, 7);
    LoggingClient b("B", emrConsume, 8);
    mdlSubclass::AttachMessageClient(a, wnd, kMsg);
    mdlSubclass::AttachMessageClient(b, wnd, kMsg);
    mdlSubclass::AttachMessageClient(a, wnd, kOther);
    std::string h = Num(wnd.value);
    auto props = Bookkeeping(wnd);
    // The total counts attachments and not clients: A is attached to two messages and B to one,
    // which makes 3.
    EXPECT_EQ(props["C" + h], 3u);
    EXPECT_EQ(props[h + "#1025C"], 2u);
    EXPECT_EQ(props[h + "#1025#1"], reinterpret_cast<uintptr_t>(&a));
    EXPECT_EQ(props[h + "#1025#2"], reinterpret_cast<uintptr_t>(&b));
    EXPECT_EQ(props[h + "#1026#1"], reinterpret_cast<uintptr_t>(&a));
    EXPECT_NE(props[h], 0u);

    // The older client leaves: the newer one moves down to index 1.
    mdlSubclass::DetachMessageClient(a, wnd, kMsg);
    props = Bookkeeping(wnd);
    EXPECT_EQ(props[h + "#1025C"], 1u);
    EXPECT_EQ(props[h + "#1025#1"], reinterpret_cast<uintptr_t>(&b));
    // Asked with count, because reading a missing key with brackets would insert a zero and upset
    // the comparison of the maps below.
    EXPECT_EQ(props.count(h + "#1025#2"), 0u);
    // Detaching what is not attached changes nothing.
    mdlSubclass::DetachMessageClient(a, wnd, kMsg);
    mdlSubclass::DetachMessageClient(b, wnd, WM_USER + 9);
    EXPECT_EQ(Bookkeeping(wnd), props);

    mdlSubclass::DetachMessageClient(b, wnd, kMsg);
    mdlSubclass::DetachMessageClient(a, wnd, kOther);
    EXPECT_THAT(Bookkeeping(wnd), IsEmpty());
    EXPECT_EQ(GetWindowLongPtrW(wnd, GWLP_WNDPROC), ownProc);
    EXPECT_EQ(Send(kMsg), 1001);
    EXPECT_THAT(WindowLog(), ElementsAre("wnd 1025"));
}

struct RefusalCase {
    const char* name;
    int32_t number;
    std::u16string description;
};

class Refusal : public MessageMap, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, LeavesTheWindowAsItWas) {
    const RefusalCase& c = GetParam();
    LoggingClient a("A", emrPostProcess, 7);
    LoggingClient b("B", emrPostProcess, 8);
    mdlSubclass::AttachMessageClient(a, wnd, kMsg);
    // Each case starts from a valid second attachment, client b on wnd, and changes one thing to
    // make it fail.
    HWND target = wnd;
    ISubclass* client = &b;
    switch (c.number) {
    case mdlSubclass::ErrAlreadyHandled:
        client = &a;
        break;
    case mdlSubclass::ErrInvalidWindow: {
        HWND gone = TopWindow(0, 0, 10, 10);
        DestroyWindow(gone);
        target = gone;
        break;
    }
    case mdlSubclass::ErrExternalWindow:
        // The window really belongs to this process; the replaced query makes it look like one of
        // process 4242.
        mdlSubclass::SetWindowProcessQuery([](HWND) { return DWORD{4242}; });
        break;
    }
    // Taken with A attached, so the refused call must leave A's entries untouched and not merely
    // leave the window empty.
    const auto before = Bookkeeping(wnd);
    try {
        mdlSubclass::AttachMessageClient(*client, target, kMsg);
        ADD_FAILURE() << "no error";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), mdlSubclass::RaisedNumber(c.number));
        EXPECT_EQ(e.Description(), c.description);
        EXPECT_EQ(e.Source(), u"Quensel.WindowProc");
    }
    // The real query is put back before the window is used again. A must then still be called,
    // followed by the window.
    mdlSubclass::SetWindowProcessQuery(nullptr);
    EXPECT_EQ(Bookkeeping(wnd), before);
    EXPECT_EQ(Send(kMsg), 1001);
    EXPECT_THAT(WindowLog(), ElementsAre("A 1025", "wnd 1025"));
    mdlSubclass::DetachMessageClient(a, wnd, kMsg);
}

// The numbers are written out instead of using the constants. If a constant changed, its case in
// the switch would no longer match, b would attach normally and the test would report that no
// error came.
INSTANTIATE_TEST_SUITE_P(
    Errors, Refusal,
    ::testing::Values(RefusalCase{"SameClientTwice", 13082, u"Message already handled by another class"},
                      RefusalCase{"DestroyedWindow", 13083, u"Invalid window"},
                      RefusalCase{"WindowOfAnotherProcess", 13084, u"Can't modify external window"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageMap, ARaisedNumberIsTheObjectErrorBasePlusTheNumber) {
    // 13081 is 0x3319, added to the base 0x80040000. The cast is there because the sum is negative
    // as a signed 32-bit number.
    EXPECT_EQ(static_cast<uint32_t>(mdlSubclass::RaisedNumber(13081)), 0x80043319u);
    EXPECT_EQ(static_cast<uint32_t>(mdlSubclass::RaisedNumber(13084)), 0x8004331Cu);
}

// A failed property write at each step of a first and of a second attachment
// undoes what that attachment wrote.
TEST_F(MessageMap, AFailedPropertyWriteRollsBackEveryStep) {
    const LONG_PTR ownProc = GetWindowLongPtrW(wnd, GWLP_WNDPROC);
    LoggingClient a("A", emrPostProcess, 7);
    LoggingClient b("B", emrPostProcess, 8);
    // A first attachment writes four properties: the one named by the handle, the total, the
    // message's count and the client. With nth = 3 the first two are already written when the
    // failure comes, and both must be gone again.
    for (int nth = 1; nth <= 4; ++nth) {
        SCOPED_TRACE(nth);
        mdlSubclass::FailPropertyWrite(nth);
        try {
            mdlSubclass::AttachMessageClient(a, wnd, kMsg);
            ADD_FAILURE() << "no error";
        } catch (const base::ErrorInfo& e) {
            // This error keeps its plain number and is not raised on the object error base as the
            // refusals are.
            EXPECT_EQ(e.Number(), 5);
        }
        EXPECT_THAT(Bookkeeping(wnd), IsEmpty());
        EXPECT_EQ(GetWindowLongPtrW(wnd, GWLP_WNDPROC), ownProc);
        EXPECT_EQ(Send(kMsg), 1001);
        EXPECT_THAT(WindowLog(), ElementsAre("wnd 1025"));
    }
    // No reset comes before this call, so it relies on the failure set in the loop's last pass
    // having been used up.
    mdlSubclass::AttachMessageClient(a, wnd, kMsg);
    const auto one = Bookkeeping(wnd);
    // The property named by the handle exists by now, which leaves the total, the message's count
    // and the new client to write.
    for (int nth = 1; nth <= 3; ++nth) { // a second client writes three properties
        SCOPED_TRACE(nth);
        mdlSubclass::FailPropertyWrite(nth);
        EXPECT_THROW(mdlSubclass::AttachMessageClient(b, wnd, kMsg), base::ErrorInfo);
        EXPECT_EQ(Bookkeeping(wnd), one);
    }
    mdlSubclass::FailPropertyWrite(0);
    EXPECT_EQ(Send(kMsg), 1001);
    EXPECT_THAT(WindowLog(), ElementsAre("A 1025", "wnd 1025"));
    mdlSubclass::DetachMessageClient(a, wnd, kMsg);
}

TEST_F(MessageMap, AtDestroyTheWindowsOwnProcedureHandlesDestroyUnsubclassed) {
    LoggingClient a("A", emrConsume, 7);
    mdlSubclass::AttachMessageClient(a, wnd, kMsg);
    std::map<std::string, uint64_t> atDestroy;
    bool sawDestroy = false;
    // A second link below the dispatcher sees what the window's procedure gets.
    user::Subclass below(wnd, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        if (m == WM_DESTROY) {
            sawDestroy = true;
            // The properties are copied during the message, because the window no longer exists
            // once DestroyWindow returns.
            atDestroy = Bookkeeping(h);
        }
        return DefSubclassProc(h, m, w, l);
    });
    // The dispatcher must be the newer link to sit above it.
    mdlSubclass::DetachMessageClient(a, wnd, kMsg);
    // Attaching again puts the dispatcher above the link just added. That link then sees
    // WM_DESTROY only after the dispatcher has dealt with it.
    mdlSubclass::AttachMessageClient(a, wnd, kMsg);
    std::string h = Num(wnd.value);
    DestroyWindow(wnd);
    // Without this check a handler that never ran would leave the map empty, and the two counts of
    // zero below would pass for the wrong reason.
    ASSERT_TRUE(sawDestroy);
    EXPECT_EQ(atDestroy.count(h), 0u);
    EXPECT_EQ(atDestroy.count("C" + h), 0u);
    // The clients' entries stay to the end.
    EXPECT_EQ(atDestroy[h + "#1025C"], 1u);
}

// B removes itself while the pass is under way, which moves C down from index 3 to 2. The pass
// must still go on to A exactly once, and A's response still gives the window its turn.
TEST_F(MessageMap, AClientDetachingItselfInItsCallEndsItsPartOnly) {
    LoggingClient a("A", emrPostProcess, 7);
    LoggingClient b("B", emrConsume, 8);
    LoggingClient c("C", emrConsume, 9);
    mdlSubclass::AttachMessageClient(a, wnd, kMsg);
    mdlSubclass::AttachMessageClient(b, wnd, kMsg);
    mdlSubclass::AttachMessageClient(c, wnd, kMsg);
    b.during = [&] { mdlSubclass::DetachMessageClient(b, wnd, kMsg); };
    EXPECT_EQ(Send(kMsg), 1001);
    EXPECT_THAT(WindowLog(), ElementsAre("C 1025", "B 1025", "A 1025", "wnd 1025"));
    EXPECT_EQ(Send(kMsg), 1001);
    EXPECT_THAT(WindowLog(), ElementsAre("C 1025", "A 1025", "wnd 1025"));
    mdlSubclass::DetachMessageClient(a, wnd, kMsg);
    mdlSubclass::DetachMessageClient(c, wnd, kMsg);
}

TEST_F(MessageMap, AClientDetachingAnOlderOneInItsCallSkipsItAndRunsOnce) {
    const LONG_PTR ownProc = GetWindowLongPtrW(wnd, GWLP_WNDPROC);
    LoggingClient a("A", emrPostProcess, 7);
    LoggingClient b("B", emrConsume, 8);
    mdlSubclass::AttachMessageClient(a, wnd, kMsg);
    mdlSubclass::AttachMessageClient(b, wnd, kMsg);
    // B, the newer, removes A and then itself: the window is left mid-pass.
    b.during = [&] {
        mdlSubclass::DetachMessageClient(a, wnd, kMsg);
        mdlSubclass::DetachMessageClient(b, wnd, kMsg);
    };
    // A's emrPostProcess goes with A, so the window gets no turn and B's own 8 is the result. The
    // last detach has already put the window's procedure back while the message was still being
    // handled.
    EXPECT_EQ(Send(kMsg), 8);
    EXPECT_THAT(WindowLog(), ElementsAre("B 1025"));
    EXPECT_THAT(Bookkeeping(wnd), IsEmpty());
    EXPECT_EQ(GetWindowLongPtrW(wnd, GWLP_WNDPROC), ownProc);
    EXPECT_EQ(Send(kMsg), 1001);
    EXPECT_THAT(WindowLog(), ElementsAre("wnd 1025"));
}

TEST_F(MessageMap, AClientThatEndsWithoutDetachingIsNeverCalled) {
    LoggingClient a("A", emrPostProcess, 7);
    auto b = std::make_unique<LoggingClient>("B", emrConsume, 8);
    mdlSubclass::AttachMessageClient(a, wnd, kMsg);
    mdlSubclass::AttachMessageClient(*b, wnd, kMsg);
    // The object is destroyed while still attached. The map refers to clients by address, so
    // calling b now would use freed memory; the pass must skip it and go on to A and the window.
    b.reset();
    EXPECT_EQ(Send(kMsg), 1001);
    EXPECT_THAT(WindowLog(), ElementsAre("A 1025", "wnd 1025"));
    mdlSubclass::DetachMessageClient(a, wnd, kMsg);
}

} // namespace
} // namespace quensel::testing
