/*
 * Takes the network layer through its life, from start-up over level load, session begin and load
 * finish to the periodic step, session end and shutdown. The entry points share the role state in
 * g_netRoleState: a level load turns a pending network game into an active one, and the later
 * calls branch on whether the shell is up, who hosts and whether host and client share a single
 * world. Memory pools are sized along the same path, game to host at session begin and host to
 * client there and at load finish, so those calls must keep their order. Frame pacing stands
 * apart, with a time mark of its own.
 */
#include "Source/net/NetEntry.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "Source/collision/CollisionLevelServices.h"
#include "Source/core/LevelBoundsServices.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/UpdateRates.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetChatLog.h"
#include "Source/net/NetClientObjects.h"
#include "Source/net/NetHostLinkObjects.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetStaticWorld.h"
#include "Source/net/NetViewSlots.h"
#include "Source/net/NetCollisionObject.h"
#include "Source/net/NetChat.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetGameStateBlocks.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoleStateLocal.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetEvents.h"
#include "Source/net/NetSessionServices.h"
#include "Source/shell/ShellServices.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/QOSDisplayThread.h"
#include "Source/posts/FlagItem.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/posts/PostLevelServices.h"
#include "base/AllocationHooks.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/ThreadScheduler.h"
#include "base/RandomGenerator.h"
#include "platform/win32/Win32.h"
#include "sound/SoundFileThread.h"

namespace {

NetRoleState& s_roles = g_netRoleState;
bool s_pacing = false;
// Counter value at the end of the last paced frame, or at the moment pacing was enabled under the
// frame lock.
uint64_t s_pacingMark = 0;
// Replaces Sleep in the pacing wait while it is set; null means the system call.
void (*s_pacingSleep)(uint32_t) = nullptr;
float s_horizontalExtent = 0.0f;
// 500 is also the least value that ComputeNetWorldExtents gives.
float s_verticalExtent = 500.0f;
int s_nearObjectsMode = 0;

uint64_t Counter() {
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<uint64_t>(c.QuadPart);
}

// Returns 0 when no frequency is reported, which avoids a division by zero.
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

// Host objects need as much room as the game objects they stand for, so each host pool takes over
// its game pool's settings. A pair with either pool absent is skipped.
void CopyHostPoolSettings() {
    for (const PoolPair& p : kHostPools) {
        MemoryPool* host = MemoryPool::Find(p.host);
        MemoryPool* game = MemoryPool::Find(p.game);
        if (host != nullptr && game != nullptr) host->CopySettings(*game);
    }
}

// Resets the blocks of the host pools, with two exceptions the caller decides on.
// HostRemoteTerminal is left alone unless asked for, and both callers here leave it.
// HostArmedDynamic is not in the pair table, so it needs a flag of its own, set at load finish and
// not at session end.
void EmptyHostPools(bool withRemoteTerminal, bool withArmedDynamic) {
    for (const PoolPair& p : kHostPools) {
        if (!withRemoteTerminal && std::string_view(p.host) == "HostRemoteTerminal") continue;
        if (MemoryPool* host = MemoryPool::Find(p.host)) host->ResetBlocks();
    }
    if (withArmedDynamic)
        if (MemoryPool* host = MemoryPool::Find("HostArmedDynamic")) host->ResetBlocks();
}

// Client pools of a two-world machine, the host pools whose counts they take and the elements added.
struct ClientPoolLayout {
    const char* client;
    const char* host;
    // Added to the host pool's capacity: with an extra of 3, a host pool of 20 gives a client pool
    // of 23.
    uint32_t extra;
};
// Laid out at session start.
constexpr ClientPoolLayout kSessionClientPools[] = {
    {"ClientMountedTurret", "HostMountedTurret", 0}, {"ClientAimer", "HostAimer", 0},
    {"ClientWeapon", "HostWeapon", 0},               {"ClientAmmoCounter", "HostAmmoCounter", 0},
    {"ClientEnergyBar", "HostEnergyBar", 0},         {"ClientTreeGrid", "HostTreeGrid", 0},
    {"ClientRemoteTerminal", "HostRemoteTerminal", 0},
};
// Laid out at load finish.
constexpr ClientPoolLayout kLoadClientPools[] = {
    {"ClientSoldier", "HostSoldier", 0},           {"ClientAutomek", "HostAutomek", 0},
    {"ClientWalker", "HostWalker", 0},             {"ClientCommandWalker", "HostCommandWalker", 0},
    {"ClientCommandFlyer", "HostCommandFlyer", 0}, {"ClientRollgard", "HostRollgard", 0},
    {"ClientFlyer", "HostFlyer", 0},               {"ClientCarrier", "HostCarrier", 0},
    {"ClientHover", "HostHover", 0},               {"ClientCommandHover", "HostCommandHover", 0},
    {"ClientPowerup", "HostPowerup", 0},           {"ClientArmedDynamic", "HostArmedDynamic", 0},
    {"ClientWalkerLegPair", "HostWalkerLegPair", 0}, {"ClientWalkerBlend", "HostWalkerBlend", 1},
    {"ClientWalkerBlendUnit", "HostWalkerBlendUnit", 3}, {"ClientOrdnanceTowCable", "HostOrdnanceTowCable", 0},
    {"ClientAsteroid", "HostAsteroid", 0},         {"ClientFlag", "HostFlag", 0},
};

// Takes only the element count from the host pool; element size and growth stay the client pool's
// own. The host capacities must be final before this runs, as they are read once and not followed
// afterwards.
template <size_t N>
void LayoutPools(const ClientPoolLayout (&pools)[N]) {
    for (const ClientPoolLayout& p : pools) {
        MemoryPool* client = MemoryPool::Find(p.client);
        const MemoryPool* host = MemoryPool::Find(p.host);
        if (client != nullptr && host != nullptr)
            client->SetLayout(host->GetCapacity() + p.extra, client->GetElementSize(), client->GetGrowth());
    }
}

void LayoutSessionClientPools() { LayoutPools(kSessionClientPools); }

// The base library allocates from the current heap (first pair) and the application heap (second).
void* AllocateCurrent(size_t size) { return MemHeapAllocateOrFallback(MemHeapGetCurrent(), size); }
void FreeCurrent(void* pointer) { MemHeapFree(MemHeapGetCurrent(), pointer); }
void* AllocateApplication(size_t size) { return MemHeapAllocateOrFallback(kHeapApplication, size); }
void FreeApplication(void* pointer) { MemHeapFree(kHeapApplication, pointer); }

// Derives how far the level reaches from the world's origin. With an origin of -512 on both axes,
// 129 grid points and cells of 8, the span is 128 * 8 = 1024, the far edges lie at 512 and the
// horizontal extent is 512.
void ComputeNetWorldExtents() {
    LevelBounds b;
    GetLevelBounds(&b);
    // A row of n grid points has n - 1 cells between them; an empty grid gives 0 rather than -1.
    const float span = static_cast<float>(b.gridSize > 0 ? b.gridSize - 1 : 0) * b.cellSize;
    const float maxX = b.originX + span;
    const float maxZ = b.originZ + span;
    // The far edges need no absolute value: when one is negative, the origin on that axis lies
    // further out still and already wins.
    s_horizontalExtent = std::max({std::fabs(b.originX), std::fabs(b.originZ), maxX, maxZ});
    // The largest of the floor of 500, the height setting and the terrain's own reach, so a lowest
    // point of -600 gives at least 600.
    s_verticalExtent = std::max({500.0f, b.heightSetting, std::fabs(b.minHeight), b.maxHeight});
}

// Changes the element count alone by passing the pool's own element size and growth back to it. An
// unknown name does nothing.
void ReservePool(const char* name, uint32_t elements) {
    if (MemoryPool* pool = MemoryPool::Find(name)) pool->Reserve(elements, pool->GetElementSize(), pool->GetGrowth());
}

// Updates the teams' hero offers. Under rules 1 and 4 a raised offer flag restricts the update to
// that team, and the highest flagged team wins; with no flag raised, or under another rule, each
// team gets its turn. With only team 2 flagged, teams 0 and 1 are passed over and team 2 is
// updated.
void RunHeroLoop(bool pump) {
    int chosen = -1;
    const int rule = GetHeroRule();
    if (rule == 1 || rule == 4)
        for (int team = 0; team < 3; ++team)
            if (GetHeroOfferFlag(team)) chosen = team;
    // The flags are read again after each team, because an update may change them and the next
    // team must be judged by the new state.
    for (int team = 0; team < 3; ++team) {
        if (chosen == -1 || team == chosen) UpdateHeroOffers(team);
        chosen = -1;
        if (rule == 1 || rule == 4)
            for (int t = 0; t < 3; ++t)
                if (GetHeroOfferFlag(t)) chosen = t;
    }
    if (pump) NetPump();
}

// Picks team 1 or 2 by whose hero counter is not zero, or -1 for none. It also gives -1 outside a
// network session, while the client's view is active and during the pre-game countdown.
int PickHeroTeam() {
    if (!IsNetParticipant() || IsNetClientViewActive() || IsPreGameCountdownActive()) return -1;
    const bool one = GetTeamHeroCounter(1) != 0;
    const bool two = GetTeamHeroCounter(2) != 0;
    // A random number is drawn only when both teams qualify: an odd one gives team 2, an even one
    // team 1.
    if (one) return two && (RandomNext() & 1u) != 0 ? 2 : 1;
    return two ? 2 : -1;
}

}  // namespace

// Must follow the copy of the host pool settings in NetBeginSession, since it reads the host
// capacities.
void LayoutClientPools() { LayoutPools(kLoadClientPools); }

// ---------------------------------------------------------------------------
// Entry points
// ---------------------------------------------------------------------------

void NetInit() {
    // Start-up counts as being in the shell, so a session begun before the first mission load only
    // sets its flag.
    s_roles.sessionBegun = false;
    s_roles.inShell = true;
    SetAllocationHooks({AllocateCurrent, FreeCurrent}, {AllocateApplication, FreeApplication});
    StartSoundFileThread(0x7FFFFFFF);
    NetInitPeers();
    NetSetSlotCount(1);
    NetSetHostEndpointCount(1);
    s_roles.hostEndpointIndex = -1;
    SetSlotVisibleFlags(1);
    ResetHostEndpointCounters();
    SetPreGameCountdown(false);
}

// Resets the per-level network state and settles the roles for the level to come. The role flags
// are set first because much of what follows depends on them.
void NetLevelLoad(bool missionLoad) {
    // Asked before the role flags change below; the later calls ask again and may get another
    // answer.
    const bool networked = IsNetworkGame();
    SetUpdateRates();
    ReservePool("NetObj", 128);
    ResetDoorRegistry();
    ForgetHostLinkReplicas();

    s_roles.inShell = !missionLoad;
    // A pending network game is used up by one mission load. Loading the shell ends the active
    // game but leaves the pending flag, so the mission load after it can still start that game.
    if (missionLoad) {
        s_roles.netGameActive = s_roles.netGamePending;
        s_roles.netGamePending = false;
        // Counts mission loads since the last shell load: 1 marks the first mission, for which the
        // launch game runs and all active peers count as connected.
        ++s_roles.missionLoadCount;
    } else {
        s_roles.netGameActive = false;
        s_roles.missionLoadCount = 0;
    }
    if (!missionLoad && GetVoiceSetting() > 0) ConfigureVoiceRouting(GetVoiceSetting());
    if (missionLoad && IsNetworkGame()) NetEnableFramePacing();

    NetResetTickClocks();
    ResetClientObjectIndices();
    ClearViewSlotObjects();
    ClearStaticNetTable();
    ResetObjectUpdates();
    ResetHeroOfferState();
    ResetClientWaitState();
    ResetFireEvents();
    ResetNetEvents();
    ResetKickVotes();
    // The mask is saved across the table reset, and only slot 0's bit is put back: 1011 in binary
    // becomes 0001. An active network game builds the mask anew further down.
    const uint64_t previousConnected = GetPreviousConnectedMask();
    NetResetPlayerTable(missionLoad);
    SetPreviousConnectedMask(previousConnected & 1u);
    CreatePlayerInputRecords();
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) SetSpectatedSlot(slot, GetSpectatedSlot(slot));

    // Endpoint records outlive a change from mission to mission and are dropped only on the way to
    // the shell.
    if (!missionLoad) {
        ResetHostEndpointRecords();
        s_roles.hostEndpointIndex = -1;
    }
    // The client's current and previous object tables.
    static NetObjectTable* s_clientTables[2] = {};
    // The tables are static so that each load can free the pair the load before it allocated; on
    // the first load the pointers are null.
    for (NetObjectTable*& t : s_clientTables) {
        NetFreeObjectTable(t);
        t = NetAllocObjectTable();
    }

    NetApplyHostBandwidth(missionLoad);
    NetResetSimulator();
    NetResetTransport(missionLoad);
    SetupAutoNetSession();
    ResetAdminLogins();
    if (s_roles.singleWorld) NetGetSimulatorSettings().simulateOwnTraffic = false;

    if (IsNetworkGame()) {
        if (s_roles.amHost && s_roles.dedicated) ApplyMissionTeamSides();
        ClearNetPostLoadGames();
        if (s_roles.missionLoadCount == 1) RunNetLaunchGame(IsNetParticipant());
    }
    // False only for a dedicated host.
    s_roles.gameRunning = !(s_roles.amHost && s_roles.dedicated);

    if (s_roles.netGameActive) {
        SetAiRandomSeed(0);
        CreateNetObjectList();
        // On the first mission each active peer enters the mask, on later ones only active local
        // players. With slots 0, 1 and 3 active and slot 0 local, the first load gives 1011 in
        // binary and the second 0001.
        uint64_t mask = 0;
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
            const bool local = slot == GetLocalPlayerSlot(0) || slot == GetLocalPlayerSlot(1);
            if (NetIsPeerActive(slot) && (local || s_roles.missionLoadCount == 1)) mask |= uint64_t{1} << slot;
        }
        SetPreviousConnectedMask(mask);
    }
    if (IsNetParticipant()) {
        SetConnectedPlayersMask(GetPreviousConnectedMask(), GetPreviousConnectedMask());
        if (missionLoad && networked) {
            NetPushLocalAck(0, 0);
            NetPushLocalAck(0, 1);
        }
        if (GetLocalPlayerSlot(0) >= 0 && GetShellSpectatorChoice(0)) SetSpectatedSlot(GetLocalPlayerSlot(0), 0);
    }
    // NetShutdown clears the raw-float mode, so the option has to be applied again at each load.
    if (s_roles.rawFloatsOption) BitStream::SetRawFloats(true);
    ClearChatQueues();
    if (missionLoad) NetOpenChatLog();
    if (missionLoad && !IsNetworkGame()) SetPreGameCountdown(false);
}

// Releases what the level's network state holds. Whether the session's own setup goes too depends
// on a network game waiting to start.
void NetShutdown() {
    QOSDisplayThread::Close();
    ClearHostClientUpdates();
    ResetGameStateBlocks();
    ClearTeamSelection();
    ClearStaticNetObjects();
    DeletePlayerInputRecords();
    FreeRecordedStateStreams();
    ClearNetObjectList();
    NetShutdownSimulator();
    BitStream::ClearRawFloats();
    s_pacing = false;
    // Leaving a mission with no network game pending goes back to one slot, one endpoint and a
    // role that is not dedicated. With one pending, these settings must last into the next load,
    // so they are left as they are.
    if (!s_roles.inShell && !s_roles.netGamePending) {
        if (!IsNetParticipant()) ResetNetStatistics();
        NetSetSlotCount(1);
        NetSetHostEndpointCount(1);
        s_roles.gameRunning = true;
        s_roles.dedicated = false;
    }
    ClearChatQueues();
    NetCloseChatLog();
    RestoreTeamAutoAssign();
    ForceHumansOntoTeam1Flag(false);
    SetPreGameCountdown(false);
}

// Prepares pools, static world and host world for the level. In the shell it only clears leftovers
// and marks the session as begun.
void NetBeginSession() {
    NetClearOwnPeerGroup();
    ClearNetPostLoadGames();
    if (s_roles.inShell) {
        s_roles.sessionBegun = true;
        return;
    }
    // Has to come before the client layout, which reads the host capacities this copy sets.
    CopyHostPoolSettings();
    if (!s_roles.singleWorld) LayoutSessionClientPools();
    if (!IsNetworkGame()) {
        // A local game that keeps separate host and client worlds still needs the static world
        // registered and a second manager for debris clusters.
        if (!s_roles.singleWorld) {
            NetRegisterStaticWorld(true);
            CreateSecondaryChunkClusterManager(true);
        }
        return;
    }
    CreateNetPostLoadGame(s_roles.amHost);
    ClearClientObjectiveList();
    // Skipped only for a participant with a single world, which has no separate host world to
    // build. NetEndSession tests the same condition, so teardown matches what was built; change
    // both together.
    if (!(IsNetParticipant() && s_roles.singleWorld)) BuildHostWorld();
    NetRegisterStaticWorld(false);
    s_roles.sessionBegun = true;
}

// Undoes the session. The flag is cleared in the shell too, but the rest is skipped there because
// NetBeginSession built nothing.
void NetEndSession() {
    s_roles.sessionBegun = false;
    if (s_roles.inShell) return;
    EmptyHostPools(false, false);
    DestroyNetCollisionObjects();
    if (IsNetworkGame() && !(IsNetParticipant() && s_roles.singleWorld)) TearDownHostWorld();
    ClearNetPostLoadGames();
}

// Completes pool sizes, object tables and world extents once the level is loaded. It does nothing
// in the shell.
void NetFinishLoad() {
    if (s_roles.inShell) return;
    ReservePool("NetObjState", 8320);
    if (!s_roles.singleWorld) LayoutClientPools();
    EmptyHostPools(false, true);
    // All 128 tables are held at once before the first is freed; freeing each inside the first
    // loop could hand the same one out again and again.
    NetObjectTable* tables[128];
    for (NetObjectTable*& t : tables) t = NetAllocObjectTable();
    for (NetObjectTable* t : tables) NetFreeObjectTable(t);
    if (IsNetworkGame() && IsNetParticipant()) {
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
            if (!IsPlayerSlotInUse(slot, false)) continue;
            NetPlayer& p = GetNetPlayer(slot);
            // Only missing tables are allocated, so a player who already has them keeps their
            // contents.
            if (p.currentObjects_ == nullptr) p.currentObjects_ = NetAllocObjectTable();
            if (p.previousObjects_ == nullptr) p.previousObjects_ = NetAllocObjectTable();
        }
    }
    ComputeNetWorldExtents();
    if (IsNetworkGame()) CreateNetLoadGame(IsNetParticipant());
    DisableJournalUploadsUnlessHosted();
}

// The space assault restart runs between the two schedule selections, so it sees the client view's
// schedules, and the main thread's are in force again on return.
void NetFinishLoadSchedules() {
    FlagItem::DeleteUnhostedFlags();
    RunFlagItemClientHook();
    SelectClientViewThreadSchedules();
    RestartSpaceAssault();
    SelectMainThreadSchedules();
    QOSDisplayThread::Open();
}

// Runs the recurring work: online services, hero offers, and in a network game the command-line
// chat and the kick for high ping.
void NetPeriodicStep() {
    PollOnlineServices();
    // A new team is picked only while no offer flag is raised, so this step never adds a second
    // offer to a standing one.
    if (GetHeroRule() == 1 && GetSecondHeroSetting() == 1) {
        bool any = false;
        for (int team = 0; team < 3; ++team) any = any || GetHeroOfferFlag(team);
        if (!any) {
            const int team = PickHeroTeam();
            if (team >= 0) SetHeroOfferFlag(team, true);
        }
    }
    if (s_roles.netGameActive) {
        NetSendCommandLineChat();
        // The network is pumped after the hero updates here; the local-game branch passes false,
        // as it has no session to pump.
        RunHeroLoop(true);
        if (g_startupOptions.headless) KickHighPingPlayers();
    } else if (GetOfflineHeroSwitch()) {
        RunHeroLoop(false);
    }
}

// Allows pacing except for a participant in a dedicated network game. The mark is set now under
// the frame lock, so the first frame is not measured against an old one.
void NetEnableFramePacing() {
    s_pacing = !(IsNetParticipant() && IsNetworkGame() && s_roles.dedicated);
    if (s_pacing && s_roles.frameLock) s_pacingMark = Counter();
}

void NetFramePacing() {
    if (!s_pacing || !s_roles.frameLock) return;
    const double tick = 1.0 / static_cast<double>(s_roles.ticksPerSecond);
    double elapsed = CounterSeconds(Counter() - s_pacingMark);
    if (elapsed < tick) {
        const double remainingMs = (tick - elapsed) * 1000.0;
        // Sleep may wake late by about a system timer period, so 15 ms are held back for the exact
        // wait below.
        if (remainingMs > 15.0) PacingSleep(static_cast<uint32_t>(remainingMs - 15.0));
        // The last 15 ms or less are spun.
        while (CounterSeconds(Counter() - s_pacingMark) < tick) {
        }
    }
    // Restarts from the present rather than from mark plus tick, so time lost in a slow frame is
    // not made up by shorter ones.
    s_pacingMark = Counter();
}

void NetOpenShell(int kind) {
    if (kind == 1) NetTouchAllPeers();
}

// Clearing the pending flag as well keeps the next mission load from starting the network game
// that was left.
void NetCloseShell(int kind) {
    if (kind != 1) return;
    s_roles.netGameActive = false;
    s_roles.netGamePending = false;
    s_roles.dedicated = false;
}

// Valid for the level after NetFinishLoad; before the first one the extents are 0 and 500.
float GetNetHorizontalExtent() { return s_horizontalExtent; }
float GetNetVerticalExtent() { return s_verticalExtent; }

void NetEnterTickPhase() { s_roles.tickPhase = true; }
void NetLeaveTickPhase() { s_roles.tickPhase = false; }

// ---------------------------------------------------------------------------
// Command-line settings
// ---------------------------------------------------------------------------

void SetNetFrameLock(bool on) { s_roles.frameLock = on; }
// Only stores the wish; the bit stream switches over at the next NetLevelLoad.
void SetNetRawFloatsOption(bool on) { s_roles.rawFloatsOption = on; }
// Modes other than 1 and 2 turn the display off, so 3 is stored as 0.
void SetNetNearObjectsMode(int mode) { s_nearObjectsMode = mode == 1 || mode == 2 ? mode : 0; }
int GetNetNearObjectsMode() { return s_nearObjectsMode; }

bool IsNetFramePacingEnabled() { return s_pacing; }
void NetSetPacingSleep(void (*sleep)(uint32_t milliseconds)) { s_pacingSleep = sleep; }
