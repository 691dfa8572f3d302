/*
 * Holds the state that the session steps leave for the rest of the program, in file-level statics
 * with no locking. MarkNetLaunchStarted takes a snapshot of the roles, so the was-flags don't
 * follow later role changes. A join error runs from its code through the key table to
 * SetJoinError, and ShowNetErrorBox later turns the pending key into a pop-up. Autonet text and
 * missions are entered first; SetupAutoNetSession then merges them with the network settings, and
 * SetupAutoNetMissions builds the rotation from the table.
 */
#include "Source/net/NetSessionFlow.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Source/control/OvInputManager.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetSettings.h"
#include "Source/shell/ShellServices.h"
#include "base/KtlString.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"
#include "platform/win32/Win32.h"

namespace {

struct Flags {
    bool inNetGame = false;
    bool inMultiplayer = false;
    bool inNetSession = false;
    bool wasHost = false;
    bool wasClient = false;
    bool wasDedicated = false;
};
Flags s_flags;

constexpr char kGameTag[] = "HXSK2";
char s_sessionName[65] = "HXSK2";
char s_loginNames[2][32] = {};
bool s_connectOnline = false;
bool s_errorBoxSuppressed = false;
bool s_errorBoxOpened = false;
// The game state's id of the shell.
constexpr uint32_t kShellState = HashName("shell");
uint8_t s_previousSessionId[8] = {};

bool s_quitPending = false;
uint32_t s_quitTick = 0;

RandomGenerator s_random;

struct AutoNetMission {
    char name[kAutoNetMissionName + 1];
    int32_t valueA;
    int32_t valueB;
};
struct AutoNet {
    bool enabled = false;
    bool shuffle = false;
    char mode[33] = {};
    char gameName[65] = {};
    bool lan = false;
    int playerCount = 2;
    // Derived from mode by SetupAutoNetSession, so it keeps its earlier value after
    // SetAutoNetModeText until that runs.
    int modeWord = kAutoNetOther;
    bool useProfileTickRate = false;
    AutoNetMission missions[kAutoNetMissions] = {};
    int missionCount = 0;
    bool logged = false;
};
AutoNet s_autoNet;

struct JoinError {
    int code;
    const char* key;
    int severity;
};
// Searched by code, not indexed. Codes 6 and 9 have no row and so give no key.
constexpr JoinError kJoinErrors[] = {
    {1, "ifs.mp.joinerrors.full", 6},         {2, "ifs.mp.joinerrors.password", 6},
    {3, "ifs.mp.joinerrors.game", 6},         {4, "ifs.mp.joinerrors.version", 6},
    {5, "ifs.mp.joinerrors.booted", 6},       {7, "ifs.mp.joinerrors.connectlost", 6},
    {8, "ifs.mp.joinerrors.missingdc", 12},   {10, "ifs.mp.joinerrors.banned", 6},
    {11, "ifs.mp.joinerrors.doesnotexist", 6}, {12, "ifs.mp.joinerrors.cantconnect", 6},
};

// The opponent is a letter that is looked up again through FindSide, so it must name a row of the
// table or the second team gets no key.
struct Side {
    char letter;
    const char* key;
    char opponent;
};
constexpr Side kSides[] = {
    {'o', "common.sides.oru.name", 'u'},
    {'u', "common.sides.ulm.name", 'o'},
    {'a', "common.sides.arv.name", 't'},
    {'t', "common.sides.tav.name", 'a'},
};

const Side* FindSide(char letter) {
    // The cast is needed because std::tolower is undefined for negative values, which a plain char
    // above 127 can be.
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    for (const Side& s : kSides)
        if (s.letter == l) return &s;
    return nullptr;
}

void LogAutoNet() {
    std::string missions;
    for (int i = 0; i < s_autoNet.missionCount; ++i) {
        if (i > 0) missions += ", ";
        missions += s_autoNet.missions[i].name;
    }
    SK_LOG(LOG_INFORM, "autonet: mode %d, game \"%s\", %d players, missions: %s", s_autoNet.modeWord,
           s_autoNet.gameName, s_autoNet.playerCount, missions.c_str());
}

}  // namespace

bool IsInNetGame() { return s_flags.inNetGame; }
bool IsInMultiplayer() { return s_flags.inMultiplayer; }
bool IsInNetSession() { return s_flags.inNetSession; }
bool NetWasHost() { return s_flags.wasHost; }
bool NetWasClient() { return s_flags.wasClient; }
bool NetWasDedicated() { return s_flags.wasDedicated; }

bool SetInNetGame(bool on) {
    s_flags.inNetGame = on;
    if (!on) s_flags.inMultiplayer = false;
    return on;
}
void SetInNetSession(bool on) { s_flags.inNetSession = on; }

void MarkNetLaunchStarted() {
    s_flags.inNetGame = true;
    s_flags.inMultiplayer = true;
    s_flags.wasHost = GetAmHost();
    s_flags.wasClient = !s_flags.wasHost;
    s_flags.wasDedicated = IsDedicatedServer();
}

void ResetNetSessionFlow() {
    // A fresh Flags restores the struct's defaults, so a new flag needs no line here. The random
    // generator isn't touched.
    s_flags = Flags{};
    StringCopy(s_sessionName, kGameTag, sizeof s_sessionName);
    std::memset(s_loginNames, 0, sizeof s_loginNames);
    s_connectOnline = false;
    s_errorBoxSuppressed = false;
    s_errorBoxOpened = false;
    std::memset(s_previousSessionId, 0, sizeof s_previousSessionId);
    s_quitPending = false;
    s_quitTick = 0;
    s_autoNet = AutoNet{};
}

void SetNetGameName(const char* name) { StringCopy(s_sessionName, name != nullptr ? name : "", sizeof s_sessionName); }
const char* GetNetSessionName() { return s_sessionName; }

void SetNetLoginName(int local, const char* text) {
    if (local < 0 || local > 1) return;
    std::memset(s_loginNames[local], 0, sizeof s_loginNames[local]);
    // A persona name wins over the text for either player, so both slots then get the same name.
    const char* persona = GetOnlinePersonaName();
    const char* name = persona != nullptr ? persona : text;
    StringCopy(s_loginNames[local], name != nullptr ? name : "", sizeof s_loginNames[local]);
}
const char* GetNetLoginName(int local) { return local >= 0 && local <= 1 ? s_loginNames[local] : ""; }

void SetConnectTypeOnline(bool online) { s_connectOnline = online; }
bool GetConnectTypeOnline() { return s_connectOnline; }
const char* GetConnectTypeName() { return "Velmora"; }
const char* GetLocalIpText() { return GetHostAddressText(); }
void GetPreviousSessionId(uint8_t* out) {
    if (out != nullptr) std::memcpy(out, s_previousSessionId, sizeof s_previousSessionId);
}
void SetPreviousSessionId(const uint8_t* id) {
    if (id != nullptr) std::memcpy(s_previousSessionId, id, sizeof s_previousSessionId);
}
bool StartNetLogin() { return StartOnlineSignIn(); }
bool IsNetLoginDone() { return IsOnlineSignInIdle(); }
bool IsNetLoggedIn() { return IsOnlineSignedIn(); }
void CancelNetLogin() { ResetOnlineState(); }
bool IsNetCableIn() { return true; }
bool GetLobbyChangedA() { return false; }
bool GetLobbyChangedB() { return false; }

void SetErrorBoxSuppressed(bool on) { s_errorBoxSuppressed = on; }
bool IsErrorBoxSuppressed() { return s_errorBoxSuppressed; }

const char* GetJoinErrorKey(int code, int* severity) {
    for (const JoinError& e : kJoinErrors)
        if (e.code == code) {
            if (severity != nullptr) *severity = e.severity;
            return e.key;
        }
    if (severity != nullptr) *severity = 0;
    return nullptr;
}

void ReportJoinError(int code) {
    int severity = 0;
    // An unknown code never reaches SetJoinError, so this call leaves a join error that is already
    // pending alone.
    if (const char* key = GetJoinErrorKey(code, &severity)) SetJoinError(key, severity);
}

int GetNetErrorText(const char** key) {
    int severity = 0;
    const char* k = GetNetErrorState(&severity);
    if (key != nullptr) *key = k;
    // Without a key the severity counts as 0 whatever GetNetErrorState wrote, so a null key never
    // comes with a severity.
    return k != nullptr ? severity : 0;
}

int GetJoinErrorText(const char** key) {
    int severity = 0;
    const char* k = GetPendingJoinError(&severity);
    if (key != nullptr) *key = k;
    return k != nullptr ? severity : 0;
}

bool ShowNetErrorBox() {
    const char* key = nullptr;
    int severity = GetNetErrorText(&key);
    if (key == nullptr) severity = GetJoinErrorText(&key);
    // The latch stops a caller that polls from opening the box again while the same error is still
    // pending.
    if (key == nullptr || s_errorBoxOpened) return false;
    OpenGuiErrorBox(severity, Localize(HashName(key)));
    s_errorBoxOpened = true;
    return false;
}

void ResetNetErrorBoxState() { s_errorBoxOpened = false; }

void OnNetErrorBoxClosed(int) {
    if (s_errorBoxSuppressed) {
        ClearNetError();
        return;
    }
    if (!IsInShell()) {
        // At most one post-load step quits, the host's first; with neither present the shell state
        // is still asked for.
        if (g_netPostLoadHostGame != nullptr)
            g_netPostLoadHostGame->Quit();
        else if (g_netPostLoadJoinGame != nullptr)
            g_netPostLoadJoinGame->Quit();
        GameState::SetState(kShellState);
    }
    ClearJoinError();
}

void NetQuitToShell(uint32_t tick) {
    OvInputManager::FlushInput();
    // The first request fixes the tick: after a call with 500, one with 400 still leaves the quit
    // at 500.
    if (!s_quitPending) {
        s_quitPending = true;
        s_quitTick = tick;
    }
    if (IsNetworkGame()) {
        // Written directly rather than through SetInNetGame, which would also clear inMultiplayer;
        // that flag and wasDedicated keep their values here.
        s_flags.inNetGame = false;
        s_flags.wasHost = false;
        s_flags.wasClient = false;
    }
}
bool IsNetQuitPending() { return s_quitPending; }
uint32_t GetNetQuitTick() { return s_quitTick; }
bool IsNetQuitDue() {
    if (!s_quitPending) return false;
    const uint32_t tick = GetNetTick();
    // With the quit set for 620, tick 619 waits and 620 is due. A network tick of 0 is due at
    // once, since a count standing at 0 would never reach the target.
    return tick == 0 || tick >= s_quitTick;
}
void ClearNetQuit() {
    s_quitPending = false;
    s_quitTick = 0;
}

void ResetSessionIdentity() {
    ClearLocalSessionAddress();
    // Called for its side effect of filling the record again. On direct sockets the refill doesn't
    // set the port that the clear dropped; hosting or joining writes it later.
    GetLocalSessionAddress();
}

void PollOnlineServices() {
    IsOnlineSignInIdle();
    ServeSessionRequests();
}

// A datagram hook owns its packet: this one passes that on to OnDiscoveryPacket, while the query
// hook has no reader for it and frees it.
void NetOnLobbyDatagram(NetPacket* packet, const NetAddress& sender) { OnDiscoveryPacket(packet, sender); }
void NetOnQueryDatagram(NetPacket* packet, const NetAddress&) { FreeNetPacket(packet); }
void NetSessionFlowShutdownHook() {}

void SeedSessionRandom(uint32_t seed) { s_random.Seed(seed); }
uint32_t NextSessionRandom() { return s_random.NextInt(); }

// Only stores the text, cut to 32 characters; an unknown word is accepted here. Dropping the
// logged mark makes the next setup write its log line again.
void SetAutoNetModeText(const char* mode) {
    s_autoNet.enabled = mode != nullptr;
    StringCopy(s_autoNet.mode, mode != nullptr ? mode : "", sizeof s_autoNet.mode);
    s_autoNet.logged = false;
}
bool IsAutoNetEnabled() { return s_autoNet.enabled; }
void SetAutoNetShuffle(bool on) { s_autoNet.shuffle = on; }
const char* GetAutoNetScript() { return s_autoNet.mode; }
bool GetAutoNetIsLan() { return s_autoNet.lan; }
const char* GetAutoNetGameName() { return s_autoNet.gameName; }
int GetAutoNetPlayerCount() { return s_autoNet.playerCount; }
int GetAutoNetModeWord() { return s_autoNet.modeWord; }
bool GetUseProfileTickRate() { return s_autoNet.useProfileTickRate; }
void SetUseProfileTickRate(bool on) { s_autoNet.useProfileTickRate = on; }

void AddAutoNetMission(const char* name, int32_t valueA, int32_t valueB) {
    if (name == nullptr || s_autoNet.missionCount >= kAutoNetMissions) return;
    AutoNetMission& m = s_autoNet.missions[s_autoNet.missionCount++];
    StringCopy(m.name, name, sizeof m.name);
    m.valueA = valueA;
    m.valueB = valueB;
    s_autoNet.logged = false;
}
int GetAutoNetMissionCount() { return s_autoNet.missionCount; }
bool GetAutoNetMission(int index, const char** name, int32_t* valueA, int32_t* valueB) {
    if (index < 0 || index >= s_autoNet.missionCount) return false;
    const AutoNetMission& m = s_autoNet.missions[index];
    if (name != nullptr) *name = m.name;
    if (valueA != nullptr) *valueA = m.valueA;
    if (valueB != nullptr) *valueB = m.valueB;
    return true;
}
// Only the count goes back to 0: old entries stay in the table, out of GetAutoNetMission's reach,
// until they are overwritten.
void ClearAutoNetMissions() { s_autoNet.missionCount = 0; }

// Both out pointers must be valid, as they are written before any check.
void GetAutoNetSideKeys(const char* missionName, const char** team1Key, const char** team2Key) {
    *team1Key = nullptr;
    *team2Key = nullptr;
    // The length test makes index 4 readable. "tst1" is too short and leaves both keys null;
    // "tst1u" gives team 1 the ulm key, and its opponent letter 'o' gives team 2 the oru key.
    if (missionName == nullptr || std::strlen(missionName) < 5) return;
    const Side* side = FindSide(missionName[4]);
    if (side == nullptr) return;
    *team1Key = side->key;
    if (const Side* opponent = FindSide(side->opponent)) *team2Key = opponent->key;
}

void SetupAutoNetMissions() {
    MissionList::Clear();
    for (int i = 0; i < s_autoNet.missionCount; ++i) {
        const AutoNetMission& m = s_autoNet.missions[i];
        const char* team1 = nullptr;
        const char* team2 = nullptr;
        GetAutoNetSideKeys(m.name, &team1, &team2);
        MissionList::Add(m.name, 1, team1, team2, m.valueA, m.valueB);
    }
    MissionList::SetLoop(true);
    // Shuffled before Advance, so that the first mission comes from the shuffled order.
    if (s_autoNet.shuffle) MissionList::Shuffle();
    MissionList::Advance();
}

void SetupAutoNetSession(bool clear) {
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    // The low half of the counter is the part that changes from load to load. Seeding comes before
    // the enabled test because session searches draw nonces without autonet too.
    SeedSessionRandom(static_cast<uint32_t>(counter.QuadPart));
    if (!s_autoNet.enabled) return;
    const NetSettings& settings = GetNetSettings();
    StringCopy(s_autoNet.gameName, settings.gameName, sizeof s_autoNet.gameName);
    s_autoNet.lan = settings.lanMode;
    s_autoNet.playerCount = settings.playerCount;
    // Either source can turn shuffling on, and the result is stored back, so it stays on for later
    // loads even if the setting goes off.
    s_autoNet.shuffle = s_autoNet.shuffle || settings.randomizeRotation;
    s_autoNet.useProfileTickRate = false;
    const char* mode = s_autoNet.mode;
    // The match is exact and case-sensitive: "Host" falls to kAutoNetOther. The pointer leads into
    // s_autoNet, so this must run before the clear below empties the text.
    s_autoNet.modeWord = std::strcmp(mode, "host") == 0        ? kAutoNetHost
                         : std::strcmp(mode, "client") == 0    ? kAutoNetClient
                         : std::strcmp(mode, "dedicated") == 0 ? kAutoNetDedicated
                                                                : kAutoNetOther;
    if (!s_autoNet.logged) {
        LogAutoNet();
        s_autoNet.logged = true;
    }
    if (clear) {
        // Only the switch and the text go; the mode word, game name, player count and missions
        // still answer through their getters.
        s_autoNet.enabled = false;
        s_autoNet.mode[0] = 0;
    }
}

// These stay null until a step is set; OnNetErrorBoxClosed and LobbySelectHost choose their path
// by testing some of them.
NetHostGame* g_netHostGame = nullptr;
NetFindGame* g_netFindGame = nullptr;
NetJoinGame* g_netJoinGame = nullptr;
NetLoadGame* g_netLoadGame = nullptr;
NetPostLoadHostGame* g_netPostLoadHostGame = nullptr;
NetPostLoadJoinGame* g_netPostLoadJoinGame = nullptr;
