// Window classes and windows over SDL2.
#include "platform/win32/Win32InternalLocal.h"

#include "platform/win32/PlatformAllocScope.h"

#include <SDL2/SDL.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace win32 {
namespace {

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    WNDCLASSEXA wc{};
};

// FindClass returns pointers into this vector, and adding or erasing a class can invalidate them.
// Callers therefore hold RegistryLock for as long as they use such a pointer.
std::vector<WindowClass>& Classes() {
    static std::vector<WindowClass> classes;
    return classes;
}

bool s_headless = false;
bool s_videoStarted = false;
bool s_videoFailed = false;
uint32_t s_nextSerial = 1;
// Atoms count up from here. They must stay non-zero and below 0x10000, because FindClass tells an
// atom from a name pointer by that range.
ATOM s_nextAtom = 0xC000;

// The desktop record is not in AllWindows, so loops over the registry do not meet it. FromHandle
// checks for it separately, and calls that would change or destroy a window test the desktop flag
// first.
Window& DesktopRecord() {
    static Window desktop = [] {
        Window d;
        d.desktop = true;
        d.className = "#32769";
        d.visible = true;
        return d;
    }();
    return desktop;
}

// A value from 1 to 0xFFFF is taken as an atom and compared as a number; anything larger is read
// as a string and compared without regard to ASCII case. A null name matches no class. Call with
// RegistryLock held.
WindowClass* FindClass(LPCSTR name) {
    uintptr_t raw = reinterpret_cast<uintptr_t>(name);
    for (WindowClass& c : Classes()) {
        if (raw != 0 && raw < 0x10000 ? c.atom == raw : (name && AsciiEqualNoCase(c.name.c_str(), name)))
            return &c;
    }
    return nullptr;
}

// The result is 800 by 600 unless SDL can report a real size for display 0. SDL gives position and
// size while RECT holds edges, so a 1920 by 1080 display at 100,0 becomes 100,0,2020,1080.
void DesktopBounds(RECT* r) {
    *r = RECT{0, 0, 800, 600};
    if (s_headless || !EnsureVideo())
        return;
    SDL_Rect b;
    if (SDL_GetDisplayBounds(0, &b) == 0 && b.w > 0 && b.h > 0)
        *r = RECT{b.x, b.y, b.x + b.w, b.y + b.h};
}

// A top-level window this process created and is not destroying.
bool IsOwnTopLevel(const Window& w, pid_t self) {
    return w.alive && !w.remote && !w.parent && w.ownerPid == self && !w.destroying;
}

// The flag is kept even when there is no SDL window, so IsWindowVisible also answers for child and
// headless windows.
void ApplyVisible(Window* w, bool show) {
    w->visible = show;
    if (w->sdl) {
        if (show)
            SDL_ShowWindow(w->sdl);
        else
            SDL_HideWindow(w->sdl);
    }
}

}  // namespace

// Folds only ASCII letters, independent of the locale: 'A' (65) plus 32 is 'a' (97). Strings of
// different length differ at the shorter one's terminator, so the zero test is reached only when
// both end together.
bool AsciiEqualNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

// Recursive because functions that hold it call others that take it again, as CreateWindowExA does
// when it checks the parent through FromHandle.
std::recursive_mutex& RegistryLock() {
    static std::recursive_mutex lock;
    return lock;
}

// Each record has its own allocation, so a Window pointer stays valid when the vector grows.
// DestroyWindow marks a record dead and leaves it in place, which keeps pointers already handed
// out from dangling.
std::vector<std::unique_ptr<Window>>& AllWindows() {
    static std::vector<std::unique_ptr<Window>> windows;
    return windows;
}

// Looks the handle up by comparing it with the known records, so a stale or invented value ends in
// null instead of being used as a pointer. Dead windows also give null, and windows of other
// processes are returned only when allowRemote is set. The lock ends with the call and does not
// cover later use of the record.
Window* FromHandle(HWND hwnd, bool allowRemote) {
    if (!hwnd) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    if (hwnd == ToHandle(&DesktopRecord())) return &DesktopRecord();
    for (auto& w : AllWindows()) {
        if (ToHandle(w.get()) != hwnd) continue;
        if (!w->alive) return nullptr;
        if (w->remote) return allowRemote ? w.get() : nullptr;
        // A forked child keeps copies of its parent's records; they are not its windows.
        return w->ownerPid == getpid() ? w.get() : nullptr;
    }
    return nullptr;
}

Window* FirstTopLevelWindow() {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    pid_t self = getpid();
    for (auto& w : AllWindows())
        if (IsOwnTopLevel(*w, self)) return w.get();
    return nullptr;
}

// The owner test matters after a fork, when the child's copied records still carry the parent's
// SDL ids.
Window* FindBySdlId(uint32_t id) {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    pid_t self = getpid();
    for (auto& w : AllWindows())
        if (w->alive && !w->remote && w->sdl && w->sdlId == id && w->ownerPid == self) return w.get();
    return nullptr;
}

bool VideoStarted() { return s_videoStarted; }
// True once EnsureVideo has settled on a driver that needs no display. A driver forced through
// SDL_VIDEODRIVER leaves it false, which lets PlatformWindowsAreOffscreen tell a fallback from a
// deliberate choice.
bool s_videoFellBack = false;

// Starts SDL video on first need and remembers the outcome either way: after a failure, later
// calls return false at once without trying again.
bool EnsureVideo() {
    if (s_videoStarted) return true;
    if (s_videoFailed) return false;
    // Hints must be in place before SDL starts. This one keeps SDL from catching SIGINT and
    // SIGTERM; CreateWindowExA calls PlatformInstallCloseSignals for the program's own handling.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without this, SDL posts a quit event when its last window is closed.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    const char* forced = getenv("SDL_VIDEODRIVER");
    const char* display = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as missing, here and for the forced driver below.
    bool noDisplay = (!display || !*display) && (!wayland || !*wayland);
    if ((!forced || !*forced) && noDisplay) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        s_videoFellBack = true;
    }
    // A driver the user forced is not replaced when it fails; only an automatic choice goes on to
    // the fallback drivers.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        bool retried = false;
        if ((!forced || !*forced)) {
            // No usable display server: fall back to drivers that need none.
            for (const char* driver : {"offscreen", "dummy"}) {
                SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
                if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
                    retried = true;
                    s_videoFellBack = true;
                    break;
                }
            }
        }
        if (!retried) {
            s_videoFailed = true;
            return false;
        }
    }
    s_videoStarted = true;
    return true;
}

// Computes the frame sizes the whole window layer uses to convert between outer and client
// rectangles, so creation, moving and queries agree. The border kinds exclude each other, widest
// first. A thick frame with caption and menu gives 8 at the sides and bottom and 8 + 23 + 20 = 51
// at the top.
void FrameInsets(DWORD style, DWORD exStyle, bool menu, RECT* insets) {
    int side = 0;
    if (style & WS_THICKFRAME)
        side = 8;
    else if (style & WS_DLGFRAME)
        side = 3;
    else if (style & WS_BORDER)
        side = 1;
    if (exStyle & WS_EX_CLIENTEDGE) side += 2;
    int top = side;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so the whole mask must match; a
    // plain border alone has no title bar.
    if ((style & WS_CAPTION) == WS_CAPTION) top += 23;
    if (menu) top += 20;
    *insets = RECT{side, top, side, side};
}

// Leaves the visible flag alone: a minimized window still counts as visible, as in Win32.
void MinimizeWindow(Window* w) {
    w->minimized = true;
    w->maximized = false;
    if (w->sdl) SDL_MinimizeWindow(w->sdl);
}

// Clears both size states and shows the window before restoring it, since a hidden window may be
// restored too. The raise flag separates SW_RESTORE, which brings the window to the front, from
// SW_SHOWNORMAL, which does not.
void RestoreWindow(Window* w, bool raise) {
    w->minimized = false;
    w->maximized = false;
    ApplyVisible(w, true);
    if (w->sdl) {
        SDL_RestoreWindow(w->sdl);
        if (raise) SDL_RaiseWindow(w->sdl);
    }
}

void MaximizeWindow(Window* w) {
    w->minimized = false;
    w->maximized = true;
    ApplyVisible(w, true);
    if (w->sdl) SDL_MaximizeWindow(w->sdl);
}

}  // namespace win32

using namespace win32;

// May start SDL video as a side effect. The offscreen and dummy drivers count as having no OpenGL,
// so CreateWindowExA does not ask them for a GL window.
bool PlatformWindowsHaveOpenGL() {
    if (s_headless || !EnsureVideo()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Returns false in headless mode and when video could not start, since there are then no SDL
// windows at all. The optional output is cleared first, so it is defined on every return path.
bool PlatformWindowsAreOffscreen(bool* fellBack) {
    if (fellBack != nullptr) *fellBack = false;
    if (s_headless || !EnsureVideo()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool offscreen = driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    if (fellBack != nullptr) *fellBack = offscreen && s_videoFellBack;
    return offscreen;
}

// Read at each window creation and display query. Windows that already exist keep their SDL window
// when this changes.
void PlatformSetHeadless(bool headless) { s_headless = headless; }
bool PlatformIsHeadless() { return s_headless; }

// Null for an unknown handle, and also for child and headless windows, which have a record but no
// SDL window.
SDL_Window* PlatformGetSDLWindow(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    return w ? w->sdl : nullptr;
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    PlatformAllocScope scope;
    // The range test comes before the name is read: a value below 0x10000 is an atom and not a
    // pointer, and a new class needs a real, non-empty name.
    if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || reinterpret_cast<uintptr_t>(wc->lpszClassName) < 0x10000 ||
        !*wc->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    if (FindClass(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    WindowClass c;
    c.name = wc->lpszClassName;
    c.atom = s_nextAtom++;
    c.wc = *wc;
    // The stored copy must not keep the caller's string pointers, which may not outlive this call.
    c.wc.lpszClassName = nullptr;   // the name lives in c.name
    c.wc.lpszMenuName = nullptr;
    Classes().push_back(std::move(c));
    return Classes().back().atom;
}

// Widens the older structure and leaves the checks to RegisterClassExA. The zeroed start leaves
// the small icon, which WNDCLASSA lacks, null.
ATOM RegisterClassA(const WNDCLASSA* wc) {
    PlatformAllocScope scope;
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof(ex);
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassExA(&ex);
}

// Refuses while a live window of this process uses the class. Windows of other processes and
// copies inherited through a fork do not count.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    WindowClass* c = FindClass(className);
    if (!c) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return FALSE;
    }
    for (auto& w : AllWindows())
        if (w->alive && !w->remote && w->ownerPid == getpid() && AsciiEqualNoCase(w->className.c_str(), c->name.c_str()))
            return FALSE;   // still in use
    // Turns the pointer back into an index. This holds because the lock has been kept since
    // FindClass and nothing has changed the vector in between.
    Classes().erase(Classes().begin() + (c - Classes().data()));
    return TRUE;
}

// Grows a client rectangle to the outer one, in place. With a thick frame and caption but no menu,
// 0,0,640,480 becomes -8,-31,648,488.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    RECT in;
    FrameInsets(style, exStyle, menu != 0, &in);
    // In 64 bits, held to LONG's range: any rectangle a caller passes grows without overflow.
    auto grown = [](LONG side, LONG by) {
        const int64_t v = static_cast<int64_t>(side) + by;
        return static_cast<LONG>(std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
    };
    rect->left = grown(rect->left, -in.left);
    rect->top = grown(rect->top, -in.top);
    rect->right = grown(rect->right, in.right);
    rect->bottom = grown(rect->bottom, in.bottom);
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

// Works in two phases. Under the registry lock it checks the class and parent, fills the record
// and makes the SDL window; then, with the lock released, it sends WM_CREATE, publishes and shows
// the window. The record is registered before WM_CREATE, so the window procedure can already use
// its handle.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    PlatformAllocScope scope;
    PlatformInstallCloseSignals();
    Window* w = nullptr;
    {
        std::lock_guard<std::recursive_mutex> guard(RegistryLock());
        WindowClass* c = FindClass(className);
        if (!c) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // A parent must be a live window that FromHandle accepts, or the desktop.
        if (parent && !FromHandle(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        auto rec = std::make_unique<Window>();
        w = rec.get();
        w->ownerPid = getpid();
        w->serial = s_nextSerial++;
        // Name, procedure and style are copied out of the class, because the class pointer is
        // valid only while the lock is held.
        w->className = c->name;
        w->title = windowName ? windowName : "";
        w->proc = c->wc.lpfnWndProc;
        w->classStyle = c->wc.style;
        w->style = style;
        w->exStyle = exStyle;
        w->parent = parent;
        w->menu = menu;
        // Ties the window to the message queue of the thread that creates it.
        w->queue = ThisThreadQueue();
        RECT in;
        FrameInsets(style, exStyle, menu != nullptr, &in);
        // Only x and width are tested for the default marker; when they hold it, y and height are
        // ignored as well.
        bool defaultPos = (x == CW_USEDEFAULT);
        bool defaultSize = (width == CW_USEDEFAULT);
        // The caller gives the outer size, while the record and SDL hold the client size. With a
        // thick frame and caption but no menu, 816 by 639 gives 800 by 600. Anything smaller than
        // the frame is held at 1 by the checks below.
        w->clientW = defaultSize ? 800 : width - in.left - in.right;
        w->clientH = defaultSize ? 600 : height - in.top - in.bottom;
        if (w->clientW < 1) w->clientW = 1;
        if (w->clientH < 1) w->clientH = 1;
        w->x = defaultPos ? 0 : x;
        w->y = defaultPos ? 0 : y;
        // Moving the owner into the registry does not move the record, so w stays valid.
        AllWindows().push_back(std::move(rec));

        // Only top-level windows get an SDL window. A child lives as a record alone, as does every
        // window in headless mode or without video.
        if (!s_headless && !parent && EnsureVideo()) {
            // Starts hidden so that nothing appears before the window procedure has accepted
            // WM_CREATE; ApplyVisible shows it at the end.
            Uint32 flags = SDL_WINDOW_HIDDEN;
            if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
            if (!(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER))) flags |= SDL_WINDOW_BORDERLESS;
            if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
            // Win32 places the outer corner and SDL the client area, so the insets are added:
            // 100,100 with a thick frame and caption but no menu goes to 108,131.
            int sx = defaultPos ? SDL_WINDOWPOS_UNDEFINED : x + in.left;
            int sy = defaultPos ? SDL_WINDOWPOS_UNDEFINED : y + in.top;
            // GL attributes apply to windows created after they are set, so they come before
            // SDL_CreateWindow. If the GL window cannot be made, the next attempt asks for a plain
            // one.
            if (PlatformWindowsHaveOpenGL()) {
                SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
                SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
                SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
                w->sdl = SDL_CreateWindow(w->title.c_str(), sx, sy, w->clientW, w->clientH, flags | SDL_WINDOW_OPENGL);
            }
            if (w->sdl == nullptr) w->sdl = SDL_CreateWindow(w->title.c_str(), sx, sy, w->clientW, w->clientH, flags);
            w->sdlId = w->sdl ? SDL_GetWindowID(w->sdl) : 0;
        }
    }

    CREATESTRUCTA cs{};
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.cx = width;
    cs.cy = height;
    cs.x = x;
    cs.y = y;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    HWND hwnd = ToHandle(w);
    // A result of -1 means the procedure refuses the window. The record is already registered by
    // then, so it goes through the full DestroyWindow, and the procedure also receives WM_DESTROY.
    if (w->proc(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // Published only once creation has succeeded, and only for top-level windows, so a refused
    // window is not announced.
    if (!parent) PublishWindow(w);
    if (style & WS_VISIBLE) ApplyVisible(w, true);
    return hwnd;
}

// The order matters: mark the window, destroy its children, send WM_DESTROY, then release the SDL
// window and mark the record dead. The procedure can therefore still use its own handle during
// WM_DESTROY, while FromHandle rejects it afterwards.
BOOL DestroyWindow(HWND hwnd) {
    PlatformAllocScope scope;
    Window* w = FromHandle(hwnd);
    if (!w || w->desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A procedure that calls DestroyWindow again from its WM_DESTROY handler ends here instead of
    // recursing.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // Children first.
    std::vector<HWND> children;
    {
        std::lock_guard<std::recursive_mutex> guard(RegistryLock());
        for (auto& c : AllWindows())
            if (c->alive && c->parent == hwnd) children.push_back(ToHandle(c.get()));
    }
    // Works from a list of handles with the lock released. Each call runs a window procedure,
    // which may create windows and so reallocate the vector being walked.
    for (HWND c : children) DestroyWindow(c);
    if (w->proc) w->proc(hwnd, WM_DESTROY, 0, 0);
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    WithdrawWindow(w);
    if (w->sdl) SDL_DestroyWindow(w->sdl);
    w->sdl = nullptr;
    w->sdlId = 0;
    w->alive = false;
    w->visible = false;
    return TRUE;
}

// A remote record can outlast the window it stands for, so the other process is asked about as
// well.
BOOL IsWindow(HWND hwnd) {
    Window* w = FromHandle(hwnd, true);
    return w && (!w->remote || RemoteStillAlive(w));
}

BOOL IsWindowVisible(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    return w && w->visible;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    return w && w->minimized;
}

// For an own window the result is whether it was visible before, not whether the call worked. For
// a window of another process the result says whether it is still alive; only restore and show
// commands are passed on as a request, and other commands do nothing there.
BOOL ShowWindow(HWND hwnd, int cmdShow) {
    Window* w = FromHandle(hwnd, true);
    if (!w || w->desktop) return FALSE;
    if (w->remote) {
        if (!RemoteStillAlive(w)) return FALSE;
        if (cmdShow == SW_RESTORE || cmdShow == SW_SHOW || cmdShow == SW_SHOWNORMAL || cmdShow == SW_SHOWDEFAULT)
            SendRestoreRequest(w);
        return TRUE;
    }
    BOOL was = w->visible;
    switch (cmdShow) {
        case SW_HIDE:
            ApplyVisible(w, false);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            // Shown first, because minimizing does not set the visible flag and the window may
            // have been hidden.
            ApplyVisible(w, true);
            MinimizeWindow(w);
            break;
        case SW_SHOWMAXIMIZED:
            MaximizeWindow(w);
            break;
        case SW_RESTORE:
            RestoreWindow(w, true);
            break;
        case SW_SHOWNORMAL:
        // Leaves a minimized or maximized state without raising the window; otherwise it only
        // needs showing.
        case SW_SHOWDEFAULT:
            if (w->minimized || w->maximized)
                RestoreWindow(w, false);
            else
                ApplyVisible(w, true);
            break;
        default:   // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
            ApplyVisible(w, true);
            break;
    }
    return was;
}

BOOL UpdateWindow(HWND hwnd) { return FromHandle(hwnd) ? TRUE : FALSE; }

BOOL SetForegroundWindow(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    if (!w) return FALSE;
    if (w->sdl) SDL_RaiseWindow(w->sdl);
    SetFocusWindow(w);
    return TRUE;
}

namespace {
// Atomic because the focus is read and written without the registry lock.
std::atomic<HWND> s_focus{nullptr};
}

void win32::SetFocusWindow(Window* w) { s_focus = w ? ToHandle(w) : nullptr; }

// The stored handle may belong to a window destroyed since, so it is looked up again and reported
// as null in that case.
HWND GetFocus() {
    HWND f = s_focus;
    return f && FromHandle(f) ? f : nullptr;
}

// An unknown window leaves the focus as it was, while a null handle clears it. A null result can
// therefore also mean that nothing had the focus before.
HWND SetFocus(HWND hwnd) {
    HWND previous = GetFocus();
    if (hwnd && !FromHandle(hwnd)) return nullptr;
    s_focus = hwnd;
    return previous;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = FromHandle(hwnd);
    if (!w || !placement) return FALSE;
    placement->flags = 0;
    placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    GetWindowRect(hwnd, &placement->rcNormalPosition);
    return TRUE;
}

HWND GetDesktopWindow() { return ToHandle(&DesktopRecord()); }

// The size is read back from SDL first, because the user or the window manager may have resized
// the window. Windows without an SDL window answer from the stored size.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = FromHandle(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->desktop) {
        RECT b;
        DesktopBounds(&b);
        *rect = RECT{0, 0, b.right - b.left, b.bottom - b.top};
        return TRUE;
    }
    if (w->sdl) SDL_GetWindowSize(w->sdl, &w->clientW, &w->clientH);
    *rect = RECT{0, 0, w->clientW, w->clientH};
    return TRUE;
}

// Rebuilds the outer rectangle from the stored position and the client size plus insets, the
// reverse of the subtraction in CreateWindowExA. A client area of 800 by 600 with a thick frame
// and caption gives 816 by 639.
BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = FromHandle(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->desktop) {
        DesktopBounds(rect);
        return TRUE;
    }
    RECT in;
    FrameInsets(w->style, w->exStyle, w->menu != nullptr, &in);
    if (w->sdl) SDL_GetWindowSize(w->sdl, &w->clientW, &w->clientH);
    *rect = RECT{w->x, w->y, w->x + in.left + w->clientW + in.right, w->y + in.top + w->clientH + in.bottom};
    return TRUE;
}

// Takes outer coordinates, as CreateWindowExA does, and converts them with the same insets. The
// SWP_NO flags each leave one property untouched, so their arguments are then ignored.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = FromHandle(hwnd);
    if (!w || w->desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    RECT in;
    FrameInsets(w->style, w->exStyle, w->menu != nullptr, &in);
    if (!(flags & SWP_NOSIZE)) {
        w->clientW = cx - in.left - in.right;
        w->clientH = cy - in.top - in.bottom;
        // A size smaller than the frame would go negative: a width of 10 less two 8-pixel sides is
        // -6, which becomes 1.
        if (w->clientW < 1) w->clientW = 1;
        if (w->clientH < 1) w->clientH = 1;
        if (w->sdl) SDL_SetWindowSize(w->sdl, w->clientW, w->clientH);
    }
    if (!(flags & SWP_NOMOVE)) {
        w->x = x;
        w->y = y;
        if (w->sdl) SDL_SetWindowPosition(w->sdl, x + in.left, y + in.top);
    }
    // Only the two topmost markers have an effect; any other insertAfter value leaves the stacking
    // order as it is.
    if (!(flags & SWP_NOZORDER) && w->sdl) {
        if (insertAfter == HWND_TOPMOST)
            SDL_SetWindowAlwaysOnTop(w->sdl, SDL_TRUE);
        else if (insertAfter == HWND_NOTOPMOST)
            SDL_SetWindowAlwaysOnTop(w->sdl, SDL_FALSE);
    }
    if (flags & SWP_SHOWWINDOW) ApplyVisible(w, true);
    if (flags & SWP_HIDEWINDOW) ApplyVisible(w, false);
    return TRUE;
}

// Without SWP_NOZORDER the null insertAfter would be taken as a request about stacking order.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
    Window* w = FromHandle(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
        // Going through LONG sign-extends the value, so a style with the top bit set, 0x80000000,
        // comes back negative as a 32-bit LONG would.
        case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
        case GWLP_USERDATA: return w->userData;
        default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

// Returns the previous value. Zero is ambiguous, since it can be an old value or a failure; for an
// unknown index the inner GetWindowLongPtrA call has already set the last error.
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
    Window* w = FromHandle(hwnd);
    if (!w || w->desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old = GetWindowLongPtrA(hwnd, index);
    switch (index) {
        case GWL_STYLE:
            w->style = static_cast<DWORD>(value);
            if (w->sdl) {
                // Uses the same style bits as CreateWindowExA, so a window restyled later looks
                // like one created with that style.
                SDL_SetWindowBordered(w->sdl, (w->style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER)) ? SDL_TRUE : SDL_FALSE);
                SDL_SetWindowResizable(w->sdl, (w->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
            }
            // Setting WS_VISIBLE shows a hidden window, but clearing the bit does not hide one.
            if ((w->style & WS_VISIBLE) && !w->visible) ApplyVisible(w, true);
            break;
        case GWL_EXSTYLE:
            w->exStyle = static_cast<DWORD>(value);
            if (w->sdl) SDL_SetWindowAlwaysOnTop(w->sdl, (w->exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
            break;
        case GWLP_USERDATA: w->userData = value; break;
        default: return 0;
    }
    return old;
}

LONG GetWindowLongA(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrA(hwnd, index)); }

LONG SetWindowLongA(HWND hwnd, int index, LONG value) {
    // Style bits pass through DWORD so that the top bit is not spread into the upper half of a
    // 64-bit value. User data keeps its sign, so -1 stays -1.
    LONG_PTR v = (index == GWL_STYLE || index == GWL_EXSTYLE) ? static_cast<LONG_PTR>(static_cast<DWORD>(value)) : value;
    return static_cast<LONG>(SetWindowLongPtrA(hwnd, index, v));
}

// Copies at most maxCount - 1 bytes and adds a terminator, so "Window" with maxCount 5 gives
// "Wind" and returns 4. Titles of windows in other processes can be read too.
int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
    if (!text || maxCount <= 0) return 0;
    // Terminated before the lookup, so a failed call leaves an empty string in the buffer.
    text[0] = 0;
    Window* w = FromHandle(hwnd, true);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    size_t n = w->title.size();
    if (n > static_cast<size_t>(maxCount - 1)) n = static_cast<size_t>(maxCount - 1);
    memcpy(text, w->title.data(), n);
    text[n] = 0;
    return static_cast<int>(n);
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    PlatformAllocScope scope;
    Window* w = FromHandle(hwnd);
    if (!w || w->desktop) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->title = text ? text : "";
    if (w->sdl) SDL_SetWindowTitle(w->sdl, w->title.c_str());
    // Top-level windows were published with their title, so the published copy has to follow a
    // change.
    if (!w->parent) UpdatePublishedTitle(w);
    return TRUE;
}

// Searches this process first and published windows of others second. A null class or title
// matches anything, and both comparisons ignore ASCII case. The registry lock is released before
// the second search.
HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
    {
        std::lock_guard<std::recursive_mutex> guard(RegistryLock());
        pid_t self = getpid();
        for (auto& w : AllWindows()) {
            if (!IsOwnTopLevel(*w, self)) continue;
            if (className && !AsciiEqualNoCase(w->className.c_str(), className)) continue;
            if (windowName && !AsciiEqualNoCase(w->title.c_str(), windowName)) continue;
            return ToHandle(w.get());
        }
    }
    Window* remote = FindPublishedWindow(className, windowName);
    return remote ? ToHandle(remote) : nullptr;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = FromHandle(hwnd);
    return w ? w->menu : nullptr;
}

// Detaches the menu from every window that uses it. Those windows then lose the 20 pixels
// FrameInsets adds for a menu, so their computed outer rectangle shrinks.
BOOL DestroyMenu(HMENU menu) {
    if (!menu) return FALSE;
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    for (auto& w : AllWindows())
        if (w->menu == menu) w->menu = nullptr;
    return TRUE;
}
