// The main window procedure: activation, close, mouse release and sound muting.

#include <cstdlib>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Source/control/InputDevices.h"
#include "Source/control/RedMouse.h"
#include "Source/core/GameState.h"
#include "Source/core/LevelReadingFlagLocal.h"
#include "Source/core/Mission.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/ProcessStart.h"
#include "Source/core/StartupOptions.h"
#include "Source/hud/LoadDisplay.h"
#include "Source/shell/PauseMenu.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "sound/SoundServices.h"

namespace {

// Set by SC_CLOSE and by the close path; while it is true, losing activation no longer pauses the
// game, releases the mouse or minimises the window.
bool s_closing = false;
// A termination signal that arrived during a level read, held until TakeDeferredSignalClose hands
// it out.
bool s_signalCloseDeferred = false;
constexpr uint32_t kMouseCursorTexture = HashName("mousecursor");

void ReleaseFirstMouse() {
    RedMouse* mouse = GetMouseDevice(0);
    if (mouse != nullptr && mouse->IsPresent()) mouse->Release();
}

// Ends the process from the close path: nothing after this runs.
[[noreturn]] void CloseAndExit(HWND window) {
    // Raised before the teardown, so that an OnAppActivate(false) during it returns before it
    // touches the pause menu, mouse or window.
    s_closing = true;
    PlatformCloseTakenUp();
    if (Snd::GetStartSpeakerMode() != 0) Snd::SetSpeakerMode(Snd::GetStartSpeakerMode());
    SetCrashActivity("closing the game");
    EndMission();
    GameState::Unload(GameState::GetCurrentId() == GameState::kShellId ? GameState::kLoadShell
                                                                         : GameState::kLoadMission);
    GameState::Shutdown();
    // GetMenu needs a live window, so the menu goes before DestroyWindow.
    if (HMENU menu = GetMenu(window)) DestroyMenu(menu);
    DestroyWindow(window);
    PostQuitMessage(0);
    g_hWnd = nullptr;
    TerminateProcess(GetCurrentProcess(), 0);
    std::abort();   // not reached: the current process always terminates
}

}  // namespace

void MuteSound() {
    Snd::MasterBus().SetGain(0.0f, true);
}

// The profile of the pausing joystick stores the volume in tenths, so 7 becomes a gain of 0.7.
// Without a profile the gain is 1.
void RestoreSoundVolume() {
    float gain = 1.0f;
    if (const PlayerProfile* profile = GetProfile(PauseMenu::GetPausingJoystick()))
        gain = static_cast<float>(profile->GetMasterVolume()) / 10.0f;
    Snd::MasterBus().SetGain(gain, true);
    Snd::RefreshBusGains();
}

// True restores the volume and false mutes it; neither has an effect while sound is not running.
void SetSoundMuted(bool unmute) {
    if (!IsSoundRunning()) return;
    if (unmute)
        RestoreSoundVolume();
    else
        MuteSound();
}

void OnAppActivate(bool active) {
    const bool windowed = g_startupOptions.windowed;
    SK_LOG(LOG_VERBOSE, "window %s", active ? "active" : "inactive");
    if (active) {
        // While player 0 is paused the sound stays as it is.
        if (!PauseMenu::IsPlayerPaused(0)) SetSoundMuted(true);
        SetCursor(nullptr);
        if (!windowed && g_hWnd != nullptr) ShowWindow(g_hWnd, SW_RESTORE);
        return;
    }
    if (s_closing) return;
    // Losing focus pauses only a local game outside the shell whose load display exists but is not
    // showing. The mouse release and the arrow cursor below follow whether or not it paused.
    if (GameState::GetCurrentId() != GameState::kShellId && PauseMenu::IsLocalGame() && LoadDisplay::Exists() &&
        !LoadDisplay::IsShown() && !g_startupOptions.noFocusPause) {
        PauseMenu::SetPlayerPaused(0, true);
        PauseGame();
    }
    ReleaseFirstMouse();
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    if (!windowed && g_hWnd != nullptr) ShowWindow(g_hWnd, SW_MINIMIZE);
}

// Hands out a deferred close once, since taking it clears the flag. During a level read the flag
// stays set for a later call.
bool TakeDeferredSignalClose() {
    if (!s_signalCloseDeferred || IsReadingLevelFile()) return false;
    s_signalCloseDeferred = false;
    return true;
}

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        if (IsReadingLevelFile()) {
            // A window close waits for the user to close again; a termination
            // signal is carried out once the read is over.
            if (lParam == kCloseSignalLParam) s_signalCloseDeferred = true;
            return 0;
        }
        // Does not return, so control cannot fall into the next case.
        CloseAndExit(window);
    case WM_ACTIVATE:
    case WM_KEYDOWN:
        return 0;
    case WM_ACTIVATEAPP:
        SetAppActive(wParam != 0);
        return 0;
    case WM_SETCURSOR:
        SetCursor(nullptr);
        if (!g_startupOptions.headless) SetCursorFromTexture(RedTexture::Find(kMouseCursorTexture), 0, 0);
        // A nonzero answer stops further processing, which would otherwise put back the window
        // class's cursor.
        return 1;
    case WM_ERASEBKGND:
        return 1;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before the
        // comparison: 0xF012 becomes 0xF010.
        switch (wParam & 0xFFF0u) {
        case SC_MINIMIZE:
            ReleaseFirstMouse();
            if (!PauseMenu::IsPlayerPaused(0)) SetSoundMuted(false);
            break;
        case SC_MAXIMIZE:
        case SC_RESTORE:
            if (!PauseMenu::IsPlayerPaused(0)) SetSoundMuted(true);
            break;
        case SC_CLOSE:
            s_closing = true;
            break;
        case SC_TASKLIST:
        case SC_SCREENSAVE:
        case SC_MONITORPOWER:
            // Not passing these on keeps the task list, the screen saver and monitor power-down
            // from starting through this window.
            return 0;
        default:
            break;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
