// The subset of the Win32 API the program uses, implemented over SDL2 and POSIX.
//
// Names, values and calling shapes follow Win32 so the application core reads
// as it would on Windows:
//   RegisterClassA(&wc); HWND w = CreateWindowExA(0, cls, title, style, ...);
//   while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) { TranslateMessage(&msg); DispatchMessageA(&msg); }
// Windows are SDL windows (the "offscreen" driver when there is no display, see
// PlatformSetHeadless for none at all). SDL events are translated into window
// messages while PeekMessageA/GetMessageA run; SIGINT/SIGTERM become WM_CLOSE.
// Named mutexes and FindWindowA work across processes of one user through files
// in the runtime directory ($XDG_RUNTIME_DIR/skirmora2, else /tmp/skirmora2-<uid>).
// Everything here is meant for the main thread unless said otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------
#define WINAPI
#define CALLBACK
#define APIENTRY

typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef unsigned int UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef WORD ATOM;
typedef char CHAR;
typedef char16_t WCHAR;   // 16-bit wide text
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef void* LPVOID;
typedef void* HANDLE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Opaque handle types (distinct types, as with STRICT on Windows).
struct HWND__;      typedef HWND__* HWND;
struct HINSTANCE__; typedef HINSTANCE__* HINSTANCE;
struct HDC__;       typedef HDC__* HDC;
struct HICON__;     typedef HICON__* HICON;
struct HCURSOR__;   typedef HCURSOR__* HCURSOR;
struct HBRUSH__;    typedef HBRUSH__* HBRUSH;
struct HMENU__;     typedef HMENU__* HMENU;
typedef void* HGDIOBJ;
typedef HINSTANCE HMODULE;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
    LONG x;
    LONG y;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct WINDOWPLACEMENT {
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

struct WNDCLASSEXA {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
};

// lParam of WM_CREATE.
struct CREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    int64_t QuadPart;
};

#define MAKEINTRESOURCEA(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define MAKEINTATOM(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define LOWORD(l) ((WORD)((uintptr_t)(l) & 0xFFFF))
#define HIWORD(l) ((WORD)(((uintptr_t)(l) >> 16) & 0xFFFF))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)(((DWORD)(WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
#define GET_WHEEL_DELTA_WPARAM(wp) ((short)HIWORD(wp))

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------
// Window messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_XBUTTONDOWN = 0x020B;
constexpr UINT WM_XBUTTONUP = 0x020C;
constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// WM_SETCURSOR hit-test code (LOWORD(lParam)).
constexpr WORD HTCLIENT = 1;

// WM_ACTIVATE wParam.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// WM_SIZE wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// Mouse-message wParam flags; XBUTTON ids in HIWORD(wParam).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM MK_XBUTTON1 = 0x0020;
constexpr WPARAM MK_XBUTTON2 = 0x0040;
constexpr WORD XBUTTON1 = 0x0001;
constexpr WORD XBUTTON2 = 0x0002;
constexpr int WHEEL_DELTA = 120;

// System commands (WM_SYSCOMMAND wParam; the low four bits are system use).
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_TASKLIST = 0xF130;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_MONITORPOWER = 0xF170;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;   // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr UINT CS_GLOBALCLASS = 0x4000;

constexpr int CW_USEDEFAULT = (int)0x80000000;

// PeekMessage options.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// SetWindowPos.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// Get/SetWindowLongA.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;

// Resources.
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int GRAY_BRUSH = 2;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;

// Image colour management (SetICMMode).
constexpr int ICM_OFF = 1;
constexpr int ICM_ON = 2;
constexpr int ICM_QUERY = 3;

// Errors (GetLastError).
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;

// Thread priorities.
constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

// Windows virtual-key codes produced by keyboard messages.
constexpr WPARAM VK_LBUTTON = 0x01;
constexpr WPARAM VK_RBUTTON = 0x02;
constexpr WPARAM VK_MBUTTON = 0x04;
constexpr WPARAM VK_BACK = 0x08;
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_SHIFT = 0x10;
constexpr WPARAM VK_CONTROL = 0x11;
constexpr WPARAM VK_MENU = 0x12;
constexpr WPARAM VK_PAUSE = 0x13;
constexpr WPARAM VK_CAPITAL = 0x14;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_PRIOR = 0x21;
constexpr WPARAM VK_NEXT = 0x22;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_UP = 0x26;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_DOWN = 0x28;
constexpr WPARAM VK_SNAPSHOT = 0x2C;
constexpr WPARAM VK_INSERT = 0x2D;
constexpr WPARAM VK_DELETE = 0x2E;
// '0'..'9' = 0x30..0x39, 'A'..'Z' = 0x41..0x5A
constexpr WPARAM VK_LWIN = 0x5B;
constexpr WPARAM VK_RWIN = 0x5C;
constexpr WPARAM VK_APPS = 0x5D;
constexpr WPARAM VK_NUMPAD0 = 0x60;   // ..VK_NUMPAD9 = 0x69
constexpr WPARAM VK_MULTIPLY = 0x6A;
constexpr WPARAM VK_ADD = 0x6B;
constexpr WPARAM VK_SEPARATOR = 0x6C;
constexpr WPARAM VK_SUBTRACT = 0x6D;
constexpr WPARAM VK_DECIMAL = 0x6E;
constexpr WPARAM VK_DIVIDE = 0x6F;
constexpr WPARAM VK_F1 = 0x70;        // ..VK_F12 = 0x7B
constexpr WPARAM VK_F4 = 0x73;
constexpr WPARAM VK_F10 = 0x79;
constexpr WPARAM VK_F12 = 0x7B;
constexpr WPARAM VK_NUMLOCK = 0x90;
constexpr WPARAM VK_SCROLL = 0x91;
constexpr WPARAM VK_LSHIFT = 0xA0;
constexpr WPARAM VK_RSHIFT = 0xA1;
constexpr WPARAM VK_LCONTROL = 0xA2;
constexpr WPARAM VK_RCONTROL = 0xA3;
constexpr WPARAM VK_LMENU = 0xA4;
constexpr WPARAM VK_RMENU = 0xA5;
constexpr WPARAM VK_OEM_1 = 0xBA;       // ;:
constexpr WPARAM VK_OEM_PLUS = 0xBB;    // =+
constexpr WPARAM VK_OEM_COMMA = 0xBC;
constexpr WPARAM VK_OEM_MINUS = 0xBD;
constexpr WPARAM VK_OEM_PERIOD = 0xBE;
constexpr WPARAM VK_OEM_2 = 0xBF;       // /?
constexpr WPARAM VK_OEM_3 = 0xC0;       // `~
constexpr WPARAM VK_OEM_4 = 0xDB;       // [{
constexpr WPARAM VK_OEM_5 = 0xDC;       // \|
constexpr WPARAM VK_OEM_6 = 0xDD;       // ]}
constexpr WPARAM VK_OEM_7 = 0xDE;       // '"
constexpr WPARAM VK_OEM_102 = 0xE2;

// Exception codes and filter results of the crash frame.
constexpr uint32_t EXCEPTION_ACCESS_VIOLATION = 0xC0000005u;
constexpr uint32_t EXCEPTION_ILLEGAL_INSTRUCTION = 0xC000001Du;
constexpr uint32_t EXCEPTION_ARRAY_BOUNDS_EXCEEDED = 0xC000008Cu;
constexpr uint32_t EXCEPTION_FLT_DIVIDE_BY_ZERO = 0xC000008Eu;
constexpr uint32_t EXCEPTION_FLT_INEXACT_RESULT = 0xC000008Fu;
constexpr uint32_t EXCEPTION_FLT_INVALID_OPERATION = 0xC0000090u;
constexpr uint32_t EXCEPTION_FLT_OVERFLOW = 0xC0000091u;
constexpr uint32_t EXCEPTION_FLT_UNDERFLOW = 0xC0000093u;
constexpr uint32_t EXCEPTION_INT_DIVIDE_BY_ZERO = 0xC0000094u;
constexpr uint32_t EXCEPTION_INT_OVERFLOW = 0xC0000095u;
constexpr int EXCEPTION_EXECUTE_HANDLER = 1;
constexpr int EXCEPTION_CONTINUE_SEARCH = 0;

// ---------------------------------------------------------------------------
// Window classes and windows
// ---------------------------------------------------------------------------
// Classes are per process; names compare without regard to ASCII case.
ATOM RegisterClassA(const WNDCLASSA* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

// x, y, width, height are the window rectangle (frame included, as
// AdjustWindowRect gives it); the SDL window gets the client part. Sends
// WM_CREATE (lParam: CREATESTRUCTA*); -1 from the procedure fails creation.
// Shown at once only with WS_VISIBLE, else on the first ShowWindow.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Sends WM_DESTROY, closes the SDL window and withdraws the window from FindWindowA.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);   // a remote window: while its owner lives
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
// Yields whether the window was visible before. On a window of another
// process (from FindWindowA) only SW_RESTORE / SW_SHOW* act: the owner
// restores and raises its window at its next PeekMessageA.
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL UpdateWindow(HWND hwnd);
// Also gives the window the keyboard focus.
BOOL SetForegroundWindow(HWND hwnd);
// The window with the keyboard focus (SDL focus events, SetFocus,
// SetForegroundWindow), null when none of this process's windows has it.
HWND GetFocus();
// Yields the window that had the focus; null gives it to no window.
HWND SetFocus(HWND hwnd);
// showCmd: SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL; the normal
// position is the window rectangle.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// Grows a client rectangle to the window rectangle of a style: thick frame
// 8 px, dialog frame 3 px, thin border 1 px on each side, caption 23 px,
// menu 20 px; WS_POPUP without border bits adds nothing.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// The desktop: its client rectangle is the primary display's bounds (800x600
// when there is no display or the run is headless).
HWND GetDesktopWindow();
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
LONG GetWindowLongA(HWND hwnd, int index);
LONG SetWindowLongA(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);
int GetWindowTextA(HWND hwnd, LPSTR text, int maxCount);
BOOL SetWindowTextA(HWND hwnd, LPCSTR text);
// A top-level window of this user's processes by class and/or title (either
// may be null; ASCII case-insensitive), this process's own first.
HWND FindWindowA(LPCSTR className, LPCSTR windowName);
HMENU GetMenu(HWND hwnd);
BOOL DestroyMenu(HMENU menu);

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------
// Each thread has its own queue. PeekMessageA/GetMessageA first translate
// waiting SDL events and close signals: focus changes, minimise/restore/
// maximise and the close button are delivered straight to the window
// procedure (WM_ACTIVATEAPP, WM_ACTIVATE, WM_SYSCOMMAND SC_*, WM_SIZE);
// keyboard, text and mouse input are posted (WM_KEYDOWN/UP, WM_SYSKEYDOWN/UP,
// WM_CHAR with UTF-16 code units, WM_MOUSEMOVE, WM_*BUTTON*, WM_MOUSEWHEEL);
// mouse motion also sends WM_SETCURSOR (HTCLIENT) first.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Blocks until a message arrives; FALSE for WM_QUIT, -1 on a bad argument.
BOOL GetMessageA(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// Characters come from SDL text input already; yields whether the message
// was a key message.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
// Calls the window procedure directly (0 for an unknown or remote window).
LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// hwnd null posts to the calling thread's queue.
BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// WM_SYSCOMMAND: SC_CLOSE sends WM_CLOSE, SC_MINIMIZE/SC_RESTORE/SC_MAXIMIZE
// act on the window; WM_CLOSE destroys the window; WM_ERASEBKGND yields 1;
// Alt+F4 becomes SC_CLOSE; everything else 0.
LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Cursor, icons, GDI
// ---------------------------------------------------------------------------
HCURSOR SetCursor(HCURSOR cursor);              // null hides the system cursor
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
int ShowCursor(BOOL show);                      // display counter; shown while >= 0
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HGDIOBJ GetStockObject(int object);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// ramp: WORD[3][256]. Nothing is applied to the display: the ramp is kept and
// read back (linear until set).
BOOL GetDeviceGammaRamp(HDC dc, LPVOID ramp);
BOOL SetDeviceGammaRamp(HDC dc, LPVOID ramp);
int SetICMMode(HDC dc, int mode);

// ---------------------------------------------------------------------------
// GDI over memory bitmaps: 8-bit top-down DIB sections, lines with a stock
// pen, text in a TrueType face found by fontconfig (no face: no text).
// ---------------------------------------------------------------------------
struct HBITMAP__;   typedef HBITMAP__* HBITMAP;
struct HFONT__;     typedef HFONT__* HFONT;
typedef DWORD COLORREF;
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return r | (g << 8) | (b << 16); }
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;     // negative: top-down
    WORD biPlanes;
    WORD biBitCount;   // 8 only
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter, biYPelsPerMeter;
    DWORD biClrUsed, biClrImportant;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int FW_NORMAL = 400;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_WORDBREAK = 0x0010;
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Rows of ((width + 3) & ~3) bytes; *bits points at the pixels.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// Bitmaps, fonts and pens; yields the object of that kind selected before.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// height < 0: character height; the face name goes through fontconfig.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face);
COLORREF SetTextColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// Draws from the current position up to, not including, (x, y).
BOOL LineTo(HDC dc, int x, int y);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int length);
// Word-wrapped into the rectangle; yields the height drawn.
int DrawTextW(HDC dc, const WCHAR* text, int length, RECT* rect, UINT format);

// ---------------------------------------------------------------------------
// Keyboard and cursor
// ---------------------------------------------------------------------------
typedef int16_t SHORT;
constexpr UINT MAPVK_VK_TO_VSC = 0;
constexpr UINT MAPVK_VSC_TO_VK = 1;
constexpr UINT MAPVK_VK_TO_CHAR = 2;
constexpr UINT MAPVK_VSC_TO_VK_EX = 3;
constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A;
constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016;
// Scan codes are set-1 codes; 0x80 or 0xE000 marks an extended key (the
// DirectInput form 0x80 | code is taken as well). Keys are positional; the
// characters come from SDL's keyboard layout.
UINT MapVirtualKeyA(UINT code, UINT mapType);
// The character of a key in the current layout: letters follow Shift and the
// Caps Lock toggle of state; other keys with Shift down, and keys without a
// character, yield 0 (nothing written).
int ToUnicode(UINT virtualKey, UINT scanCode, const BYTE* keyState, WCHAR* buffer, int capacity, UINT flags);
// Bit 7 down (from the pumped key events), bit 0 toggled (Caps, Num and
// Scroll Lock from SDL's modifier state).
BOOL GetKeyboardState(BYTE* state);
SHORT GetKeyState(int virtualKey);
// Keyboard delay 1 (0.5 s) and speed 31 (about 0.031 s); other queries fail.
BOOL SystemParametersInfoA(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

// ---------------------------------------------------------------------------
// Kernel: handles, mutexes, errors, time, threads, debugger
// ---------------------------------------------------------------------------
// A named mutex is an exclusive lock on a file in the runtime directory, held
// while the handle is open (released when the process ends, however it
// ends). Another holder gives a valid handle and GetLastError() ==
// ERROR_ALREADY_EXISTS. Null name: a private handle. attributes is ignored.
// When the lock file cannot be made or locked (a full disk, no inodes, no
// runtime folder) the call fails: null, the error mapped from the system's,
// and PlatformLastMutexErrorText says the system's own text.
HANDLE CreateMutexA(LPVOID attributes, BOOL initialOwner, LPCSTR name);
// The cause of this thread's last failed CreateMutexA ("" when none failed).
const char* PlatformLastMutexErrorText();
BOOL CloseHandle(HANDLE handle);
DWORD GetLastError();
void SetLastError(DWORD error);

// CLOCK_MONOTONIC in 100 ns ticks; the frequency is exactly 10,000,000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* counter);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
DWORD GetTickCount();
void Sleep(DWORD milliseconds);   // 0 yields the processor

HANDLE GetCurrentThread();        // pseudo handle of the calling thread
int GetThreadPriority(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);   // recorded only

HANDLE GetCurrentProcess();       // pseudo handle of this process
// This process ends at once with the code: no exit handlers run, and the call
// is async-signal-safe. Any other process: FALSE, nothing done.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

// Floating-point exception masks of the calling thread. Only _EM_ZERODIVIDE is
// honoured: cleared in the mask, a division by zero raises SIGFPE.
constexpr unsigned int _MCW_EM = 0x0008001Fu;
constexpr unsigned int _EM_ZERODIVIDE = 0x00000008u;
unsigned int _controlfp(unsigned int newValue, unsigned int mask);

HMODULE GetModuleHandleA(LPCSTR moduleName);   // null: this program
BOOL IsDebuggerPresent();         // a tracer is attached (TracerPid)
void OutputDebugStringA(LPCSTR text);   // stderr when SK_DEBUGPRINT is set

// ---------------------------------------------------------------------------
// Platform extras (not Win32)
// ---------------------------------------------------------------------------
struct SDL_Window;
union SDL_Event;

// Headless: windows made from now on open no SDL window (and SDL video is not
// started) but are valid HWNDs that receive messages and can be found.
void PlatformSetHeadless(bool headless);
bool PlatformIsHeadless();
// True when top-level windows get an OpenGL surface: SDL video runs on a
// display's driver (not "offscreen" or "dummy") and the run is not headless.
bool PlatformWindowsHaveOpenGL();
// SDL video runs on a driver that shows nothing ("offscreen" or "dummy"):
// windows exist but nobody sees them. `fellBack` (may be null): no driver was
// asked for (SDL_VIDEODRIVER) and there was no display to use.
bool PlatformWindowsAreOffscreen(bool* fellBack);
// The SDL window of a window of this process (null when headless or unknown).
SDL_Window* PlatformGetSDLWindow(HWND hwnd);
// Every SDL event taken by PeekMessageA/GetMessageA is first handed here
// (input devices use it); null removes the hook.
typedef void (*PlatformEventHook)(const SDL_Event* event);
void PlatformSetEventHook(PlatformEventHook hook);
// The directory of mutex and window files: our own "skirmora2" folder under
// $XDG_RUNTIME_DIR, else $TMPDIR/skirmora2-<uid> (TMPDIR defaults to /tmp),
// else ~/.skirmora2, else a private temporary folder; each must be a real folder of this user that it
// can write (made 0700; no other folder's mode is touched). "" when none
// works. Records left by killed processes are swept when a folder is first
// taken. Recomputed from the environment on every call; the text stays valid
// until the next call.
const char* PlatformRuntimeDir();
// Installs the SIGINT/SIGTERM handlers (done by the first window or message
// call anyway): a signal makes the next PeekMessageA post WM_CLOSE to the
// first top-level window, or WM_QUIT when there is none.
void PlatformInstallCloseSignals();
// True once a SIGINT/SIGTERM arrived (it stays set: the run is ending).
// Long waits and script hooks test it so that nothing outlasts a close.
bool PlatformCloseRequested();
// Sleeps up to `milliseconds`, waking early on a close request; false when
// the sleep ended for one.
bool PlatformSleepUnlessClosing(DWORD milliseconds);
// The close watchdog: once started, a close request (SIGINT/SIGTERM) that
// the game has not taken up (PlatformCloseTakenUp) within `limitMs` ends the
// process with exit code 0 and one line on stderr, wherever the main thread
// waits (a library call, a blocking read); a second close signal ends it at
// once. Starting it again does nothing.
void PlatformStartCloseWatchdog(DWORD limitMs);
// The game's close path calls it when it carries out a close request.
void PlatformCloseTakenUp();
// SIGPIPE is ignored: a write to a pipe whose reader left fails (EPIPE)
// instead of ending the process.
void PlatformIgnoreBrokenPipe();
// lParam of the WM_CLOSE that a SIGINT/SIGTERM turns into.
constexpr LPARAM kCloseSignalLParam = 0x53494754;

// The structured-exception frame. body(context) runs; a SIGFPE, SIGSEGV,
// SIGBUS or SIGILL raised on this thread meanwhile is mapped to its Windows
// code (FPE_FLTDIV 0xC000008E, FPE_INTDIV 0xC0000094, SIGSEGV/SIGBUS
// 0xC0000005, SIGILL 0xC000001D, ...) and given to filter (run inside the
// signal handler, on an alternate stack: async-signal-safe code only). When
// filter yields EXCEPTION_EXECUTE_HANDLER, handler(code) runs there too and
// must end the process (write(2), _exit); if it returns, the process ends
// with _exit(3). Otherwise the previous signal action is restored and the
// signal delivered again, so the process dies by it. Frames nest; the
// innermost is asked first. Yields body's result. Null filter: claim nothing.
// Faults on other threads are not covered. Floating-point traps are masked on
// x86-64: a float division by zero raises SIGFPE only after
// feenableexcept(FE_DIVBYZERO).
int RunWithExceptionFilter(int (*body)(void*), void* context, int (*filter)(uint32_t code),
                           void (*handler)(uint32_t code));
// What the program is doing, for the crash line (copied into a static
// buffer of 128 bytes; null clears it).
void SetCrashActivity(const char* activity);
const char* GetCrashActivity();
// Signal number of the fault being handled (0 outside a handler).
int GetCrashSignal();
// Writes "crash: exception 0x<code> (signal <n>) while <activity>\n" to
// stderr with write(2) only; usable from the handler.
void WriteCrashLine(uint32_t code);
