// Stand-in for the interface mouse-cursor element until the shell is built: it keeps the position and draws nothing.
#include "Source/shell/InterfaceCursor.h"

namespace {
int s_x = 0;
int s_y = 0;
}  // namespace

void MoveMouseCursor(int x, int y) {
    s_x = x;
    s_y = y;
}

void GetMouseCursorPosition(int* x, int* y) {
    if (x) *x = s_x;
    if (y) *y = s_y;
}
