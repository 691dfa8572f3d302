// Main-window placement and back-buffer size from a requested client size:
// defaults, and sizes a command line may ask for that no display holds.
#include <gtest/gtest.h>

#include <climits>

#include "Graphics/PC/WindowPlacement.h"

namespace {

TEST(WindowPlacement, ClientSizeIsTheDefaultOrClampedToTheDisplay) {
    const DWORD style = WS_CAPTION | WS_THICKFRAME;
    RECT frame = {0, 0, 0, 0};
    AdjustWindowRect(&frame, style, FALSE);
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    RECT desktop = {};
    GetClientRect(GetDesktopWindow(), &desktop);
    const int limitWidth = desktop.right > 0 && desktop.right < 16384 ? desktop.right : 16384;
    const int limitHeight = desktop.bottom > 0 && desktop.bottom < 16384 ? desktop.bottom : 16384;
    struct Case {
        int32_t width, height;
        int clientWidth, clientHeight;
        int headlessWidth, headlessHeight;   // no desktop: 16,384 only
    } const cases[] = {
        {0, 0, 800, 600, 800, 600},
        {INT_MAX, INT_MAX, limitWidth, limitHeight, 16384, 16384},
        {INT_MIN, -5, 1, 1, 1, 1},
        {640, 0, 640 < limitWidth ? 640 : limitWidth, 600, 640, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const WindowPlacement p = CentredWindowPlacement(style, c.width, c.height);
        EXPECT_EQ(p.width - frameWidth, c.clientWidth);
        EXPECT_EQ(p.height - frameHeight, c.clientHeight);
        // The back buffer takes the same clamp; without the desktop, 16,384 only.
        int32_t w = c.width, h = c.height;
        ClampClientSize(&w, &h, true);
        EXPECT_EQ(w, c.clientWidth);
        EXPECT_EQ(h, c.clientHeight);
        w = c.width;
        h = c.height;
        ClampClientSize(&w, &h, false);
        EXPECT_EQ(w, c.headlessWidth);
        EXPECT_EQ(h, c.headlessHeight);
    }
}

}  // namespace
