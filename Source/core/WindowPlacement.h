// Placement of the main window: the client area of the start-up size (800 by
// 600 when the options leave it 0; otherwise clamped to 1 .. the desktop's
// size and at most 16,384) grown to the window rectangle of `style` and
// centred on the desktop.
//   WindowPlacement p = CentredWindowPlacement(WS_CAPTION | WS_THICKFRAME);
#pragma once

#include "platform/Win32.h"

struct WindowPlacement {
    int left;
    int top;
    int width;
    int height;
};

WindowPlacement CentredWindowPlacement(DWORD style);
