// Work posted to the UI thread from other threads: run inside that thread's
// message loop, waited for by a loop that has nothing else to wait for, and
// never carried over into a window manager reset since.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/display/Headless.h"
#include "platform/user/CrossThread.h"
#include "platform/user/User.h"
#include "platform/user/WindowManager.h"

namespace {

TEST(CrossThread, AWaitingLoopRunsWorkPostedFromAnotherThreadOnItsOwnThread) {
    display::Headless headless;
    user::UiThreadPost post = user::ThisThreadPost();
    std::vector<std::thread::id> ranOn;
    std::atomic<bool> go{false};
    std::thread worker([post, token = post.Expect(), &ranOn, &go]() mutable {
        while (!go) {
            std::this_thread::yield();
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(post.Post([&ranOn, i] {
                ranOn.push_back(std::this_thread::get_id());
                if (i == 2) {
                    PostQuitMessage(7);
                }
            }));
        }
        token = {};
    });
    go = true;
    // No window, no timer: only the worker's posts can end this loop, which
    // must wait for them rather than report that nothing can ever arrive.
    MSG m;
    while (GetMessageW(&m, HWND{}, 0, 0)) {
        DispatchMessageW(&m);
    }
    worker.join();
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, std::this_thread::get_id()));
    EXPECT_EQ(user::OutsideWorkCount(), 0);
}

TEST(CrossThread, AFilteredLookRunsNoPostedWorkAndAnUnfilteredOneDoes) {
    display::Headless headless;
    user::UiThreadPost post = user::ThisThreadPost();
    int ran = 0;
    std::thread([&] { post.Post([&] { ++ran; }); }).join();
    EXPECT_TRUE(user::WaitForPostedWork(0));
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, HWND{}, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&m, HWND{}, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(user::WindowManager::Instance().HasPending()) << "WaitMessage returns for it";
    headless.Pump();
    EXPECT_EQ(ran, 1);
}

TEST(CrossThread, WorkNeverReachesTheWindowManagerOfALaterSession) {
    int ran = 0;
    user::UiThreadPost old;
    {
        display::Headless first;
        old = user::ThisThreadPost();
        std::thread([&] { old.Post([&] { ++ran; }); }).join();
    }
    display::Headless second;
    EXPECT_FALSE(old.Post([&] { ++ran; })) << "refused once its window manager has gone";
    second.Pump();
    EXPECT_EQ(ran, 0) << "what waited was dropped with it";
    EXPECT_FALSE(user::WaitForPostedWork(0));
}

} // namespace
