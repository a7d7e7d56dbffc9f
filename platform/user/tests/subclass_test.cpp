/*
 * Checks the order in which subclass links see a message, and how they leave a window. Links and
 * procedures append one letter each to a shared trace when WM_USER arrives, so the resulting
 * string spells out the path from the newest link down to the window's own handler. The shared run
 * step clears that trace, installs the final handler and sends the message synchronously, so a
 * test must attach its links first and can read the result at once. Links made by plain calls and
 * links owned by objects are both covered.
 */
#include <gtest/gtest.h>

#include "platform/user/tests/Recorder.h"

using namespace usertest;

namespace {

std::string& Trace() {
    static std::string trace;
    return trace;
}

// The id picks the letter, so id 0 adds "A" and id 1 adds "B". The message is passed on in either
// case, or older links and the window procedure would not run.
LRESULT TaggedLink(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR) {
    if (m == WM_USER) {
        Trace() += static_cast<char>('A' + id);
    }
    return DefSubclassProc(h, m, w, l);
}

class Subclassing : public Fixture {
protected:
    std::string Run(HWND h) {
        Trace().clear();
        Handlers()[h] = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_USER) {
                Trace() += "w";
            }
            return std::nullopt;
        };
        SendMessageW(h, WM_USER, 0, 0);
        return Trace();
    }
};

struct RemovalCase {
    const char* name;
    bool firstOut; // the older link leaves first
};

class SubclassRemoval : public Subclassing, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(SubclassRemoval, TwoLinksComeOffInEitherOrderWithoutCuttingTheOther) {
    HWND h = Top(0, 0, 10, 10);
    ASSERT_TRUE(SetWindowSubclass(h, TaggedLink, 0, 0));
    ASSERT_TRUE(SetWindowSubclass(h, TaggedLink, 1, 0));
    EXPECT_EQ(Run(h), "BAw") << "the newest link runs first";
    // When the older link goes first, id 0 is removed, stays is 1 and the trace must be "Bw"; in
    // the other order it must be "Aw".
    UINT_PTR firstGone = GetParam().firstOut ? 0 : 1;
    UINT_PTR stays = 1 - firstGone;
    ASSERT_TRUE(RemoveWindowSubclass(h, TaggedLink, firstGone));
    EXPECT_EQ(Run(h), std::string(1, static_cast<char>('A' + stays)) + "w");
    EXPECT_FALSE(RemoveWindowSubclass(h, TaggedLink, firstGone));
    ASSERT_TRUE(RemoveWindowSubclass(h, TaggedLink, stays));
    EXPECT_EQ(Run(h), "w");
}

INSTANTIATE_TEST_SUITE_P(Orders, SubclassRemoval,
                         ::testing::Values(RemovalCase{"OlderFirst", true}, RemovalCase{"NewerFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Subclassing, ObjectLinksAndProcedureReplacementShareOneWindow) {
    HWND h = Top(0, 0, 10, 10);
    auto oldProc = ProcFromParam(GetWindowLongPtrW(h, GWLP_WNDPROC));
    // A lambda without captures is needed to convert to a procedure pointer, so the replaced
    // procedure is kept in a static. It must be set before the replacement is installed, because
    // the lambda calls through it.
    static WNDPROC saved;
    saved = oldProc;
    // Plain replacement: the new procedure calls the one it replaced.
    SetWindowLongPtrW(h, GWLP_WNDPROC, ProcParam([](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                          if (m == WM_USER) {
                              Trace() += "r";
                          }
                          return CallWindowProcW(saved, w, m, wp, lp);
                      }));
    {
        user::Subclass first(h, [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER) {
                Trace() += "1";
            }
            return DefSubclassProc(w, m, wp, lp);
        });
        user::Subclass second(h, [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER) {
                Trace() += "2";
                return 9; // consumed here
            }
            return DefSubclassProc(w, m, wp, lp);
        });
        // The second link returns without calling DefSubclassProc, so the first link, the
        // replacement and the handler stay silent.
        EXPECT_EQ(Run(h), "2");
        second.Reset();
        EXPECT_FALSE(second.Attached());
        EXPECT_EQ(Run(h), "1rw");
    }
    EXPECT_EQ(Run(h), "rw") << "links leave when their objects end";
}

LRESULT SelfRemovingLink(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR id, DWORD_PTR) {
    if (m == WM_USER) {
        Trace() += "x";
        // The link unhooks itself before passing the message on, so DefSubclassProc must still
        // find the next older link after the current one has gone.
        RemoveWindowSubclass(h, SelfRemovingLink, id);
    }
    return DefSubclassProc(h, m, w, l);
}

TEST_F(Subclassing, ALinkThatRemovesItselfWhileRunningStillPassesTheMessageOn) {
    HWND h = Top(0, 0, 10, 10);
    SetWindowSubclass(h, TaggedLink, 0, 0);
    SetWindowSubclass(h, SelfRemovingLink, 7, 0);
    EXPECT_EQ(Run(h), "xAw");
    EXPECT_FALSE(GetWindowSubclass(h, SelfRemovingLink, 7, nullptr));
    EXPECT_EQ(Run(h), "Aw");
}

TEST_F(Subclassing, TheChainIsDroppedAtDestroyAndLateRemovalsDoNothing) {
    HWND h = Top(0, 0, 10, 10);
    int calls = 0;
    static int* counter;
    counter = &calls;
    user::Subclass link(h, [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        ++*counter;
        return DefSubclassProc(w, m, wp, lp);
    });
    SetWindowSubclass(h, TaggedLink, 3, 0);
    DestroyWindow(h);
    EXPECT_FALSE(link.Attached());
    HWND reused = Top(0, 0, 10, 10);
    // The new window shares the low 32 bits of the old handle, so a late removal that matched on
    // those bits alone would hit the wrong window.
    ASSERT_EQ(reused.value & 0xFFFFFFFFu, h.value & 0xFFFFFFFFu);
    // Read only after the destroy, since messages sent during creation or teardown may already
    // have raised the count.
    int before = calls;
    EXPECT_FALSE(RemoveWindowSubclass(h, TaggedLink, 3));
    link.Reset();
    EXPECT_EQ(Run(reused), "w") << "nothing of the old chain reaches the new window";
    EXPECT_EQ(calls, before);
}

} // namespace
