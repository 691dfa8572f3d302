// The message loop: pumps window messages and steps the game states each frame; the test crash trigger.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Source/core/GameState.h"
#include "Source/core/ProcessStart.h"

namespace {

bool s_appActive = true;

// Test-only crash trigger: SK_TEST_CRASH=segv or SK_TEST_CRASH=fpe makes the
// first frame fault, so the process tests can check the crash path. It is read
// once, when the message loop starts.
enum class TestCrash { None, Segv, Fpe };

TestCrash ReadTestCrash() {
    const char* value = std::getenv("SK_TEST_CRASH");
    if (value == nullptr) return TestCrash::None;
    if (std::strcmp(value, "segv") == 0) return TestCrash::Segv;
    if (std::strcmp(value, "fpe") == 0) return TestCrash::Fpe;
    return TestCrash::None;
}

void RaiseTestCrash(TestCrash kind) {
    if (kind == TestCrash::Segv) {
        // A store to an unmapped low address (not null, so the sanitizers let it through).
        // The address is read at run time so the compiler sees no fixed bad store.
        volatile uintptr_t address = 64;
        volatile int* p = reinterpret_cast<volatile int*>(address);
        *p = 1;
    } else if (kind == TestCrash::Fpe) {
        _controlfp(0, _EM_ZERODIVIDE);
        volatile float zero = 0.0f;
        volatile float one = 1.0f;
        volatile float r = one / zero;
        (void)r;
    }
}

}  // namespace

void SetAppActive(bool active) { s_appActive = active; }
bool IsAppActive() { return s_appActive; }

void PumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void RunMessageLoop() {
    TestCrash testCrash = ReadTestCrash();
    MSG msg = {};
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    msg.message = 0;
    bool previousActive = true;
    while (msg.message != WM_QUIT) {
        if (s_appActive != previousActive) {
            previousActive = s_appActive;
            OnAppActivate(s_appActive);
        }
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            continue;
        }
        if (!s_appActive) Sleep(10);
        SetCrashActivity("running a game frame");
        if (testCrash != TestCrash::None) {
            SetCrashActivity("running a game frame (test crash requested by SK_TEST_CRASH)");
            RaiseTestCrash(testCrash);
            testCrash = TestCrash::None;
        }
        if (!GameState::Frame() && g_hWnd != nullptr) SendMessageA(g_hWnd, WM_CLOSE, 0, 0);
        if (TakeDeferredSignalClose() && g_hWnd != nullptr) SendMessageA(g_hWnd, WM_CLOSE, 0, kCloseSignalLParam);
    }
    PlatformCloseTakenUp();
}
