// Internal state shared by the Win32 layer's source files (not for callers).
//
// An HWND is the address of a Window record owned by the window registry;
// records are never freed, so a stale handle stays safe to test (IsWindow).
#pragma once

#include "platform/win32/Win32.h"

#include <sys/types.h>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win32 {

struct MessageQueue {
    std::mutex lock;
    std::deque<MSG> messages;
};

struct Window {
    bool alive = true;
    bool remote = false;       // a window of another process (FindWindowA)
    bool desktop = false;
    bool destroying = false;
    pid_t ownerPid = 0;
    uint32_t serial = 0;       // creation order in the owner process
    std::string className;
    std::string title;
    WNDPROC proc = nullptr;
    UINT classStyle = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;
    HMENU menu = nullptr;
    LONG_PTR userData = 0;
    SDL_Window* sdl = nullptr;
    uint32_t sdlId = 0;
    int x = 0, y = 0;          // window rectangle origin
    int clientW = 0, clientH = 0;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    std::shared_ptr<MessageQueue> queue;   // the creating thread's queue
    // Publication in the runtime directory (top-level windows) or, for a
    // remote window, where its owner listens.
    int lockFd = -1;
    int sockFd = -1;
    std::string lockPath;
    std::string sockPath;
};

// The registry of classes and windows; guarded by RegistryLock(), which is
// never held while a window procedure runs.
std::recursive_mutex& RegistryLock();
std::vector<std::unique_ptr<Window>>& AllWindows();

// The live local window behind a handle, or null (remote windows excluded
// unless allowRemote).
Window* FromHandle(HWND hwnd, bool allowRemote = false);
inline HWND ToHandle(Window* w) { return reinterpret_cast<HWND>(w); }
// The first live top-level window of this process, or null.
Window* FirstTopLevelWindow();
Window* FindBySdlId(uint32_t id);

std::shared_ptr<MessageQueue> ThisThreadQueue();
void PostTo(MessageQueue& queue, const MSG& msg);

// SDL video for windows (false when headless or SDL fails).
bool EnsureVideo();
bool VideoStarted();

// Frame sizes added by AdjustWindowRectEx for a style.
void FrameInsets(DWORD style, DWORD exStyle, bool menu, RECT* insets);
// Window actions used by messages and DefWindowProcA.
// The keyboard-focus window; null for none.
void SetFocusWindow(Window* w);
void MinimizeWindow(Window* w);
void RestoreWindow(Window* w, bool raise);
void MaximizeWindow(Window* w);

// Runtime directory, publication of top-level windows, the restore channel.
void PublishWindow(Window* w);
void WithdrawWindow(Window* w);
void UpdatePublishedTitle(Window* w);
Window* FindPublishedWindow(const char* className, const char* title);
bool SendRestoreRequest(Window* remote);
// Whether a remote window's owner still holds its record (clears alive if not).
bool RemoteStillAlive(Window* remote);
// Reads pending "restore" requests of this process's windows and acts on them.
void ServiceRestoreRequests();

// Windows virtual-key code of an SDL scancode (0 when none).
WPARAM VirtualKeyOfScancode(int scancode);

bool AsciiEqualNoCase(const char* a, const char* b);

// The stock pens (WHITE_PEN, BLACK_PEN) of the memory-bitmap GDI.
HGDIOBJ StockPen(int object);

}  // namespace win32
