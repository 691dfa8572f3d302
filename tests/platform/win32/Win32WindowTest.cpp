/*
 * Checks the window side of the Win32 layer within one process: frame arithmetic, creation and
 * visibility, focus, placement, class registration and the gamma ramp. Most windows use
 * RecordingProc, whose log the fixture clears before each test, so a test can ask afterwards which
 * messages arrived. Tests that need no real SDL window switch to headless mode first, and the
 * fixture resets that mode around each test. Registered classes outlast a test, which is why each
 * test uses class names of its own.
 */
#include "Win32TestSupport.h"

#include <SDL2/SDL.h>

using namespace win32test;

namespace {

class Win32WindowTest : public RuntimeDirTest {};

TEST(Win32AdjustWindowRect, GrowsClientRectangleByStyle) {
    struct Case {
        DWORD style;
        DWORD exStyle;
        BOOL menu;
        RECT expected;   // from the client rectangle {0, 0, 800, 600}
    };
    // A caption with a sizing frame adds 8 on each side and 23 more on top, hence -31; a menu adds
    // another 20, hence -51. A caption alone has a border of 3, so its top is -(3 + 23) = -26. A
    // plain border adds 1, a client edge 2 and a bare pop-up nothing.
    const Case cases[] = {
        {WS_CAPTION | WS_THICKFRAME, 0, FALSE, {-8, -31, 808, 608}},
        {WS_OVERLAPPEDWINDOW, 0, FALSE, {-8, -31, 808, 608}},
        {WS_CAPTION | WS_THICKFRAME, 0, TRUE, {-8, -51, 808, 608}},
        {WS_CAPTION, 0, FALSE, {-3, -26, 803, 603}},
        {WS_BORDER, 0, FALSE, {-1, -1, 801, 601}},
        {WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST, FALSE, {0, 0, 800, 600}},
        {WS_POPUP, WS_EX_CLIENTEDGE, FALSE, {-2, -2, 802, 602}},
    };
    for (const Case& c : cases) {
        // Built anew for each case, because the call changes the rectangle in place.
        RECT r{0, 0, 800, 600};
        ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, c.exStyle));
        EXPECT_EQ(r.left, c.expected.left) << std::hex << c.style;
        EXPECT_EQ(r.top, c.expected.top) << std::hex << c.style;
        EXPECT_EQ(r.right, c.expected.right) << std::hex << c.style;
        EXPECT_EQ(r.bottom, c.expected.bottom) << std::hex << c.style;
    }
    EXPECT_FALSE(AdjustWindowRect(nullptr, WS_CAPTION, FALSE));
    // Rectangles at LONG's ends grow no further than its range.
    RECT huge{INT32_MIN + 2, INT32_MIN + 2, INT32_MAX - 2, INT32_MAX - 2};
    // Each edge has only 2 units left before the limit while the frame needs at least 8, so plain
    // arithmetic would overflow.
    ASSERT_TRUE(AdjustWindowRect(&huge, WS_CAPTION | WS_THICKFRAME, TRUE));
    EXPECT_EQ(huge.left, INT32_MIN);
    EXPECT_EQ(huge.top, INT32_MIN);
    EXPECT_EQ(huge.right, INT32_MAX);
    EXPECT_EQ(huge.bottom, INT32_MAX);
}

TEST_F(Win32WindowTest, WindowGetsClientSizeAndStaysHiddenUntilShown) {
    EnsureClass("SkTestWindowA");
    RECT r{0, 0, 640, 480};
    AdjustWindowRect(&r, WS_CAPTION | WS_THICKFRAME, FALSE);
    // The outer size is 656 by 519, that is 640 + 16 and 480 + 31 + 8. Creation must take the
    // frame off again to reach the client size checked below.
    HWND w = CreateWindowExA(0, "SkTestWindowA", "Title A", WS_CAPTION | WS_THICKFRAME, 10, 20, r.right - r.left,
                             r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(PlatformGetSDLWindow(w), nullptr) << SDL_GetError();
    EXPECT_TRUE(Saw(WM_CREATE, 0));

    RECT client;
    ASSERT_TRUE(GetClientRect(w, &client));
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    int sw = 0, sh = 0;
    // The SDL window has the size of the client area, not of the outer rectangle.
    SDL_GetWindowSize(PlatformGetSDLWindow(w), &sw, &sh);
    EXPECT_EQ(sw, 640);
    EXPECT_EQ(sh, 480);
    RECT outer;
    ASSERT_TRUE(GetWindowRect(w, &outer));
    // The position passed at creation is that of the outer frame, not of the client area.
    EXPECT_EQ(outer.left, 10);
    EXPECT_EQ(outer.top, 20);
    EXPECT_EQ(outer.right - outer.left, r.right - r.left);

    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_FALSE(SDL_GetWindowFlags(PlatformGetSDLWindow(w)) & SDL_WINDOW_SHOWN);
    // ShowWindow returns whether the window was visible before the call, so the first call gives
    // FALSE and the second TRUE.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));   // was hidden
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(ShowWindow(w, SW_SHOW));

    // Six bytes hold five characters and the terminator, so "Title A" is cut after "Title"; the
    // returned length leaves the terminator out.
    char title[6];
    EXPECT_EQ(GetWindowTextA(w, title, sizeof(title)), 5);
    EXPECT_STREQ(title, "Title");   // truncated, terminated
    EXPECT_EQ(FindWindowA("sktestwindowa", nullptr), w);   // class names ignore case
    EXPECT_EQ(FindWindowA(nullptr, "Title A"), w);

    EXPECT_TRUE(DestroyWindow(w));
    // The procedure gets WM_DESTROY during DestroyWindow itself, since no message loop runs in
    // this test.
    EXPECT_TRUE(Saw(WM_DESTROY, 0));
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(PlatformGetSDLWindow(w), nullptr);
    EXPECT_EQ(FindWindowA("SkTestWindowA", nullptr), nullptr);
    // A stale handle is refused, so destroying twice reports failure.
    EXPECT_FALSE(DestroyWindow(w));
}

TEST_F(Win32WindowTest, VisibleStyleShowsAtCreation) {
    EnsureClass("SkTestWindowVisible");
    HWND w = CreateWindowExA(WS_EX_TOPMOST, "SkTestWindowVisible", "t", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // No ShowWindow call comes before this; the style alone makes the window visible.
    EXPECT_TRUE(IsWindowVisible(w));
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 320);   // a pop-up has no frame
    EXPECT_EQ(client.bottom, 200);
    DestroyWindow(w);
}

TEST_F(Win32WindowTest, HeadlessWindowHasNoSdlWindowButTakesMessages) {
    EnsureClass("SkTestHeadless");
    PlatformSetHeadless(true);
    // 816 by 639 is the outer size for an 800 by 600 client area: 816 - 16 and 639 - 31 - 8. The
    // frame is taken off even though there is no SDL window.
    HWND w = CreateWindowExA(0, "SkTestHeadless", "h", WS_CAPTION | WS_THICKFRAME, 0, 0, 816, 639, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(PlatformGetSDLWindow(w), nullptr);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_EQ(SendMessageA(w, WM_ERASEBKGND, 0, 0), 1);
    ASSERT_TRUE(PostMessageA(w, WM_USER + 1, 7, 8));
    MSG m;
    // The null window accepts messages for any window. The posted one must come out first, so
    // creating the window may leave nothing queued ahead of it.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, w);
    EXPECT_EQ(m.message, WM_USER + 1);
    EXPECT_EQ(m.wParam, 7u);
    EXPECT_EQ(m.lParam, 8);
    DestroyWindow(w);
}

TEST_F(Win32WindowTest, FocusAndPlacementFollowTheWindow) {
    EnsureClass("SkTestFocus");
    PlatformSetHeadless(true);
    HWND w = CreateWindowExA(0, "SkTestFocus", "f", WS_CAPTION | WS_THICKFRAME, 0, 0, 816, 639, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // Clears the focus first, so the next SetFocus has a known previous holder, null, to return.
    SetFocus(nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(w), nullptr);
    EXPECT_EQ(GetFocus(), w);

    WINDOWPLACEMENT p{};
    // The structure carries its own size, which Win32 callers fill in before the call.
    p.length = sizeof p;
    ASSERT_TRUE(GetWindowPlacement(w, &p));
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
    ShowWindow(w, SW_MINIMIZE);
    ASSERT_TRUE(GetWindowPlacement(w, &p));
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_FALSE(GetWindowPlacement(nullptr, &p));

    DestroyWindow(w);
    EXPECT_EQ(GetFocus(), nullptr);   // a destroyed window has no focus
}

TEST_F(Win32WindowTest, DesktopRectangleCentresTheWindow) {
    RECT desk;
    // Outside headless mode the size depends on the display in use, so only positive values are
    // required.
    ASSERT_TRUE(GetClientRect(GetDesktopWindow(), &desk));
    EXPECT_EQ(desk.left, 0);
    EXPECT_EQ(desk.top, 0);
    EXPECT_GT(desk.right, 0);
    EXPECT_GT(desk.bottom, 0);
    PlatformSetHeadless(true);
    ASSERT_TRUE(GetClientRect(GetDesktopWindow(), &desk));
    EXPECT_EQ(desk.right, 800);   // no display in a headless run
    EXPECT_EQ(desk.bottom, 600);
}

TEST_F(Win32WindowTest, ClassRegistrationErrors) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "SkTestDuplicate";
    // The class stays registered for the life of the process. When the test is repeated there,
    // this returns 0 and the duplicate check is skipped.
    ATOM a = RegisterClassA(&wc);
    if (a != 0) {   // first run in this process
        EXPECT_EQ(RegisterClassA(&wc), 0);
        EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    }
    wc.lpfnWndProc = nullptr;
    // A new name, so that only the missing procedure can make the registration fail and not a
    // duplicate.
    wc.lpszClassName = "SkTestNoProc";
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(CreateWindowExA(0, "SkTestNoSuchClass", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

LRESULT RefuseCreate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Returning -1 from WM_CREATE tells CreateWindowExA to give up and return null.
    if (msg == WM_CREATE) return -1;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(Win32WindowTest, CreateRefusedByProcedureYieldsNull) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = RefuseCreate;
    wc.lpszClassName = "SkTestRefuse";
    RegisterClassA(&wc);
    PlatformSetHeadless(true);
    EXPECT_EQ(CreateWindowExA(0, "SkTestRefuse", "r", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    // The refused window must leave no entry behind that a lookup could still find.
    EXPECT_EQ(FindWindowA("SkTestRefuse", nullptr), nullptr);
}

TEST(Win32Gdi, GammaRampStartsLinearAndKeepsWhatIsSet) {
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    WORD ramp[3][256];
    ASSERT_TRUE(GetDeviceGammaRamp(dc, ramp));
    // Kept so the ramp can be put back at the end, as the changed entry would otherwise stay set
    // after the test.
    WORD saved[3][256];
    memcpy(saved, ramp, sizeof(ramp));
    EXPECT_EQ(ramp[0][0], 0);
    // In a linear ramp entry i is i * 257, which spreads 0 to 255 over the full 16 bits: 128 gives
    // 32896 and 255 gives 65535.
    EXPECT_EQ(ramp[1][128], 128 * 257);
    EXPECT_EQ(ramp[2][255], 0xFFFF);
    ramp[0][10] = 1234;
    ASSERT_TRUE(SetDeviceGammaRamp(dc, ramp));
    WORD back[3][256];
    ASSERT_TRUE(GetDeviceGammaRamp(dc, back));
    EXPECT_EQ(back[0][10], 1234);
    SetDeviceGammaRamp(dc, saved);
    EXPECT_EQ(SetICMMode(dc, ICM_OFF), 1);
    // ICM_QUERY returns the current mode, whereas setting a mode returns 1 for success.
    EXPECT_EQ(SetICMMode(dc, ICM_QUERY), ICM_OFF);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    EXPECT_NE(GetStockObject(BLACK_BRUSH), nullptr);
}

}  // namespace
