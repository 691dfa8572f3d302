// The autonet driver: each front-end frame it looks at the shell's top screen
// (or pop-up) and, after that screen's number of steps, presses one of its
// inputs through the screen's Lua table, types into the on-screen keyboard,
// walks the session list to the autonet session, or accepts the lobby.
#include "Source/net/NetAutoNet.h"

#include <strings.h>

#include <cstring>

#include "Source/net/NetLatency.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetTransport.h"
#include "Source/script/LuaCall.h"
#include "Source/shell/ShellServices.h"
#include "base/Log.h"

namespace {

constexpr float kStepSeconds = 0.1f;
// The network clock is a float: a tenth of a second read back may fall short by a rounding step.
constexpr float kStepTolerance = 0.001f;
constexpr int kCreateOptionsBots = 32;
// At 0.1 s a step, the first Back on the session list comes at count 501, about 50 s in. The count
// then goes on from 90, so the next Back is 411 steps later.
constexpr int kListRestartSteps = 500;
constexpr int kListRestartCounter = 90;
constexpr int kDownPresses = 7;   // the countdown's start: eight presses in all
constexpr int kTypedCapacity = 64;
constexpr const char* kSessionListLayout = "mpsessionlist_listbox_layout";
constexpr const char* kSessionListContents = "mpsessionlist_listbox_contents";

enum NameSource : int { kNameNone = 0, kNameAutoNet = 1, kNameSession = 2 };

// One counter serves all screens and pop-ups and is not cleared when the top screen changes, so
// the press meant to leave a screen normally restarts it. `started` tells whether `lastStep` holds
// a real time; `stopped` stays set until ResetAutoNetDriver.
struct Driver {
    bool started = false;
    bool stopped = false;
    float lastStep = 0.0f;
    int counter = 0;
    int nameSource = kNameNone;
    // -1 means no run of downs is under way; 0 means the next down is the last one.
    int downCountdown = -1;
};
Driver s_driver;
// Kept outside Driver, so ResetAutoNetDriver leaves the cable check as it was set.
bool s_cableCheck = false;
bool (*s_cableIn)() = nullptr;

bool IsScreen(const char* top, const char* name) { return std::strcmp(top, name) == 0; }

bool IsDedicatedMode() { return GetAutoNetModeWord() == kAutoNetDedicated; }

void Press(const char* target, const char* input) {
    SK_LOG(LOG_VERBOSE, "autonet: %s %s", target, input);
    CallLuaMethod(target, input);
}

void SetStartCount() { SetMinimumPlayerCount(GetAutoNetPlayerCount()); }

// The countdown goes back to -1 too, so a rebuilt rotation gets its full run of eight downs.
void RebuildRotation() {
    SetupAutoNetMissions();
    s_driver.downCountdown = -1;
}

// The on-screen keyboard's text for the screens passed.
void TypeName(const char* screen) {
    // Typed as it stands if the keyboard comes up before ifs_login or ifs_mp_main has chosen a
    // source.
    const char* text = "<NULL>";
    if (s_driver.nameSource == kNameAutoNet) text = "AUTONET";
    if (s_driver.nameSource == kNameSession) text = GetAutoNetGameName();
    char16_t wide[kTypedCapacity] = {};
    // Stops after 63 characters, leaving the zeroed last place as terminator. The unsigned cast
    // keeps a byte such as 0xE9 at 0x00E9 instead of sign-extending it.
    for (int i = 0; i < kTypedCapacity - 1 && text[i] != 0; ++i) wide[i] = static_cast<unsigned char>(text[i]);
    CallLuaMethodWideString(screen, "AcceptString", wide);
}

// Every tenth step on the session list: accept the autonet session, else move towards it.
void WalkSessionList(const char* screen) {
    float selected = 0.0f;
    // A layout that cannot be read gets no press; the next try comes ten steps later.
    if (!GetInterfaceTableNumber(kSessionListLayout, "SelectedIdx", &selected)) return;
    const int index = static_cast<int>(selected);
    const int rows = GetInterfaceListLength(kSessionListContents);
    // Rows count from 1. An empty list has zero rows, so whatever is selected fails this test.
    if (index < 1 || index > rows) return;
    char name[kTypedCapacity];
    if (GetInterfaceListRowText(kSessionListContents, index, "namestr", name, sizeof name) &&
        strcasecmp(name, GetAutoNetGameName()) == 0) {
        Press(screen, "Input_Accept");
        s_driver.counter = 0;
        return;
    }
    // On the last row without a match, go back to the top in a single step: with five rows that is
    // four ups. The walk then starts down again, so sessions that appeared meanwhile are met too.
    if (index == rows) {
        for (int i = 1; i < rows; ++i) Press(screen, "Input_GeneralUp");
    } else {
        Press(screen, "Input_GeneralDown");
    }
}

// The dedicated server's presses on the game options: eight downs nine steps apart, then right.
void StepGameOptions(const char* screen) {
    // A reference, because the run of downs works by setting the driver's count back.
    int& counter = s_driver.counter;
    if (counter == 10) {
        // An empty rotation gets one mission before it is set up.
        if (GetAutoNetMissionCount() == 0) AddAutoNetMission("mav1i", 250, 250);
        RebuildRotation();
    }
    if (counter == 20 && IsDedicatedMode()) {
        Press(screen, "Input_GeneralDown");
        // The first down sets 7, which drops to 6 at once. The count returns to 11, so 20 comes
        // round nine steps later. The seventh down leaves 0; the eighth finds it there, restores
        // -1 and lets the count run on to 30 and 50.
        if (s_driver.downCountdown < 0) s_driver.downCountdown = kDownPresses;
        if (s_driver.downCountdown > 0) {
            --s_driver.downCountdown;
            counter = 11;
        } else {
            s_driver.downCountdown = -1;
        }
    }
    if (counter == 30 && IsDedicatedMode()) Press(screen, "Input_GeneralRight");
    if (counter == 50) {
        Press(screen, "Input_Accept");
        counter = 0;
    }
}

// Presses `input` when the counter is `at`; `reset` then restarts the count.
bool At(const char* screen, int at, const char* input, bool reset) {
    // An exact match works because the count rises by one a step. After a reset it is 0, so later
    // At calls in the same step, all with higher counts, do not fire.
    if (s_driver.counter != at) return false;
    Press(screen, input);
    if (reset) s_driver.counter = 0;
    return true;
}

// A pop-up that is not listed neither counts nor presses, so the screen beneath resumes at the
// count it had.
void StepPopup(const char* popup) {
    if (IsScreen(popup, "Popup_LobbyOpts")) {
        ++s_driver.counter;
        At(popup, 10, "Input_Accept", true);
    } else if (IsScreen(popup, "ifs_mpgs_login")) {
        ++s_driver.counter;
        At(popup, 10, "Input_GeneralRight", false);
        At(popup, 20, "Input_Accept", true);
    }
}

// Every screen counts here, known or not. Within a screen the counts leave time between inputs:
// moves come first, and the accept that follows takes what they selected.
void StepScreen(const char* s) {
    int& counter = s_driver.counter;
    ++counter;
    const int mode = GetAutoNetModeWord();
    if (IsScreen(s, "ifs_legal")) {
        // Held at zero while this screen is up, so the next one starts from a fresh count.
        counter = 0;
    } else if (IsScreen(s, "ifs_start")) {
        // Not an exact match, so a count that arrives already above 10 still gets its press.
        if (counter > 10) {
            Press(s, "Input_Start");
            counter = 0;
        }
    } else if (IsScreen(s, "ifs_login")) {
        // Only remembered here; the keyboard screen reads it when it comes up.
        s_driver.nameSource = kNameAutoNet;
        At(s, 30, "Input_Accept", true);
    } else if (IsScreen(s, "ifs_main")) {
        At(s, 10, "Input_GeneralDown", false);
        At(s, 20, "Input_Accept", true);
    } else if (IsScreen(s, "ifs_mpxl_login")) {
        At(s, 10, "Input_Accept", true);
    } else if (IsScreen(s, "ifs_mp")) {
        // With LAN set the accept at 20 takes the entry already selected; otherwise one down comes
        // first.
        if (counter == 10 && !GetAutoNetIsLan()) Press(s, "Input_GeneralDown");
        if (counter == 10 && mode == kAutoNetDedicated) SetStartCount();
        At(s, 20, "Input_Accept", true);
    } else if (IsScreen(s, "ifs_mp_main")) {
        s_driver.nameSource = kNameSession;
        // Host and dedicated server move one entry down before the accept; a client takes the
        // entry already selected.
        if (mode == kAutoNetHost || mode == kAutoNetDedicated) At(s, 10, "Input_GeneralDown", false);
        At(s, 20, "Input_Accept", true);
    } else if (IsScreen(s, "ifs_vkeyboard")) {
        // The text goes in 20 steps, about two seconds, before the accept at 40.
        if (counter == 20) TypeName(s);
        At(s, 40, "Input_Accept", true);
    } else if (IsScreen(s, "ifs_mp_createopts") || IsScreen(s, "ifs_mp_createoptsds")) {
        if (counter == 10) SetSessionBotCount(kCreateOptionsBots);
        At(s, 100, "Input_Accept", true);
    } else if (IsScreen(s, "ifs_missionselect")) {
        At(s, 10, "Input_Accept", false);
        At(s, 20, "Input_Accept", false);
        At(s, 30, "Input_GeneralLeft", false);
        At(s, 40, "Input_GeneralUp", false);
        At(s, 50, "Input_Accept", true);
    } else if (IsScreen(s, "ifs_mp_maptype")) {
        At(s, 10, "Input_GeneralDown", false);
        At(s, 20, "Input_Accept", true);
    } else if (IsScreen(s, "ifs_mp_gameopts")) {
        StepGameOptions(s);
    } else if (IsScreen(s, "ifs_mp_lobby") || IsScreen(s, "ifs_lobby")) {
        // Tested on each step from 11 on, since players may be confirmed at any time. The host
        // game may not exist yet, hence the null test before its count is read.
        if (mode == kAutoNetHost && counter >= 11 && g_netHostGame != nullptr &&
            g_netHostGame->GetConfirmedCount() >= GetAutoNetPlayerCount()) {
            Press(s, "Input_Accept");
            counter = 0;
        }
    } else if (IsScreen(s, "ifs_mp_lobbyds")) {
        if (counter == 10) SetStartCount();
    } else if (IsScreen(s, "ifs_mp_sessionlist")) {
        if (counter > kListRestartSteps) {
            counter = kListRestartCounter;
            // Back is pressed once the list has had its 500 steps without a match.
            Press(s, "Input_Back");
        } else if (counter % 10 == 0) {
            WalkSessionList(s);
        }
    }
}

}  // namespace

// The random step, clock, service poll and cable check come before the autonet test, so they run
// with autonet off as well.
void UpdateAutoNet() {
    NextSessionRandom();
    if (IsInShell()) {
        NetAdvanceClock(true);
        PollOnlineServices();
    }
    if (s_cableCheck && !(s_cableIn != nullptr ? s_cableIn() : IsNetCableIn())) {
        if (IsInShell()) {
            ReportNoConnection();
        } else {
            NetQuitToShell(GetNetTick());
            // The direct mode's text is the shell's own no-cable error.
            ReturnToShellWithError(9, NetUsesDirectSockets() ? "xlive.errors.nocable_syslink" : "common.mp.errors.nocable");
        }
    }
    if (!IsAutoNetEnabled()) return;
    if (!IsInShell()) {
        // Latched on the first frame outside the shell: coming back from a mission does not start
        // the presses again.
        s_driver.stopped = true;
        s_driver.lastStep = 0.0f;
        return;
    }
    const char* top = GetGuiTopScreenName();
    // Tested ahead of the stop flag and the timer, so the count and rotation are set on each frame
    // this screen is on top, even after the driver has stopped.
    if (IsScreen(top, "ifs_mp_autonet")) {
        SetStartCount();
        RebuildRotation();
    }
    if (s_driver.stopped) return;
    const float now = GetNetTime();
    // The first step does not wait. Later ones take 0.099 s as enough, and time is not made up:
    // after a 0.35 s frame one step is taken, not three.
    if (s_driver.started && now - s_driver.lastStep < kStepSeconds - kStepTolerance) return;
    s_driver.started = true;
    s_driver.lastStep = now;
    const char* popup = GetGuiPopupName();
    // An open pop-up takes the step in place of the screen under it.
    if (popup[0] != 0)
        StepPopup(popup);
    else
        StepScreen(top);
}

void ResetAutoNetDriver() { s_driver = Driver{}; }

int GetAutoNetStepCounter() { return s_driver.counter; }

void SetAutoNetCableCheck(bool on, bool (*cableIn)()) {
    s_cableCheck = on;
    s_cableIn = cableIn;
}
