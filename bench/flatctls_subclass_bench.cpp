// The message map's cost: WM_MOUSEMOVE sent to a window with two post-mode
// clients of the message map (both clients run, then the window's own
// procedure) against the same message sent to a window of the same class
// that is not subclassed. 10,000 messages a side per iteration.
#include <benchmark/benchmark.h>

#include "Pair.h"
#include "flatctls/frame/mdlSubclass.h"
#include "platform/display/Headless.h"
#include "platform/user/User.h"

namespace {

constexpr int kMessages = 10000;

LRESULT OwnProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MOUSEMOVE) {
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class Client : public quensel::ISubclass {
public:
    Client() { SetMsgResponse(quensel::emrPostProcess); }
    LRESULT WindowProc(HWND, UINT, WPARAM, LPARAM lParam) override {
        seen_ += lParam;
        return 0;
    }

private:
    LPARAM seen_ = 0;
};

HWND MakeWindow() {
    WNDCLASSEXW cls;
    cls.lpfnWndProc = OwnProc;
    cls.lpszClassName = u"SubclassBench";
    RegisterClassExW(&cls);
    return CreateWindowExW(0, u"SubclassBench", u"", WS_POPUP, 0, 0, 100, 100, HWND{}, HMENU{}, HINSTANCE{},
                           nullptr);
}

void Send(HWND hwnd) {
    for (int i = 0; i < kMessages; ++i) {
        benchmark::DoNotOptimize(SendMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(i & 63, 7)));
    }
}

void BM_MouseMoveTwoClientsPair(benchmark::State& state) {
    display::Headless headless;
    HWND mapped = MakeWindow();
    HWND plain = MakeWindow();
    Client a, b;
    quensel::mdlSubclass::AttachMessageClient(a, mapped, WM_MOUSEMOVE);
    quensel::mdlSubclass::AttachMessageClient(b, mapped, WM_MOUSEMOVE);
    benchpair::RunPair(state, [&] { Send(mapped); }, [&] { Send(plain); });
    quensel::mdlSubclass::DetachMessageClient(a, mapped, WM_MOUSEMOVE);
    quensel::mdlSubclass::DetachMessageClient(b, mapped, WM_MOUSEMOVE);
    DestroyWindow(mapped);
    DestroyWindow(plain);
}
BENCHMARK(BM_MouseMoveTwoClientsPair)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
