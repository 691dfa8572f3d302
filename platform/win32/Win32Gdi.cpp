// Cursors, icons, stock objects, device contexts, the gamma ramp and colour
// management. Nothing reaches the display but the system cursor's visibility.
#include "platform/win32/Win32InternalLocal.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace win32 {
namespace {

// Stand-in objects: distinct addresses that are never dereferenced by callers.
struct CursorObject { int id; };
struct IconObject { int id; };
struct BrushObject { int id; };
struct DcObject {
    WORD ramp[3][256];
    int icmMode = ICM_ON;
    DcObject() {
        // Identity ramp: multiplying by 257 spreads 0..255 over the full 16-bit range, so 0 stays
        // 0 and 255 becomes 65535.
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 256; ++i) ramp[c][i] = static_cast<WORD>(i * 257);
    }
};

CursorObject s_arrow{32512};
CursorObject s_otherCursor{0};
IconObject s_icon{0};
BrushObject s_brushes[6] = {{0}, {1}, {2}, {3}, {4}, {5}};
HCURSOR s_cursor = nullptr;
int s_showCount = 0;

// One device context for every window: the display has one gamma ramp.
DcObject& DisplayDc() {
    static DcObject dc;
    return dc;
}

// Only the address of the shared display context is accepted; for other values, memory contexts
// included, the gamma and ICM calls fail.
DcObject* DcOf(HDC dc) { return dc == reinterpret_cast<HDC>(&DisplayDc()) ? &DisplayDc() : nullptr; }

void ApplyCursor() {
    // The cursor shows only with a shape set and a count of at least 0. Before video starts the
    // state is just remembered, and the next SetCursor or ShowCursor applies it.
    if (VideoStarted()) SDL_ShowCursor(s_cursor && s_showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace
}  // namespace win32

using namespace win32;

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = s_cursor;
    s_cursor = cursor;
    ApplyCursor();
    return old;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
    if (!name) return nullptr;
    if (name == IDC_ARROW) return reinterpret_cast<HCURSOR>(&s_arrow);
    return reinterpret_cast<HCURSOR>(&s_otherCursor);
}

int ShowCursor(BOOL show) {
    // Calls nest: after two hides the count is -2, and two shows are needed to bring the cursor
    // back.
    s_showCount += show ? 1 : -1;
    ApplyCursor();
    return s_showCount;
}

HICON LoadIconA(HINSTANCE, LPCSTR name) { return name ? reinterpret_cast<HICON>(&s_icon) : nullptr; }

HGDIOBJ GetStockObject(int object) {
    if (object == WHITE_PEN || object == BLACK_PEN) return StockPen(object);
    if (object < 0 || object > NULL_BRUSH) return nullptr;
    // The object number is the array index, so s_brushes needs an entry for every value up to
    // NULL_BRUSH.
    return &s_brushes[object];
}

HDC GetDC(HWND hwnd) {
    if (hwnd && !FromHandle(hwnd)) return nullptr;
    return reinterpret_cast<HDC>(&DisplayDc());
}

int ReleaseDC(HWND, HDC dc) { return DcOf(dc) ? 1 : 0; }

BOOL GetDeviceGammaRamp(HDC dc, LPVOID ramp) {
    DcObject* d = DcOf(dc);
    if (!d || !ramp) return FALSE;
    // The caller's buffer must hold three channels of 256 WORDs, 1536 bytes.
    memcpy(ramp, d->ramp, sizeof(d->ramp));
    return TRUE;
}

BOOL SetDeviceGammaRamp(HDC dc, LPVOID ramp) {
    DcObject* d = DcOf(dc);
    if (!d || !ramp) return FALSE;
    memcpy(d->ramp, ramp, sizeof(d->ramp));
    return TRUE;
}

int SetICMMode(HDC dc, int mode) {
    DcObject* d = DcOf(dc);
    if (!d) return 0;
    // A query returns the mode itself; a successful change returns 1.
    if (mode == ICM_QUERY) return d->icmMode;
    if (mode != ICM_ON && mode != ICM_OFF) return 0;
    d->icmMode = mode;
    return 1;
}
