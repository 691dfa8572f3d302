#include "Graphics/PC/WindowPlacement.h"

WindowPlacement CentredWindowPlacement(DWORD style, int32_t clientWidth, int32_t clientHeight) {
    RECT rect = {0, 0, clientWidth != 0 ? clientWidth : 800, clientHeight != 0 ? clientHeight : 600};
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
