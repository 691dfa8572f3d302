// The process's instance and main window, for the code that binds to the
// window: the input devices' cooperative levels, the client area, the render
// device. Both are set by the process start (ProcessStart.h); null before the
// window is made and once it is gone.
//
//   device->SetCooperativeLevel(g_hWnd, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
//
// Main thread only.
#pragma once

#include "platform/win32/Win32.h"

extern HINSTANCE g_hInstance;
extern HWND g_hWnd;
