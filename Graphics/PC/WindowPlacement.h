// Placement of the main window: a client area of the given size (800 by 600
// where a size is 0; otherwise clamped to 1 .. the desktop's size and at most
// 16,384) grown to the window rectangle of `style` and centred on the desktop.
//   WindowPlacement p = CentredWindowPlacement(WS_CAPTION | WS_THICKFRAME, 1024, 768);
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
