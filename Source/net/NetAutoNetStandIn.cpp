// Stand-in for the autonet driver until the front-end screens exist: it runs the steps the screens would (the host lobby of the autonet game, or the automatic join of a client), launches the mission once the lobby holds the autonet player count (a client once the host launched), and reports in the log.
#include "Source/net/NetAutoNet.h"

#include <arpa/inet.h>
#include <strings.h>

#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetJoinGame.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "base/KtlString.h"
#include "base/Log.h"

namespace {

struct Driver {
    bool started = false;
    bool stopped = false;
};
Driver s_driver;
bool s_cableCheck = false;
bool (*s_cableIn)() = nullptr;

void Start() {
    s_driver.started = true;
    const NetSettings& settings = GetNetSettings();
    // The command line's login name, else the dedicated sign-in's "AUTONET".
    SetNetLoginName(0, settings.loginName[0] != 0 ? settings.loginName : "AUTONET");
    NetSetConnectionType(0);
    SetSessionPassword(settings.joinPassword);
    const int mode = GetAutoNetModeWord();
    if (mode != kAutoNetHost && mode != kAutoNetDedicated) {
        SetAmHost(false);
        return;
    }
    SetAmHost(true);
    if (mode == kAutoNetDedicated) SetDedicated(true);
    SetNetGameName(GetAutoNetGameName());
    SetSessionPlayerLimit(settings.playerLimit);
    const char* mission = nullptr;
    if (GetAutoNetMission(0, &mission, nullptr, nullptr)) SetMissionName(mission);
    SetupAutoNetMissions();
    g_netHostGame = CreateNetHostGame();
}

// The shell leaves for the mission: the launch step of its level load takes the session over.
void Launch() {
    s_driver.stopped = true;
    if (IsShellStateCurrent()) RequestMissionState();
}

void Host() {
    if (g_netHostGame == nullptr) return;
    g_netHostGame->Update();
    const int confirmed = g_netHostGame->GetConfirmedCount();
    const bool ready = g_netHostGame->CanLaunch() && confirmed >= GetAutoNetPlayerCount();
    if (!ready) return;
    SK_LOG(LOG_INFORM, "lobby: ready to launch (%d players)", confirmed);
    // The lobby goes without leaving: its connections and keys carry over to the launch.
    delete g_netHostGame;
    g_netHostGame = nullptr;
    SK_LOG(LOG_INFORM, "lobby: launching %s", GetNetMissionName());
    Launch();
}

bool NameMatches(CNetFindGame* finder) {
    const FinderEntry* e = finder->Current();
    return e != nullptr && e->valid && strcasecmp(e->name, GetAutoNetGameName()) == 0;
}

// One step of the automatic join.
void Join() {
    if (g_netJoinGame != nullptr) {
        g_netJoinGame->Update();
        if (!g_netJoinGame->IsLaunched()) return;
        // Deleted without leaving: the connection to the host carries over to the launch.
        delete g_netJoinGame;
        g_netJoinGame = nullptr;
        Launch();
        return;
    }
    if (g_netFindGame == nullptr) {
        g_netFindGame = CreateNetFindGame(0, 0, nullptr);
        if (g_netFindGame != nullptr) g_netFindGame->SelectFirst();
        return;
    }
    CNetFindGame* finder = GetRunningFinder();
    if (finder == nullptr || !finder->IsReady()) return;
    finder->Update();
    if (finder->GetSessionCount() > 0 && NameMatches(finder) && finder->IsReady()) {
        const FinderEntry* e = finder->Current();
        char shown[64];
        StringCopy(shown, e->name, sizeof shown);
        StripControlCharacters(shown);
        in_addr a{};
        a.s_addr = e->address.ip;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &a, text, sizeof text);
        SK_LOG(LOG_INFORM, "join: found \"%s\" at %s:%u", shown, text, static_cast<unsigned>(e->address.port));
        g_netFindGame = nullptr;   // the joiner owns it now
        g_netJoinGame = BeginSessionJoin(finder, GetNetSettings().joinPassword);
        if (g_netJoinGame == nullptr) {
            delete finder;
            s_driver.stopped = true;   // a refused password: nothing to retry
        }
        return;
    }
    finder->SelectFirst();
    for (int i = 0; i < finder->GetSessionCount() && !NameMatches(finder); ++i) finder->Step(1);
}

}  // namespace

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
            SetNetError(NetUsesDirectSockets() ? "xlive.errors.nocable_syslink" : "common.mp.errors.nocable", 9);
        }
    }
    if (!IsAutoNetEnabled()) return;
    if (!IsInShell()) {
        s_driver.stopped = true;
        return;
    }
    if (s_driver.stopped) return;
    if (!s_driver.started) Start();
    const int mode = GetAutoNetModeWord();
    if (mode == kAutoNetHost || mode == kAutoNetDedicated)
        Host();
    else if (mode == kAutoNetClient)
        Join();
}

void ResetAutoNetDriver() { s_driver = Driver{}; }

void SetAutoNetCableCheck(bool on, bool (*cableIn)()) {
    s_cableCheck = on;
    s_cableIn = cableIn;
}
