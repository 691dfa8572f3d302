// Message queues, dispatch, SDL event translation and close signals.
#include "platform/win32/Win32InternalLocal.h"
#include "platform/dinput/DirectInputFeed.h"

#include "platform/win32/PlatformAllocScope.h"

#include <SDL2/SDL.h>

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace win32 {
namespace {

// Turns SDL events and close signals into window messages and runs the window procedures that
// receive them. PeekMessageA calls Pump, which handles a pending signal, restore requests and SDL
// events, and then takes the first matching message from the calling thread's queue; GetMessageA
// repeats that until one arrives. Keyboard, text and most mouse input is posted to the queue of
// the window's thread, while window events call the procedure directly through SendMessageA. The
// signal handler only sets flags and wakes the watchdog, which ends the process unless
// PlatformCloseTakenUp is called within the limit.
volatile sig_atomic_t s_closeSignal = 0;     // taken by the next Pump
volatile sig_atomic_t s_closeRequested = 0;  // stays set: the run is ending
PlatformEventHook s_eventHook = nullptr;

// The close watchdog (PlatformStartCloseWatchdog): the first close signal
// wakes it; a second one ends the process at once.
std::atomic<bool> s_watchdogArmed{false};
// Never cleared once set, so the watchdog's countdown is called off for good.
std::atomic<bool> s_closeTakenUp{false};
// Initialised by PlatformStartCloseWatchdog; the handler may touch it only once s_watchdogArmed is
// set.
sem_t s_closeSignalled;

[[noreturn]] void EndForClose(const char* why) {
    // write(2) and _exit(2) only: this may run in a signal handler.
    static const char kPrefix[] = "close request: ";
    [[maybe_unused]] ssize_t n = write(2, kPrefix, sizeof kPrefix - 1);
    n = write(2, why, strlen(why));
    n = write(2, "\n", 1);
    // _exit runs no destructors or atexit handlers and flushes no stdio buffers, which is what
    // makes it usable from a signal handler.
    _exit(0);
}

void OnCloseSignal(int) {
    // Tested before the flag is set below, so the first signal never ends the process here. SIGINT
    // followed by SIGTERM counts as two. Without the watchdog, repeated signals only set the flags
    // again.
    if (s_closeRequested && s_watchdogArmed.load(std::memory_order_relaxed))
        EndForClose("a second signal ends the run at once");
    s_closeSignal = 1;
    s_closeRequested = 1;
    if (s_watchdogArmed.load(std::memory_order_relaxed)) sem_post(&s_closeSignalled);
}

void WatchClose(DWORD limitMs) {
    // sem_wait can fail when a signal interrupts it, so it is retried until a post is really
    // taken.
    while (sem_wait(&s_closeSignalled) != 0) {
    }
    // The limit runs from the moment the thread wakes, not from when the watchdog was started; the
    // steady clock keeps changes of the system time out of it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!s_closeTakenUp.load()) {
        if (std::chrono::steady_clock::now() >= end) EndForClose("not taken up in time, the run ends here");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// A queued message stamped with the current tick count.
MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = GetTickCount();
    return m;
}

bool Matches(const MSG& m, HWND filter, UINT lo, UINT hi) {
    // WM_QUIT is posted with a null window, so without this exception a loop that filters by
    // window would never see it.
    if (m.message != WM_QUIT && filter && m.hwnd != filter) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

// Goes to the queue of the thread that created the window, which need not be the thread
// translating the event.
void Post(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    PlatformAllocScope scope;
    PostTo(*w->queue, MakeMessage(ToHandle(w), message, wParam, lParam));
}

// Runs the window procedure before returning, so it may destroy the window. Callers may still
// write to w afterwards because Window records are never freed.
LRESULT Deliver(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(ToHandle(w), message, wParam, lParam);
}

WPARAM MouseKeyState() {
    WPARAM k = 0;
    Uint32 b = SDL_GetMouseState(nullptr, nullptr);
    if (b & SDL_BUTTON_LMASK) k |= MK_LBUTTON;
    if (b & SDL_BUTTON_RMASK) k |= MK_RBUTTON;
    if (b & SDL_BUTTON_MMASK) k |= MK_MBUTTON;
    if (b & SDL_BUTTON_X1MASK) k |= MK_XBUTTON1;
    if (b & SDL_BUTTON_X2MASK) k |= MK_XBUTTON2;
    SDL_Keymod mod = SDL_GetModState();
    if (mod & KMOD_SHIFT) k |= MK_SHIFT;
    if (mod & KMOD_CTRL) k |= MK_CONTROL;
    return k;
}

void TranslateWindowEvent(const SDL_WindowEvent& e) {
    Window* w = FindBySdlId(e.windowID);
    if (!w) return;
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            SetFocusWindow(w);
            Deliver(w, WM_ACTIVATEAPP, 1, 0);
            Deliver(w, WM_ACTIVATE, WA_ACTIVE, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Focus is cleared only if this window still has it, so a late loss event does not
            // undo a focus already given to another window.
            if (GetFocus() == ToHandle(w)) SetFocusWindow(nullptr);
            Deliver(w, WM_ACTIVATE, WA_INACTIVE, 0);
            Deliver(w, WM_ACTIVATEAPP, 0, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            Deliver(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            // Set whether or not the procedure passed the command on to DefWindowProcA, so the
            // record follows what SDL did to the window; WM_SIZE below depends on these flags.
            w->minimized = true;
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            Deliver(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            w->maximized = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            Deliver(w, WM_SYSCOMMAND, SC_RESTORE, 0);
            w->minimized = w->maximized = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Deliver(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Stored before WM_SIZE is delivered, so the record already holds the new size while
            // the procedure runs.
            w->clientW = e.data1;
            w->clientH = e.data2;
            Deliver(w, WM_SIZE, w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(e.data1, e.data2));
            break;
        case SDL_WINDOWEVENT_SHOWN: w->visible = true; break;
        case SDL_WINDOWEVENT_HIDDEN: w->visible = false; break;
        default: break;
    }
}

void TranslateKey(const SDL_KeyboardEvent& e) {
    // An event without a window ID goes to the first top-level window; an ID that matches no
    // window drops the event.
    Window* w = e.windowID ? FindBySdlId(e.windowID) : FirstTopLevelWindow();
    if (!w) return;
    WPARAM vk = VirtualKeyOfScancode(e.keysym.scancode);
    if (!vk) return;
    bool down = e.type == SDL_KEYDOWN;
    // The second test covers the Alt key itself, whose release may arrive with the modifier
    // already cleared.
    bool alt = (e.keysym.mod & KMOD_ALT) != 0 || vk == VK_MENU;
    // F10 is a system key even without Alt, but then bit 29 of lParam stays clear.
    bool sys = alt || vk == VK_F10;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    uint32_t lp = 1u | ((static_cast<uint32_t>(e.keysym.scancode) & 0xFFu) << 16);
    if (alt) lp |= 1u << 29;
    // Bit 30 says the key was already down, which holds for auto-repeats and for every release;
    // bit 31 marks the release.
    if (!down || e.repeat) lp |= 1u << 30;
    if (!down) lp |= 1u << 31;
    // The cast through int32_t extends bit 31 as a sign, so a release gives a negative lParam even
    // where LPARAM is 64 bits wide.
    Post(w, msg, vk, static_cast<LPARAM>(static_cast<int32_t>(lp)));
}

void TranslateText(const SDL_TextInputEvent& e) {
    Window* w = e.windowID ? FindBySdlId(e.windowID) : FirstTopLevelWindow();
    if (!w) return;
    // UTF-8 to UTF-16 code units, one WM_CHAR each; malformed bytes are skipped.
    const unsigned char* s = reinterpret_cast<const unsigned char*>(e.text);
    const unsigned char* end = s + SDL_strlen(e.text);
    while (s < end) {
        uint32_t cp;
        int extra;
        if (*s < 0x80) { cp = *s; extra = 0; }
        else if ((*s & 0xE0) == 0xC0) { cp = *s & 0x1F; extra = 1; }
        else if ((*s & 0xF0) == 0xE0) { cp = *s & 0x0F; extra = 2; }
        else if ((*s & 0xF8) == 0xF0) { cp = *s & 0x07; extra = 3; }
        else { ++s; continue; }
        // A sequence cut off by the end of the text ends the loop, so the continuation bytes read
        // below always exist.
        if (end - s <= extra) break;
        bool ok = true;
        for (int i = 1; i <= extra; ++i) {
            if ((s[i] & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (s[i] & 0x3F);
        }
        // After a bad sequence only the lead byte is skipped, so the byte that broke it is looked
        // at again: C3 41 still yields 'A'.
        s += ok ? extra + 1 : 1;
        if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) continue;
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 becomes 0xF600, whose upper bits
            // give 0xD83D and lower ten bits 0xDE00.
            cp -= 0x10000;
            Post(w, WM_CHAR, 0xD800 + (cp >> 10), 1);
            Post(w, WM_CHAR, 0xDC00 + (cp & 0x3FF), 1);
        } else {
            Post(w, WM_CHAR, cp, 1);
        }
    }
}

void TranslateMouse(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            Window* w = FindBySdlId(e.motion.windowID);
            if (!w) break;
            // Sent rather than posted, so the procedure can set the cursor before it gets the
            // queued move.
            Deliver(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(ToHandle(w)), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
            Post(w, WM_MOUSEMOVE, MouseKeyState(), MAKELPARAM(e.motion.x, e.motion.y));
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            Window* w = FindBySdlId(e.button.windowID);
            if (!w) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Only classes that ask for double clicks get them, and only the second click counts;
            // a third one is a plain press again.
            bool dbl = down && e.button.clicks == 2 && (w->classStyle & CS_DBLCLKS);
            UINT msg;
            WPARAM extra = 0;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT: msg = dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
                case SDL_BUTTON_RIGHT: msg = dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
                case SDL_BUTTON_MIDDLE: msg = dbl ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
                case SDL_BUTTON_X1:
                case SDL_BUTTON_X2:
                    msg = dbl ? WM_XBUTTONDBLCLK : down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
                    // Both X buttons share one message, so the high word of wParam names the
                    // button and the low word keeps the key state.
                    extra = MAKEWPARAM(0, e.button.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2);
                    break;
                // Other buttons have no message; leaving here keeps msg from being used unset.
                default: return;
            }
            Post(w, msg, MouseKeyState() | extra, MAKELPARAM(e.button.x, e.button.y));
            break;
        }
        case SDL_MOUSEWHEEL: {
            Window* w = FindBySdlId(e.wheel.windowID);
            if (!w || e.wheel.y == 0) break;
            int x = 0, y = 0;
            // Wheel messages carry screen coordinates, unlike the button and move messages, which
            // use the window's own.
            SDL_GetGlobalMouseState(&x, &y);
            // One notch towards the user is -1 * 120, stored as 0xFF88 in the high word; the cast
            // to short keeps it to 16 bits.
            Post(w, WM_MOUSEWHEEL, MouseKeyState() | MAKEWPARAM(0, static_cast<short>(e.wheel.y * WHEEL_DELTA)),
                 MAKELPARAM(x, y));
            break;
        }
        default: break;
    }
}

void TranslateEvent(const SDL_Event& e) {
    // The feed and then the hook see each event before translation, including those that produce
    // no message or belong to no known window.
    dinput::FeedInputEvent(e);
    if (s_eventHook) s_eventHook(&e);
    switch (e.type) {
        case SDL_WINDOWEVENT: TranslateWindowEvent(e.window); break;
        case SDL_QUIT:
            // Takes the same route as the window's close button, so the procedure can refuse; with
            // no window the event is dropped.
            if (Window* w = FirstTopLevelWindow()) Deliver(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: TranslateKey(e.key); break;
        case SDL_TEXTINPUT: TranslateText(e.text); break;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL: TranslateMouse(e); break;
        default: break;
    }
}

// Everything that turns into messages before the queue is read.
void Pump() {
    if (s_closeSignal) {
        // Cleared before acting, so a signal that arrives from here on is kept for the next Pump.
        s_closeSignal = 0;
        // kCloseSignalLParam lets the procedure tell this WM_CLOSE from one caused by the user.
        // With no window left, the calling thread's loop is told to quit instead.
        if (Window* w = FirstTopLevelWindow())
            Post(w, WM_CLOSE, 0, kCloseSignalLParam);
        else
            PostQuitMessage(0);
    }
    ServiceRestoreRequests();
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) TranslateEvent(e);
    }
}

bool TakeMessage(MSG* msg, HWND filter, UINT lo, UINT hi, bool remove) {
    std::shared_ptr<MessageQueue> q = ThisThreadQueue();
    std::lock_guard<std::mutex> guard(q->lock);
    for (auto it = q->messages.begin(); it != q->messages.end(); ++it) {
        if (!Matches(*it, filter, lo, hi)) continue;
        *msg = *it;
        // Erasing invalidates the iterator, so the function returns straight after; without remove
        // the message stays for the next call.
        if (remove) q->messages.erase(it);
        return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<MessageQueue> ThisThreadQueue() {
    PlatformAllocScope scope;
    // One queue per thread, made on first use. Windows hold shared ownership of it, so posting to
    // them stays valid after their thread has ended.
    thread_local std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
    return queue;
}

void PostTo(MessageQueue& queue, const MSG& msg) {
    std::lock_guard<std::mutex> guard(queue.lock);
    queue.messages.push_back(msg);
}

}  // namespace win32

using namespace win32;

void PlatformSetEventHook(PlatformEventHook hook) { s_eventHook = hook; }

void PlatformInstallCloseSignals() {
    // Checked every time, so a handler replaced by someone else is put back.
    struct sigaction cur {};
    // SA_SIGINFO is checked first because sa_handler and sa_sigaction may share storage, so the
    // handler field means something only without that flag.
    if (sigaction(SIGTERM, nullptr, &cur) == 0 && !(cur.sa_flags & SA_SIGINFO) && cur.sa_handler == OnCloseSignal &&
        sigaction(SIGINT, nullptr, &cur) == 0 && !(cur.sa_flags & SA_SIGINFO) && cur.sa_handler == OnCloseSignal)
        return;
    struct sigaction sa {};
    sa.sa_handler = OnCloseSignal;
    sigemptyset(&sa.sa_mask);
    // Lets many interrupted system calls resume instead of failing with EINTR in unrelated code.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

bool PlatformCloseRequested() { return s_closeRequested != 0; }

void PlatformStartCloseWatchdog(DWORD limitMs) {
    // Only the first call counts; later calls keep the original limit.
    if (s_watchdogArmed.load()) return;
    if (sem_init(&s_closeSignalled, 0, 0) != 0) return;
    {
        PlatformAllocScope scope;
        std::thread(WatchClose, limitMs).detach();
    }
    // Armed only once the semaphore exists, because the handler posts to it as soon as this is
    // set. A signal landing between this line and the check below may post twice, which does no
    // harm since WatchClose waits only once.
    s_watchdogArmed = true;
    // A signal that came before the watch began counts from now.
    if (s_closeRequested) sem_post(&s_closeSignalled);
}

void PlatformCloseTakenUp() { s_closeTakenUp = true; }

// With SIGPIPE ignored, writing to a closed pipe or socket fails with EPIPE instead of ending the
// process.
void PlatformIgnoreBrokenPipe() {
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGPIPE, &sa, nullptr);
}

bool PlatformSleepUnlessClosing(DWORD milliseconds) {
    // In slices, so a close request wakes the sleeper even when its signal
    // was taken by another thread.
    constexpr DWORD kSliceMs = 10;
    while (milliseconds > 0 && !s_closeRequested) {
        // The last slice is shortened so the total is not exceeded: 25 ms is slept as 10, 10 and
        // 5.
        const DWORD slice = milliseconds < kSliceMs ? milliseconds : kSliceMs;
        Sleep(slice);
        milliseconds -= slice;
    }
    return s_closeRequested == 0;
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (!msg) return FALSE;
    PlatformInstallCloseSignals();
    // Runs on every call, even if the filter then matches nothing, so window procedures may be
    // called from inside a peek.
    Pump();
    return TakeMessage(msg, hwnd, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    while (!PeekMessageA(msg, hwnd, filterMin, filterMax, PM_REMOVE)) {
        // The null argument leaves the event in SDL's queue for the next Pump. The wait is short
        // because messages posted by other threads do not wake SDL.
        if (SDL_WasInit(SDL_INIT_EVENTS))
            SDL_WaitEventTimeout(nullptr, 5);
        else
            Sleep(5);
    }
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

// Only reports whether this is a key message; WM_CHAR comes from SDL text input in TranslateText,
// so skipping this call loses no text.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    return (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN || msg->message == WM_KEYUP ||
            msg->message == WM_SYSKEYUP)
               ? TRUE
               : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    // Thread messages, posted with a null window, have no procedure and are dropped; the loop must
    // handle them itself.
    if (!msg || !msg->hwnd) return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Calls the procedure directly on the calling thread, whichever thread made the window. Dead or
// remote handles, the desktop and windows without a procedure give 0.
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(hwnd);
    if (!w || w->desktop || !w->proc) return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    PlatformAllocScope scope;
    const MSG m = MakeMessage(hwnd, message, wParam, lParam);
    if (!hwnd) {
        // A null window addresses the calling thread's own queue; otherwise the message goes to
        // the thread that created the window.
        PostTo(*ThisThreadQueue(), m);
        return TRUE;
    }
    Window* w = FromHandle(hwnd);
    if (!w || w->desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    PostTo(*w->queue, m);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    PlatformAllocScope scope;
    // Widening through intptr_t keeps the sign, so an exit code of -1 can be read back from
    // wParam.
    PostTo(*ThisThreadQueue(), MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(static_cast<intptr_t>(exitCode)), 0));
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = FromHandle(hwnd);
    if (!w) return 0;
    switch (msg) {
        case WM_SYSCOMMAND:
            // Windows reserves the low four bits of a system command for itself, so they are
            // masked off before comparing.
            switch (wParam & 0xFFF0) {
                case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
                case SC_MINIMIZE: MinimizeWindow(w); break;
                case SC_RESTORE: RestoreWindow(w, false); break;
                case SC_MAXIMIZE: MaximizeWindow(w); break;
                default: break;
            }
            return 0;
        case WM_SYSKEYDOWN:
            // Bit 29 is the Alt flag set by TranslateKey. The command is posted, so the close runs
            // from the message loop and not inside this key message.
            if (wParam == VK_F4 && (lParam & (1 << 29))) PostMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            return 0;
        // The default answer to a close is to destroy the window; a procedure that wants to keep
        // it must handle WM_CLOSE itself.
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_ERASEBKGND: return 1;
        default: return 0;
    }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}
