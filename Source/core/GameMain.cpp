// GameMain: the game's start-up after WinMain (window, hardware, game states) and its frame loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Graphics/PC/HardwareDetection.h"
#include "Graphics/PC/WindowPlacement.h"
#include "platform/d3d9/D3D9.h"
#include "Source/core/CommandLine.h"
#include "Source/core/GameState.h"
#include "Source/core/LogEnvironmentLocal.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/core/MissionSession.h"
#include "Source/core/Mission.h"
#include "Source/core/ProcessStart.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetServices.h"
#include "Source/posts/EntityBuildingArmed.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "online/SteamAuthProvider.h"
#include "sound/SoundFileThread.h"
#include "sound/SoundServices.h"

// The store's application id for the Steam start-up (a build setting).
#ifndef SK_STEAM_APP_ID
#define SK_STEAM_APP_ID 0u
#endif


HINSTANCE g_hInstance = nullptr;
HWND g_hWnd = nullptr;

namespace {

// Holds the plain product title until the search for an existing window is done; headless and
// dedicated runs then get a suffix, before the class is registered under it.
char s_className[64];
WORD s_gammaRamp[3][256];

bool CreateMainWindow(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC | CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    wc.hCursor = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = s_className;
    if (RegisterClassA(&wc) == 0) return false;

    const StartupOptions& o = g_startupOptions;
    DWORD style;
    DWORD exStyle;
    // The windowed style lacks WS_VISIBLE, so that window is created hidden, while the popup shows
    // at once and stays above the others.
    if (o.windowed) {
        style = WS_CAPTION | WS_THICKFRAME;
        exStyle = 0;
    } else {
        style = WS_POPUP | WS_VISIBLE;
        exStyle = WS_EX_TOPMOST;
    }
    const WindowPlacement p = CentredWindowPlacement(style, o.windowWidth, o.windowHeight);

    // Under Win32 the window procedure is already called during CreateWindowExA, so g_hInstance is
    // set beforehand; g_hWnd is still null while those first messages are handled.
    g_hInstance = instance;
    g_hWnd = CreateWindowExA(exStyle, s_className, kProductTitle, style, p.left, p.top, p.width, p.height, nullptr,
                             nullptr, instance, nullptr);
    return g_hWnd != nullptr;
}

// Needs the main window, whose handle the video mode test receives. The sound file thread runs for
// the whole detection, and Direct3DCreate9 may yield null, hence the test before Release.
void EnumerateHardware() {
    StartSoundFileThread(0x7FFFFFFF);
    IDirect3D9* d3d = Direct3DCreate9(32);
    TestVideoModes(d3d, g_hWnd);
    DetectHardwareProfile(d3d);
    if (d3d != nullptr) d3d->Release();
    StopSoundFileThread();
}

// A fatal message box may block only a player's run on a real display.
bool HasInteractiveDisplay() {
    // The offscreen and dummy drivers rule out a display even when DISPLAY is set. Below, a
    // variable that is set but empty counts as unset.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != 0) || (wayland != nullptr && *wayland != 0);
}

}  // namespace

const char* GetWindowClassName() { return s_className; }

// Returns 1 when there is no runtime folder or the lock cannot be made; the other ways out, a
// failed window creation included, return 0.
int GameMain(HINSTANCE instance, const char* commandLine) {
    if (commandLine == nullptr) commandLine = "";
    InstallLowerLayerHooks();
    InstallArmedBuildingCatapultHooks();
    tz::SteamAuthProvider::Init(SK_STEAM_APP_ID);
    // Registered before the lock is taken, so a normal exit from any later point releases it.
    std::atexit(ReleaseSingleInstanceMutex);

    PlatformIgnoreBrokenPipe();
    PlatformInstallCloseSignals();
    // Read from the raw text because the options are parsed only after the lock and the log are
    // set up. Both words must occur, in exactly this lower-case spelling.
    const bool dedicated = std::strstr(commandLine, "/autonet") != nullptr && std::strstr(commandLine, "dedicated") != nullptr;
    if (PlatformRuntimeDir()[0] == 0) {
        std::fprintf(stderr, "%s cannot start: no usable runtime folder (XDG_RUNTIME_DIR, /tmp, home)\n", kProductTitle);
        return 1;
    }
    // A dedicated run takes no lock, so it can start beside a running game or another server.
    if (!dedicated) {
        switch (AcquireSingleInstanceMutex()) {
        case SingleInstanceLock::kTaken: break;
        case SingleInstanceLock::kHeldElsewhere:
            // The running instance is the one to use: the Part's exit.
            std::fprintf(stderr, "%s is already running: another instance holds its lock\n", kProductTitle);
            return 0;
        case SingleInstanceLock::kFailed:
            std::fprintf(stderr, "%s cannot start: its single-instance lock could not be made in %s: %s\n",
                         kProductTitle, PlatformRuntimeDir(), PlatformLastMutexErrorText());
            return 1;
        }
    }

    LogInit();
    // Before the server configuration, whose replies and warnings are logged.
    LogSetLevels(3u, 6);
    // Follows the fixed levels above, which would otherwise overwrite what it sets.
    ApplyLogEnvironment();
    SetMissionName(nullptr);
    // The mission name and the options are cleared before the command line is split, since
    // applying it fills them in; a later reset would discard what was asked for.
    ResetStartupOptionsForRun();
    LoadDedicatedServerConfig(commandLine);
    CommandLineSplit(commandLine);

    std::strcpy(s_className, kProductTitle);
    const StartupOptions& o = g_startupOptions;
    if (!o.headless) {
        // The class name is still the bare title here, so a window registered with the "
        // Dedicated" suffix is not matched. A match is restored to the screen and this run ends.
        if (HWND existing = FindWindowA(s_className, nullptr)) {
            ShowWindow(existing, SW_RESTORE);
            return 0;
        }
    }

    ReportCommandLineCut();
    // Depends on the split above: a mission named on the command line starts directly, otherwise
    // the shell comes first.
    GameState::SetState(o.missionFromCommandLine ? GameState::kMissionId : GameState::kShellId);

    // Must precede CreateMainWindow, which registers and creates the window under this name.
    if (o.headless || dedicated) StringAppend(s_className, " Dedicated", sizeof(s_className));
    PlatformSetHeadless(o.headless);
    ErrorDialogSetInteractive(!o.headless && !dedicated && HasInteractiveDisplay());
    SetCrashActivity("creating the window");
    if (!CreateMainWindow(instance)) {
        SK_LOG(LOG_ERROR, "could not create the window of class %s", s_className);
        return 0;
    }

    if (!o.headless) {
        bool fellBack = false;
        if (PlatformWindowsAreOffscreen(&fellBack)) {
            // FrameStep reads this flag and sleeps one millisecond a frame in runs that are not
            // dedicated.
            g_startupOptions.unseenWindow = true;
            if (fellBack)
                std::fprintf(stderr, "%s: no display (DISPLAY and WAYLAND_DISPLAY are unset): the window is drawn "
                                     "offscreen, unseen, and the run is paced as a headless one\n", kProductTitle);
        }
    }

    if (o.headless) {
        // A headless run shows nothing: one line says what it runs and how it ends.
        if (o.missionFromCommandLine)
            std::fprintf(stderr, "skirmora2: headless, running the mission %s; SIGINT or SIGTERM ends it\n",
                         GetMissionName());
        else
            std::fprintf(stderr, "skirmora2: headless, running the front end; SIGINT or SIGTERM ends it\n");
    }

    // Comes after the window exists and returns before the message loop, so such a run detects the
    // hardware and ends without playing.
    if (o.enumerateHardware) {
        SetCrashActivity("enumerating the hardware");
        EnumerateHardware();
        return 0;
    }

    HDC dc = GetDC(g_hWnd);
    // The display's ramp is read into s_gammaRamp before the message loop starts; RunMessageLoop
    // then holds control until the game ends.
    GetDeviceGammaRamp(dc, s_gammaRamp);
    SetICMMode(dc, ICM_OFF);
    RunMessageLoop();
    return 0;
}
