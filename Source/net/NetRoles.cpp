#include "Source/net/NetRoles.h"

#include <string_view>

#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/UpdateRates.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetClientObjects.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/posts/PostLevelServices.h"
#include "base/MemoryPool.h"
#include "base/RandomGenerator.h"
#include "sound/SoundFileThread.h"
#include "platform/win32/Win32.h"

namespace {

bool s_inShell = true;
bool s_netGamePending = false;
bool s_netGameActive = false;
bool s_amHost = false;
int s_hostEndpointIndex = -1;
bool s_dedicated = false;
int s_connectionType = 0;
bool s_lanMode = true;
bool s_singleWorld = true;
int s_missionLoadCount = 0;
bool s_sessionBegun = false;
bool s_tickPhase = true;
bool s_gameRunning = true;

bool s_frameLock = false;
bool s_rawFloatsOption = false;
int s_ticksPerSecond = 20;
bool s_pacing = false;
uint64_t s_pacingMark = 0;
void (*s_pacingSleep)(uint32_t) = nullptr;

uint64_t Counter() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<uint64_t>(c.QuadPart);
}

double CounterSeconds(uint64_t ticks) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart > 0 ? static_cast<double>(ticks) / static_cast<double>(f.QuadPart) : 0.0;
}

void PacingSleep(uint32_t milliseconds) {
    if (s_pacingSleep != nullptr) s_pacingSleep(milliseconds);
    else Sleep(milliseconds);
}

// Host replication pools and the game pools whose capacities they copy.
struct PoolPair {
    const char* host;
    const char* game;
};
constexpr PoolPair kHostPools[] = {
    {"HostSoldier", "EntitySoldier"},       {"HostAutomek", "EntityAutomek"},
    {"HostWalker", "EntityWalker"},         {"HostCommandWalker", "CommandWalker"},
    {"HostCommandFlyer", "CommandFlyer"},   {"HostRollgard", "EntityRollgard"},
    {"HostFlyer", "EntityFlyer"},           {"HostCarrier", "EntityCarrier"},
    {"HostHover", "EntityHover"},           {"HostCommandHover", "CommandHover"},
    {"HostMountedTurret", "MountedTurret"}, {"HostPowerup", "PowerupItem"},
    {"HostWalkerLegPair", "WalkerLegPair"}, {"HostWalkerBlend", "WalkerBlend"},
    {"HostWalkerBlendUnit", "WalkerBlendUnit"}, {"HostAimer", "Aimer"},
    {"HostWeapon", "Weapon"},               {"HostAmmoCounter", "AmmoCounter"},
    {"HostEnergyBar", "EnergyBar"},         {"HostTreeGrid", "TreeGridStack"},
    {"HostOrdnanceTowCable", "OrdnanceTowCable"}, {"HostAsteroid", "Asteroid"},
    {"HostFlag", "FlagItem"},               {"HostRemoteTerminal", "EntityRemoteTerminal"},
};

void CopyHostPoolSettings() {
    for (const PoolPair& p : kHostPools) {
        MemoryPool* host = MemoryPool::Find(p.host);
        MemoryPool* game = MemoryPool::Find(p.game);
        if (host != nullptr && game != nullptr) host->CopySettings(*game);
    }
}

void EmptyHostPools(bool withRemoteTerminal, bool withArmedDynamic) {
    for (const PoolPair& p : kHostPools) {
        if (!withRemoteTerminal && std::string_view(p.host) == "HostRemoteTerminal") continue;
        if (MemoryPool* host = MemoryPool::Find(p.host)) host->ResetBlocks();
    }
    if (withArmedDynamic)
        if (MemoryPool* host = MemoryPool::Find("HostArmedDynamic")) host->ResetBlocks();
}

void ReservePool(const char* name, uint32_t elements) {
    if (MemoryPool* pool = MemoryPool::Find(name)) pool->Reserve(elements, pool->GetElementSize(), pool->GetGrowth());
}

void RunHeroLoop(bool pump) {
    int chosen = -1;
    const int rule = GetHeroRule();
    if (rule == 1 || rule == 4)
        for (int team = 0; team < 3; ++team)
            if (GetHeroOfferFlag(team)) chosen = team;
    for (int team = 0; team < 3; ++team) {
        if (chosen == -1 || team == chosen) UpdateHeroOffers(team);
        chosen = -1;
        if (rule == 1 || rule == 4)
            for (int t = 0; t < 3; ++t)
                if (GetHeroOfferFlag(t)) chosen = t;
    }
    if (pump) NetPump();
}

int PickHeroTeam() {
    if (!IsNetParticipant() || IsNetClientViewActive() || IsPreGameCountdownActive()) return -1;
    const bool one = GetTeamHeroCounter(1) != 0;
    const bool two = GetTeamHeroCounter(2) != 0;
    if (one) return two && (RandomNext() & 1u) != 0 ? 2 : 1;
    return two ? 2 : -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------

void NetInit() {
    s_sessionBegun = false;
    s_inShell = true;
    StartSoundFileThread(0x7FFFFFFF);
    NetInitPeers();
    NetSetSlotCount(1);
    NetSetHostEndpointCount(1);
    s_hostEndpointIndex = -1;
    SetSlotVisibleFlags(1);
    ResetHostEndpointCounters();
    SetPreGameCountdown(false);
}

void NetLevelLoad(bool missionLoad) {
    const bool networked = IsNetworkGame();
    SetUpdateRates();
    ReservePool("NetObj", 128);
    ResetDoorRegistry();

    s_inShell = !missionLoad;
    if (missionLoad) {
        s_netGameActive = s_netGamePending;
        s_netGamePending = false;
        ++s_missionLoadCount;
    } else {
        s_netGameActive = false;
        s_missionLoadCount = 0;
    }
    if (!missionLoad && GetVoiceSetting() > 0) ConfigureVoiceRouting(GetVoiceSetting());
    if (missionLoad && IsNetworkGame()) NetEnableFramePacing();

    NetResetTickClocks();
    ResetClientObjectIndices();
    ResetHeroOfferState();
    ResetClientWaitState();
    ResetFireEvents();
    ResetKickVotes();
    const uint64_t previousConnected = GetPreviousConnectedMask();
    NetResetPlayerTable(missionLoad);
    SetPreviousConnectedMask(previousConnected & 1u);
    CreatePlayerInputRecords();
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) SetSpectatedSlot(slot, GetSpectatedSlot(slot));

    if (!missionLoad) s_hostEndpointIndex = -1;
    // The client's current and previous object tables.
    static NetObjectTable* s_clientTables[2] = {};
    for (NetObjectTable*& t : s_clientTables) {
        NetFreeObjectTable(t);
        t = NetAllocObjectTable();
    }

    NetApplyHostBandwidth(missionLoad);
    NetResetSimulator();
    NetResetTransport(missionLoad);
    SetupAutoNetSession();
    ResetAdminLogins();
    if (s_singleWorld) NetGetSimulatorSettings().simulateOwnTraffic = false;

    if (IsNetworkGame()) {
        if (s_amHost && s_dedicated) ApplyMissionTeamSides();
        ClearNetPostLoadGames();
        if (s_missionLoadCount == 1) RunNetLaunchGame(IsNetParticipant());
    }
    s_gameRunning = !(s_amHost && s_dedicated);

    if (s_netGameActive) {
        SetAiRandomSeed(0);
        CreateNetObjectList();
        uint64_t mask = 0;
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
            const bool local = slot == GetLocalPlayerSlot(0) || slot == GetLocalPlayerSlot(1);
            if (NetIsPeerActive(slot) && (local || s_missionLoadCount == 1)) mask |= uint64_t{1} << slot;
        }
        SetPreviousConnectedMask(mask);
    }
    if (IsNetParticipant()) {
        SetConnectedPlayersMask(GetPreviousConnectedMask(), GetPreviousConnectedMask());
        if (missionLoad && networked) {
            NetPushLocalAck(0, 0);
            NetPushLocalAck(0, 1);
        }
    }
    if (s_rawFloatsOption) BitStream::SetRawFloats(true);
    ClearChatQueues();
    if (missionLoad) NetOpenChatLog();
    if (missionLoad && !IsNetworkGame()) SetPreGameCountdown(false);
}

void NetShutdown() {
    ClearHostClientUpdates();
    ClearTeamSelection();
    ClearStaticNetObjects();
    DeletePlayerInputRecords();
    FreeRecordedStateStreams();
    ClearNetObjectList();
    NetShutdownSimulator();
    BitStream::ClearRawFloats();
    s_pacing = false;
    if (!s_inShell && !s_netGamePending) {
        if (!IsNetParticipant()) ResetNetStatistics();
        NetSetSlotCount(1);
        NetSetHostEndpointCount(1);
        s_gameRunning = true;
        s_dedicated = false;
    }
    ClearChatQueues();
    NetCloseChatLog();
    ForceHumansOntoTeam1Flag(false);
    SetPreGameCountdown(false);
}

void NetBeginSession() {
    NetClearOwnPeerGroup();
    ClearNetPostLoadGames();
    if (s_inShell) {
        s_sessionBegun = true;
        return;
    }
    CopyHostPoolSettings();
    if (!IsNetworkGame()) {
        if (!s_singleWorld) NetRegisterStaticWorld(true);
        return;
    }
    CreateNetPostLoadGame(s_amHost);
    if (!(IsNetParticipant() && s_singleWorld)) BuildHostWorld();
    NetRegisterStaticWorld(false);
    s_sessionBegun = true;
}

void NetEndSession() {
    s_sessionBegun = false;
    if (s_inShell) return;
    EmptyHostPools(false, false);
    if (IsNetworkGame() && !(IsNetParticipant() && s_singleWorld)) TearDownHostWorld();
    ClearNetPostLoadGames();
}

void NetFinishLoad() {
    if (s_inShell) return;
    ReservePool("NetObjState", 8320);
    if (!s_singleWorld) LayoutClientPools();
    EmptyHostPools(false, true);
    NetObjectTable* tables[128];
    for (NetObjectTable*& t : tables) t = NetAllocObjectTable();
    for (NetObjectTable* t : tables) NetFreeObjectTable(t);
    if (IsNetworkGame() && IsNetParticipant()) {
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
            if (!IsPlayerSlotInUse(slot, false)) continue;
            NetPlayer& p = GetNetPlayer(slot);
            if (p.currentObjects_ == nullptr) p.currentObjects_ = NetAllocObjectTable();
            if (p.previousObjects_ == nullptr) p.previousObjects_ = NetAllocObjectTable();
        }
    }
    ComputeNetWorldExtents();
    if (IsNetworkGame()) CreateNetLoadGame(IsNetParticipant());
    DisableJournalUploadsUnlessHosted();
}

void NetFinishLoadSchedules() {
    RunFlagItemClientHook();
    RestartSpaceAssault();
}

void NetPeriodicStep() {
    PollOnlineServices();
    if (GetHeroRule() == 1 && GetSecondHeroSetting() == 1) {
        bool any = false;
        for (int team = 0; team < 3; ++team) any = any || GetHeroOfferFlag(team);
        if (!any) {
            const int team = PickHeroTeam();
            if (team >= 0) SetHeroOfferFlag(team, true);
        }
    }
    if (s_netGameActive) {
        RunHeroLoop(true);
        if (g_startupOptions.headless) KickHighPingPlayers();
    } else if (GetOfflineHeroSwitch()) {
        RunHeroLoop(false);
    }
}

void NetEnableFramePacing() {
    s_pacing = !(IsNetParticipant() && IsNetworkGame() && s_dedicated);
    if (s_pacing && s_frameLock) s_pacingMark = Counter();
}

void NetFramePacing() {
    if (!s_pacing || !s_frameLock) return;
    const double tick = 1.0 / static_cast<double>(s_ticksPerSecond);
    double elapsed = CounterSeconds(Counter() - s_pacingMark);
    if (elapsed < tick) {
        const double remainingMs = (tick - elapsed) * 1000.0;
        if (remainingMs > 15.0) PacingSleep(static_cast<uint32_t>(remainingMs - 15.0));
        // The last 15 ms or less are spun.
        while (CounterSeconds(Counter() - s_pacingMark) < tick) {
        }
    }
    s_pacingMark = Counter();
}

void NetOpenShell(int kind) {
    if (kind == 1) NetTouchAllPeers();
}

void NetCloseShell(int kind) {
    if (kind != 1) return;
    s_netGameActive = false;
    s_netGamePending = false;
    s_dedicated = false;
}

void NetEnterTickPhase() { s_tickPhase = true; }
void NetLeaveTickPhase() { s_tickPhase = false; }
bool IsNetTickPhase() { return s_tickPhase; }

// ---------------------------------------------------------------------------
// Roles
// ---------------------------------------------------------------------------

bool IsNetworkGame() { return s_inShell ? s_netGamePending : s_netGameActive; }
bool IsInShell() { return s_inShell; }
bool IsNetGamePending() { return s_netGamePending; }
bool IsNetGameActive() { return s_netGameActive; }
void SetNetGamePending(bool pending) { s_netGamePending = pending; }
void SetNetGameActive(bool active) { s_netGameActive = active; }
bool GetAmHost() { return s_amHost; }
void NetSetAmHost(bool host) { s_amHost = host; }

void SetAmHost(bool host) {
    s_netGamePending = true;
    s_amHost = host;
}

int GetHostEndpointIndex() { return s_hostEndpointIndex; }
void SetHostEndpointIndex(int index) { s_hostEndpointIndex = index >= 0 && index <= 2 ? index : -1; }
bool IsNetParticipant() { return s_amHost || s_hostEndpointIndex >= 0; }
bool IsMultiplayerClient() { return IsNetworkGame() && (!IsNetParticipant() || IsNetClientViewActive()); }
bool IsDedicatedServer() { return s_dedicated; }
void SetDedicated(bool dedicated) { s_dedicated = dedicated; }

void NetSetConnectionType(int type) {
    if (type < 0 || type > 2) return;
    s_connectionType = type;
    s_lanMode = type == 0;
}

int NetGetConnectionType() {
    if (s_connectionType == 2) return 2;
    return s_lanMode ? 0 : 1;
}

bool NetUsesDirectSockets() { return s_connectionType == 0 || s_connectionType == 1; }
bool IsSingleWorldNet() { return s_singleWorld; }

namespace {
bool s_netGameHalted = false;
bool s_clientPresentation = true;
bool s_presentationSuppressed = false;
}  // namespace

bool IsNetGameHalted() { return s_netGameHalted; }
void SetNetGameHalted(bool halted) { s_netGameHalted = halted; }
bool GetClientPresentation() { return s_clientPresentation; }
void SetClientPresentation(bool on) { s_clientPresentation = on; }
bool IsPresentationSuppressed() { return s_presentationSuppressed; }
void SetPresentationSuppressed(bool suppressed) { s_presentationSuppressed = suppressed; }

bool IsPresentingWorld() {
    if (!IsNetworkGame()) return true;
    if (s_netGameHalted) return false;
    if (!IsNetParticipant()) return s_clientPresentation;
    return !s_singleWorld && !s_presentationSuppressed;
}
void SetSingleWorldNet(bool single) { s_singleWorld = single; }
int GetNetMissionLoadCount() { return s_missionLoadCount; }
bool IsNetSessionBegun() { return s_sessionBegun; }
bool IsNetGameRunning() { return s_gameRunning; }
void SetNetGameRunning(bool running) { s_gameRunning = running; }

void SetNetFrameLock(bool on) { s_frameLock = on; }
bool GetNetFrameLock() { return s_frameLock; }
void SetNetRawFloatsOption(bool on) { s_rawFloatsOption = on; }

void SetNetTicksPerSecond(int tps) {
    if (tps > 0) s_ticksPerSecond = tps;
}

int GetNetTicksPerSecond() { return s_ticksPerSecond; }
float GetNetTickLength() { return 1.0f / static_cast<float>(s_ticksPerSecond); }
bool IsNetFramePacingEnabled() { return s_pacing; }
void NetSetPacingSleep(void (*sleep)(uint32_t milliseconds)) { s_pacingSleep = sleep; }
