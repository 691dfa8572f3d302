/*
 * Fits a requested client size to the desktop and turns it into a centred outer window rectangle;
 * both entry points use ClampedSide, so the window and the back buffer agree on one size.
 */
#include "Graphics/PC/WindowPlacement.h"

namespace {

constexpr LONG kMaxWindowSide = 16384;

// A requested client size within 1 .. min(display, 16384); 0 keeps the default.
LONG ClampedSide(int32_t requested, LONG fallback, LONG display) {
    if (requested == 0) return fallback;
    LONG limit = kMaxWindowSide;
    // A request of 3000 on a 1920-wide desktop gives 1920; a display side of 0 leaves the limit at
    // 16,384.
    if (display > 0 && display < limit) limit = display;
    if (requested < 1) return 1;
    return requested > limit ? limit : static_cast<LONG>(requested);
}

}  // namespace

void ClampClientSize(int32_t* width, int32_t* height, bool toDesktop) {
    RECT desktop = {};
    // Skipped, the rectangle stays all zero, so ClampedSide sees no display and applies just the
    // fixed limit.
    if (toDesktop) GetClientRect(GetDesktopWindow(), &desktop);
    *width = ClampedSide(*width, 800, desktop.right - desktop.left);
    *height = ClampedSide(*height, 600, desktop.bottom - desktop.top);
}

WindowPlacement CentredWindowPlacement(DWORD style, int32_t clientWidth, int32_t clientHeight) {
    RECT desktop = {};
    GetClientRect(GetDesktopWindow(), &desktop);
    RECT rect = {0, 0, ClampedSide(clientWidth, 800, desktop.right - desktop.left),
                 ClampedSide(clientHeight, 600, desktop.bottom - desktop.top)};
    AdjustWindowRect(&rect, style, FALSE);
    WindowPlacement p;
    p.width = rect.right - rect.left;
    p.height = rect.bottom - rect.top;
    // Integer division rounds toward zero; 64 bits, as a desktop may lie anywhere.
    p.left = static_cast<int>((int64_t{desktop.left} + desktop.right - p.width) / 2);
    p.top = static_cast<int>((int64_t{desktop.top} + desktop.bottom - p.height) / 2);
    return p;
}
