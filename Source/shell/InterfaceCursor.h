// The interface's mouse-cursor element: the input devices move it with the
// cursor position (screen pixels).
//   MoveMouseCursor(x, y); GetMouseCursorPosition(&x, &y);
#pragma once

void MoveMouseCursor(int x, int y);
void GetMouseCursorPosition(int* x, int* y);
