/*
 * Pushes SDL events and posts Win32 messages, then checks what reaches the window procedure and
 * what lands in the message queue. The fixture owns one window, and peeking for messages is what
 * moves SDL's events across. Messages sent straight to the procedure show up in Log(), those that
 * wait in the queue are collected by Posted(), and a test has to look in the right one. The signal
 * tests run in forked children, because signal handlers and the closing state belong to the whole
 * process; the child reports through a pipe when it is ready and through its exit code how it
 * went.
 */
#include "Win32TestSupport.h"
#include "platform/win32/ErrorBox.h"

#include <SDL2/SDL.h>

#include <cstring>

using namespace win32test;

namespace {

class Win32MessagesTest : public RuntimeDirTest {
protected:
    void SetUp() override {
        RuntimeDirTest::SetUp();
        // The double-click style is needed by the mouse button test; without it a window gets
        // plain button messages.
        EnsureClass("SkTestMessages", CS_DBLCLKS);
        hwnd_ = CreateWindowExA(0, "SkTestMessages", "m", WS_CAPTION | WS_THICKFRAME, 0, 0, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        // Events are addressed by SDL window id, so the tests need the SDL window behind the
        // handle.
        sdl_ = PlatformGetSDLWindow(hwnd_);
        ASSERT_NE(sdl_, nullptr) << SDL_GetError();
        Drain();
        // Cleared after draining, because peeking can itself call the procedure and add entries.
        Log().clear();
    }
    void TearDown() override {
        // Several tests end with the window already destroyed.
        if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
        // Takes out what the destruction and the test left queued, so the next test starts with an
        // empty queue.
        Drain();
        RuntimeDirTest::TearDown();
    }
    // Peeking also translates pending SDL events, so this both delivers them and discards the
    // messages they post.
    void Drain() {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The window id ties the event to hwnd_. SDL_PushEvent returns 1 when the event was queued, 0
    // when a filter dropped it and a negative value on error, hence the comparison with 1.
    void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(sdl_);
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Collects without dispatching, so anything found in Log() afterwards was sent to the
    // procedure directly and did not come from the queue.
    std::vector<MSG> Posted() {
        std::vector<MSG> out;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) out.push_back(m);
        return out;
    }
    // Gives the position of the first match in order of arrival, or -1, so two results can be
    // compared to prove which message came first.
    int IndexOf(UINT message, WPARAM wParam) {
        for (size_t i = 0; i < Log().size(); ++i)
            if (Log()[i].message == message && Log()[i].wParam == wParam) return static_cast<int>(i);
        return -1;
    }

    HWND hwnd_ = nullptr;
    SDL_Window* sdl_ = nullptr;
};

TEST_F(Win32MessagesTest, WindowEventsReachTheProcedureDuringPeek) {
    struct Case {
        Uint8 event;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, WM_ACTIVATEAPP, 0},
        {SDL_WINDOWEVENT_FOCUS_GAINED, WM_ACTIVATEAPP, 1},
        {SDL_WINDOWEVENT_MINIMIZED, WM_SYSCOMMAND, SC_MINIMIZE},
        {SDL_WINDOWEVENT_RESTORED, WM_SYSCOMMAND, SC_RESTORE},
        {SDL_WINDOWEVENT_MAXIMIZED, WM_SYSCOMMAND, SC_MAXIMIZE},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so a match can only come from the event just pushed.
        Log().clear();
        PushWindowEvent(c.event);
        MSG m;
        // Even a peek that removes nothing has to deliver the event; the messages are looked for
        // in the log, not in m.
        PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
        EXPECT_TRUE(Saw(c.message, c.wParam)) << "SDL window event " << int(c.event);
        for (const Received& r : Log()) EXPECT_EQ(r.hwnd, hwnd_);
    }
    EXPECT_TRUE(IsWindow(hwnd_));
}

TEST_F(Win32MessagesTest, CloseButtonSendsCloseCommandThenCloseThenDestroys) {
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    // Called for its pumping alone; the three messages are expected in the log.
    Posted();
    int sc = IndexOf(WM_SYSCOMMAND, SC_CLOSE);
    int close = IndexOf(WM_CLOSE, 0);
    int destroy = IndexOf(WM_DESTROY, 0);
    ASSERT_GE(sc, 0);
    // A missing message has index -1 and fails these strict comparisons too, so they check
    // presence and order at once.
    ASSERT_GT(close, sc);
    ASSERT_GT(destroy, close);
    EXPECT_FALSE(IsWindow(hwnd_));
}

TEST_F(Win32MessagesTest, SdlQuitClosesTheFirstTopLevelWindow) {
    SDL_Event e{};
    // This event carries no window id, so the layer has to pick the window itself.
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    Posted();
    EXPECT_GE(IndexOf(WM_SYSCOMMAND, SC_CLOSE), 0);
    EXPECT_GE(IndexOf(WM_CLOSE, 0), 0);
}

TEST_F(Win32MessagesTest, KeysBecomeVirtualKeyMessages) {
    struct Case {
        SDL_Scancode scancode;
        WPARAM vk;
    };
    // The left shift key arrives as the general VK_SHIFT in messages, while the keyboard state
    // read in the next test tells it apart as VK_LSHIFT.
    const Case cases[] = {
        {SDL_SCANCODE_A, 'A'},          {SDL_SCANCODE_Z, 'Z'},         {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_9, '9'},          {SDL_SCANCODE_ESCAPE, VK_ESCAPE}, {SDL_SCANCODE_RETURN, VK_RETURN},
        {SDL_SCANCODE_F1, VK_F1},       {SDL_SCANCODE_F12, VK_F12},    {SDL_SCANCODE_LEFT, VK_LEFT},
        {SDL_SCANCODE_KP_0, VK_NUMPAD0}, {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9}, {SDL_SCANCODE_GRAVE, VK_OEM_3},
        {SDL_SCANCODE_LSHIFT, VK_SHIFT},
    };
    for (const Case& c : cases) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = SDL_GetWindowID(sdl_);
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = c.scancode;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
        std::vector<MSG> got = Posted();
        // Exactly one message for each event: a character message made from the key press would
        // break the count, as text has its own SDL event.
        ASSERT_EQ(got.size(), 2u) << "scancode " << c.scancode;
        EXPECT_EQ(got[0].message, WM_KEYDOWN);
        EXPECT_EQ(got[0].wParam, c.vk) << "scancode " << c.scancode;
        EXPECT_EQ(got[0].lParam & 0xFFFF, 1);          // repeat count
        EXPECT_EQ(got[1].message, WM_KEYUP);
        EXPECT_EQ(got[1].wParam, c.vk);
        // Bit 31 of lParam is set for a release.
        EXPECT_NE(got[1].lParam & (LPARAM(1) << 31), 0);   // transition state
        EXPECT_EQ(got[0].hwnd, hwnd_);
        EXPECT_TRUE(TranslateMessage(&got[0]));
    }
}

TEST_F(Win32MessagesTest, KeyboardStateFollowsRepeatsReleasesAndFocusLoss) {
    // Drains after every event, so the keyboard state has caught up before the next check.
    auto push = [&](Uint32 type, SDL_Scancode sc) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(sdl_);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        // The repeated downs are not marked as repeats, so the state must cope with several downs
        // that look like new presses.
        e.key.repeat = 0;
        e.key.keysym.scancode = sc;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        Drain();
    };
    auto down = [](int vk) {
        BYTE state[256];
        EXPECT_TRUE(GetKeyboardState(state));
        // The high bit of a key's byte means that it is down; GetKeyState reports the same in bit
        // 0x8000.
        return (state[vk] & 0x80) != 0;
    };
    // Auto-repeat sends several downs for one up: one up releases the key.
    push(SDL_KEYDOWN, SDL_SCANCODE_A);
    push(SDL_KEYDOWN, SDL_SCANCODE_A);
    push(SDL_KEYDOWN, SDL_SCANCODE_A);
    push(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
    EXPECT_TRUE(down('A'));
    EXPECT_TRUE(down(VK_LSHIFT));
    push(SDL_KEYUP, SDL_SCANCODE_A);
    EXPECT_FALSE(down('A'));
    EXPECT_TRUE(down(VK_LSHIFT));
    push(SDL_KEYUP, SDL_SCANCODE_LSHIFT);
    EXPECT_FALSE(down(VK_LSHIFT));
    // A stray up of a key never down leaves the next down seen.
    push(SDL_KEYUP, SDL_SCANCODE_B);
    // With a counter the stray up would leave -1, and this press would only bring it back to 0, so
    // the key would look released.
    push(SDL_KEYDOWN, SDL_SCANCODE_B);
    EXPECT_TRUE(down('B'));
    // Losing the focus releases every key; keys pressed after it count again.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Drain();
    // B never got its own release; the loss of focus alone cleared it.
    EXPECT_FALSE(down('B'));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Drain();
    push(SDL_KEYDOWN, SDL_SCANCODE_C);
    EXPECT_TRUE(down('C'));
    EXPECT_NE(GetKeyState('C') & 0x8000, 0);
    push(SDL_KEYUP, SDL_SCANCODE_C);
    EXPECT_EQ(GetKeyState('C') & 0x8000, 0);
}

TEST_F(Win32MessagesTest, TextBecomesUtf16Characters) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(sdl_);
    strcpy(e.text.text, "a\xC3\xA9\xF0\x9F\x98\x80\xFF");   // a, e-acute, an astral code point, a stray byte
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::vector<MSG> got = Posted();
    std::vector<WPARAM> chars;
    for (const MSG& m : got)
        if (m.message == WM_CHAR) chars.push_back(m.wParam);
    // The astral code point U+1F600 needs two messages: 0x1F600 - 0x10000 = 0xF600, whose upper
    // ten bits give 0xD83D and lower ten 0xDE00. The stray byte 0xFF yields no message at all.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 0xE9, 0xD83D, 0xDE00}));
}

// Kept at file level because the hook is a plain function that is handed nothing but the event.
int s_hooked = 0;
void CountEvents(const SDL_Event*) { ++s_hooked; }

TEST_F(Win32MessagesTest, MouseMotionSetsCursorAndHookSeesEvents) {
    s_hooked = 0;
    PlatformSetEventHook(CountEvents);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(sdl_);
    e.motion.x = -5;
    e.motion.y = 70;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::vector<MSG> got = Posted();
    // Removed before the checks, since a failed ASSERT returns early and would leave the hook in
    // place for later tests.
    PlatformSetEventHook(nullptr);
    EXPECT_GE(s_hooked, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, WM_MOUSEMOVE);
    // The coordinate is packed into 16 bits as 0xFFFB and has to be widened with its sign, or it
    // would read as 65531.
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), -5);   // signed coordinates
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 70);
    int cursor = IndexOf(WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd_));
    ASSERT_GE(cursor, 0);
    // The low word says which part of the window was hit, the high word which mouse message caused
    // the question.
    EXPECT_EQ(LOWORD(Log()[cursor].lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(Log()[cursor].lParam), WM_MOUSEMOVE);
}

TEST_F(Win32MessagesTest, MouseButtonsAndDoubleClicks) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(sdl_);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 2;
    e.button.x = 12;
    e.button.y = 34;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    // The event is reused with its window and position; one click makes this an ordinary press,
    // unlike the double click before it.
    e.button.button = SDL_BUTTON_X2;
    e.button.clicks = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::vector<MSG> got = Posted();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, WM_LBUTTONDBLCLK);   // the class has CS_DBLCLKS
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 12);
    EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 34);
    EXPECT_EQ(got[1].message, WM_XBUTTONDOWN);
    // Both extra buttons share one message, and the high word of wParam tells them apart.
    EXPECT_EQ(HIWORD(got[1].wParam), XBUTTON2);
}

TEST_F(Win32MessagesTest, SendMessageCallsTheProcedureAtOnce) {
    EXPECT_EQ(SendMessageA(hwnd_, WM_ERASEBKGND, 0, 0), 1);   // DefWindowProcA's answer
    // Logged by the time the call returns, without any pumping in between.
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].message, WM_ERASEBKGND);
    MSG m;
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));   // nothing queued
    // A null window is answered with 0 and reaches nobody; hwnd_ survives the close message.
    EXPECT_EQ(SendMessageA(nullptr, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(hwnd_));
}

TEST_F(Win32MessagesTest, PostedMessagesKeepOrderAndFiltersSelect) {
    ASSERT_TRUE(PostMessageA(hwnd_, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 2, 2, 0));   // thread message
    ASSERT_TRUE(PostMessageA(hwnd_, WM_USER + 3, 3, 0));
    MSG m;
    // The range filter reaches past two older messages, and as nothing is removed, the same
    // message turns up again below in its proper place.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
    EXPECT_EQ(m.wParam, 3u);
    ASSERT_TRUE(PeekMessageA(&m, hwnd_, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 1u);
    ASSERT_TRUE(PeekMessageA(&m, hwnd_, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);   // the thread message is not the window's
    // A null window as filter takes any message, so the thread message skipped twice is still
    // there.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.wParam, 2u);
    EXPECT_EQ(m.hwnd, nullptr);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // A null handle would mean a thread message, as above, so an arbitrary non-null address is
    // used to get the refusal.
    EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(&m), WM_USER, 0, 0));   // not a window
}

TEST_F(Win32MessagesTest, QuitMessageEndsGetMessage) {
    PostMessageA(hwnd_, WM_USER, 5, 0);
    PostQuitMessage(7);
    MSG m;
    EXPECT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
    // Taking the message out only hands it to the caller; it is the dispatch that runs the
    // procedure and fills the log.
    EXPECT_EQ(DispatchMessageA(&m), 0);
    EXPECT_TRUE(Saw(WM_USER, 5));
    // False marks the quit message, which still fills m and carries the exit code 7 in wParam.
    EXPECT_FALSE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 7u);
}

TEST_F(Win32MessagesTest, SystemCommandDefaults) {
    EXPECT_EQ(DefWindowProcA(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0), 0);
    EXPECT_TRUE(IsIconic(hwnd_));
    EXPECT_EQ(DefWindowProcA(hwnd_, WM_SYSCOMMAND, SC_RESTORE, 0), 0);
    EXPECT_FALSE(IsIconic(hwnd_));
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    EXPECT_EQ(DefWindowProcA(hwnd_, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    // None of the three commands so far sent anything on to the procedure; the close command below
    // is the one that does.
    EXPECT_TRUE(Log().empty());
    DefWindowProcA(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(Saw(WM_CLOSE, 0));
    EXPECT_FALSE(IsWindow(hwnd_));
}

// A close signal: WM_CLOSE for the first top-level window, WM_QUIT without one.
TEST_F(Win32MessagesTest, TerminationSignalBecomesCloseOrQuit) {
    for (bool withWindow : {true, false}) {
        Pipe ready;
        // The exit code names the outcome: 42 for a close addressed to the child's window, 43 for
        // a quit, 10 if no window could be made, 11 for a close to some other window, 12 if
        // nothing came within 60 seconds.
        pid_t child = Fork([&]() -> int {
            PlatformSetHeadless(true);
            HWND w = nullptr;
            if (withWindow) {
                w = CreateWindowExA(0, "SkTestMessages", "sig", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
                if (!w) return 10;
            }
            PlatformInstallCloseSignals();
            // Reported only once the handlers are in place. An earlier SIGTERM would kill the
            // child by default, and it would have no exit code to check.
            ready.Send();
            // Until the parent's SIGTERM arrives (a loaded machine may take long).
            for (const DWORD start = GetTickCount(); GetTickCount() - start < 60000;) {
                MSG m;
                while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                    if (m.message == WM_CLOSE) return m.hwnd == w ? 42 : 11;
                    if (m.message == WM_QUIT) return 43;
                }
                Sleep(5);
            }
            return 12;
        });
        ASSERT_GT(child, 0);
        ASSERT_EQ(ready.Receive(), 'x');
        kill(child, SIGTERM);
        int status = Wait(child);
        // False if the signal itself ended the child, which means that it was not turned into a
        // message.
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), withWindow ? 42 : 43);
    }
}

TEST_F(Win32MessagesTest, ACloseSignalEndsTheWaitForAnErrorBox) {
    Pipe ready;
    pid_t child = Fork([&]() -> int {
        alarm(30);   // a box that kept the run waiting fails the test, not the suite
        PlatformInstallCloseSignals();
        // A box nobody closes.
        PlatformSetErrorBoxFunction([](const char*, const char*) {
            // pause returns after each handled signal, so the loop keeps the box open even when
            // SIGTERM arrives. The call that shows the box therefore has to return without waiting
            // for this function.
            for (;;) pause();
            return true;
        });
        // Sent before the box opens, because the next call does not return until the signal comes.
        ready.Send();
        return PlatformShowErrorBox("FATAL", "no such file") ? 20 : 42;
    });
    ASSERT_GT(child, 0);
    ASSERT_EQ(ready.Receive(), 'x');
    // Gives the child time to get from its report into the wait for the box, which is the state
    // under test.
    usleep(50000);
    kill(child, SIGTERM);
    const int status = Wait(child);
    ASSERT_TRUE(WIFEXITED(status)) << "the box kept the run from ending: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 42);

    // Once the run is closing no box is shown at all.
    child = Fork([&]() -> int {
        alarm(30);
        PlatformInstallCloseSignals();
        // raise returns after the handler has run, so the closing is already known when the box is
        // asked for.
        raise(SIGTERM);
        // Reaching the box function at all ends the child with 21, which the check for 43 rejects.
        PlatformSetErrorBoxFunction([](const char*, const char*) -> bool { _exit(21); });
        return PlatformShowErrorBox("FATAL", "x") ? 20 : 43;
    });
    ASSERT_GT(child, 0);
    const int second = Wait(child);
    ASSERT_TRUE(WIFEXITED(second)) << second;
    EXPECT_EQ(WEXITSTATUS(second), 43);
}

}  // namespace
