/*
 * Grows the requested client size by the window frame, then centres the whole window rectangle on
 * the desktop.
 */
#include "Source/core/WindowPlacement.h"

#include "Source/core/StartupOptions.h"

WindowPlacement CentredWindowPlacement(DWORD style) {
    const StartupOptions& o = g_startupOptions;
    RECT rect = {0, 0, o.windowWidth != 0 ? o.windowWidth : 800, o.windowHeight != 0 ? o.windowHeight : 600};
    // This can make left and top negative, so the size below is taken as differences.
    AdjustWindowRect(&rect, style, FALSE);
    WindowPlacement p;
    p.width = rect.right - rect.left;
    p.height = rect.bottom - rect.top;
    RECT desktop = {};
    GetClientRect(GetDesktopWindow(), &desktop);
    // Integer division rounds toward zero.
    p.left = (desktop.left + desktop.right - p.width) / 2;
    p.top = (desktop.top + desktop.bottom - p.height) / 2;
    return p;
}
