// Placement of the main window: a client area of the given size (800 by 600
// where a size is 0; otherwise clamped to 1 .. the desktop's size and at most
// 16,384) grown to the window rectangle of `style` and centred on the desktop.
// The back buffer takes the same clamp (a headless run has no desktop: 16,384 only).
//   WindowPlacement p = CentredWindowPlacement(WS_CAPTION | WS_THICKFRAME, 1024, 768);
//   ClampClientSize(&width, &height, true);   // 0 becomes 800 by 600
#pragma once

#include <cstdint>

#include "platform/win32/Win32.h"

struct WindowPlacement {
    int left;
    int top;
    int width;
    int height;
};

WindowPlacement CentredWindowPlacement(DWORD style, int32_t clientWidth, int32_t clientHeight);
void ClampClientSize(int32_t* width, int32_t* height, bool toDesktop);
