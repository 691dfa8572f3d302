#include "Source/net/NetReplication.h"

#include "Graphics/scene/RedSceneManager.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/hud/MapModel.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetGameQueries.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/MissionTimers.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/world/WorldLevelServices.h"
#include "base/MemoryPool.h"
#include "base/ThreadScheduler.h"

#include <new>

namespace {

bool s_clientView = false;
// The bracket switched the client world in: the random state and the pool
// states are exchanged back only then (a flag set directly switches nothing).
bool s_worldEntered = false;
uint64_t s_missedSlots = 0;

MemoryPool s_netObjPool("NetObj", sizeof(NetObj));
MemoryPool s_netObjStatePool("NetObjState", sizeof(NetObjState));

constexpr NetWorldPoolNames kWorldPools[kNetWorldPoolKinds] = {
    {"EntitySoldier", "ClientSoldier", "HostSoldier"},
    {"EntityAutomek", "ClientAutomek", "HostAutomek"},
    {"EntityWalker", "ClientWalker", "HostWalker"},
    {"CommandWalker", "ClientCommandWalker", "HostCommandWalker"},
    {"CommandFlyer", "ClientCommandFlyer", "HostCommandFlyer"},
    {"EntityRollgard", "ClientRollgard", "HostRollgard"},
    {"EntityFlyer", "ClientFlyer", "HostFlyer"},
    {"EntityCarrier", "ClientCarrier", "HostCarrier"},
    {"EntityHover", "ClientHover", "HostHover"},
    {"CommandHover", "ClientCommandHover", "HostCommandHover"},
    {"MountedTurret", "ClientMountedTurret", "HostMountedTurret"},
    {"PowerupItem", "ClientPowerup", "HostPowerup"},
    {"EntityBuildingArmedDynamic", "ClientArmedDynamic", "HostArmedDynamic"},
    {"WalkerLegPair", "ClientWalkerLegPair", "HostWalkerLegPair"},
    {"WalkerBlend", "ClientWalkerBlend", "HostWalkerBlend"},
    {"WalkerBlendUnit", "ClientWalkerBlendUnit", "HostWalkerBlendUnit"},
    {"Aimer", "ClientAimer", "HostAimer"},
    {"Weapon", "ClientWeapon", "HostWeapon"},
    {"AmmoCounter", "ClientAmmoCounter", "HostAmmoCounter"},
    {"EnergyBar", "ClientEnergyBar", "HostEnergyBar"},
    {"TreeGridStack", "ClientTreeGrid", "HostTreeGrid"},
    {"OrdnanceTowCable", "ClientOrdnanceTowCable", "HostOrdnanceTowCable"},
    {"Asteroid", "ClientAsteroid", "HostAsteroid"},
    {"FlagItem", "ClientFlag", "HostFlag"},
    {"EntityRemoteTerminal", "ClientRemoteTerminal", "HostRemoteTerminal"},
};

// The 50 records: element size 0, they only ever hold a world's saved pool state.
struct WorldPoolRecords {
    MemoryPool* client[kNetWorldPoolKinds];
    MemoryPool* host[kNetWorldPoolKinds];
    WorldPoolRecords() {
        for (int i = 0; i < kNetWorldPoolKinds; ++i) {
            client[i] = new MemoryPool(kWorldPools[i].client, 0);
            host[i] = new MemoryPool(kWorldPools[i].host, 0);
        }
    }
};
const WorldPoolRecords s_records;

// The state that was current goes into `save`, the one kept in `load` becomes
// current. A record that never held a state takes the shared pool's layout,
// so the world it stands for allocates elements of the same size.
void SwapPoolState(MemoryPool& shared, MemoryPool& save, MemoryPool& load) {
    if (load.GetElementSize() == 0 && !load.HoldsMemory())
        load.SetLayout(shared.GetCapacity(), shared.GetElementSize(), shared.GetGrowth());
    // shared <-> save puts the current state into save (save's own, an old copy, comes back);
    // then shared <-> load brings the other world's state in and leaves that old copy in load.
    shared.ExchangeState(save);
    shared.ExchangeState(load);
}

void EnterClientPools() {
    for (int i = 0; i < kNetWorldPoolKinds; ++i)
        if (MemoryPool* shared = MemoryPool::Find(kWorldPools[i].shared))
            SwapPoolState(*shared, *s_records.host[i], *s_records.client[i]);
}

void LeaveClientPools() {
    for (int i = 0; i < kNetWorldPoolKinds; ++i)
        if (MemoryPool* shared = MemoryPool::Find(kWorldPools[i].shared))
            SwapPoolState(*shared, *s_records.client[i], *s_records.host[i]);
}

// A participant that keeps one world never switches; a joined client has
// one world only and is a client throughout (IsMultiplayerClient).
bool KeepsTwoWorlds() { return IsNetworkGame() && IsNetParticipant() && !IsSingleWorldNet(); }

// A seat of the object is held by a player of this machine.
bool HeldByLocalPlayer(GameObject* object) {
    for (GameObject::SeatList::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next()) {
        const int slot = it.Get()->GetPlayerIndex();
        if (slot >= 0 && GetLocalPlayerIndex(slot) >= 0) return true;
    }
    return false;
}

}  // namespace

bool IsNetClientViewActive() { return s_clientView; }
void SetNetClientViewActive(bool active) { s_clientView = active; }

void NetBeginClientView() {
    if (!KeepsTwoWorlds() || s_clientView) return;
    SetNetClientViewActive(true);
    SelectClientViewThreadSchedules();
    SetSceneAcceptsObjects(true);
    SelectSecondaryCollisionManager();
    SelectSecondaryChunkClusterManager();
    SelectSecondaryPAManager();
    SelectClientViewPlayerViews();
    SelectClientViewTeams();
    SelectClientViewCharacters();
    SelectClientViewMissionClock();
    SelectClientViewSpawnManager();
    AIVehicleRegistry::UseClientViewList();
    SaveHostAiSeed();
    UseClientMarkerTable();
    SelectClientObjectiveList();
    UseClientDoorRegistry();
    EnterClientPools();
    s_worldEntered = true;
}

void NetEndClientView() {
    if (!s_clientView) return;
    AIVehicleRegistry::UseHostList();
    SelectPrimaryChunkClusterManager();
    SelectPrimaryPAManager();
    SelectHostTeams();
    SelectHostCharacters();
    SelectHostMissionClock();
    SelectHostSpawnManager();
    SelectHostPlayerViews();
    SelectPrimaryCollisionManager();
    if (s_worldEntered && IsHostWorldBuilt()) SetSceneAcceptsObjects(false);
    SelectMainThreadSchedules();
    if (s_worldEntered) RestoreHostAiSeed();
    UseHostMarkerTable();
    SelectHostObjectiveList();
    UseHostDoorRegistry();
    if (s_worldEntered) LeaveClientPools();
    s_worldEntered = false;
    SetNetClientViewActive(false);
}

// A client's replica given up by its character goes at the frame's end; its view slot then reads as empty and the
// host's next record for it makes it again, or its removal record ends it.
void NetRequestEntityRemoval(void* entity) {
    if (entity != nullptr) QueueEntityDelete(static_cast<GameObject*>(entity));
}

bool NetSkipObjectUpdate(GameObject* object, float& timeStep) {
    if (!IsNetGameActive() || object == nullptr) return false;
    if (!IsMultiplayerClient()) return IsNetReplaying() && !IsNetReplayObject(object);
    const NetClientSteps& steps = GetNetClientSteps();
    // The newest predicted tick, and anything outside the tick phase (the drawing between the ticks), simulates
    // everything.
    if (steps.lastNewTick || !IsNetTickPhase()) return false;
    const int index = object->GetInterpolationSlot();
    if (IsLevelPlacedKind(object->GetObjectKind())) return IsLevelObjectSkipped(index);
    if (index < 0 || IsNetViewSlotMissed(index)) return true;
    if (HeldByLocalPlayer(object)) return false;
    // A pure mirror steps once per catch-up segment, over the segment's length.
    if (steps.replayTick && NetGetClientStateTick() + 1u == steps.segmentEnd) {
        timeStep = steps.segmentSeconds;
        return false;
    }
    return true;
}

bool NetSkipObjectUpdate(GameObject* object, float&& timeStep) { return NetSkipObjectUpdate(object, timeStep); }

NetObjState* NewNetObjState() {
    void* p = s_netObjStatePool.Allocate();
    return p != nullptr ? new (p) NetObjState : nullptr;
}

void FreeNetObjState(void* state) {
    if (state == nullptr) return;
    static_cast<NetObjState*>(state)->~NetObjState();
    s_netObjStatePool.Free(state);
}

NetObj* NewNetObj(GameObject* object, int viewSlot, uint32_t tick) {
    void* p = s_netObjPool.Allocate();
    if (p == nullptr) return nullptr;
    NetObj* record = new (p) NetObj;
    record->object = object;
    record->viewSlot = viewSlot >= 0 && viewSlot < kViewSlotCount ? viewSlot : kNoViewSlot;
    record->tick = tick;
    return record;
}

void FreeNetObj(NetObj* record) {
    if (record == nullptr) return;
    record->~NetObj();
    s_netObjPool.Free(record);
}

void SetNetViewSlotMissed(int slot, bool missed) {
    if (slot < 0 || slot >= kViewSlotCount) return;
    const uint64_t bit = uint64_t{1} << slot;
    s_missedSlots = missed ? (s_missedSlots | bit) : (s_missedSlots & ~bit);
}

bool IsNetViewSlotMissed(int slot) { return slot >= 0 && slot < kViewSlotCount && (s_missedSlots >> slot & 1u) != 0; }

void ClearNetViewSlotMisses() { s_missedSlots = 0; }

const NetWorldPoolNames& GetNetWorldPoolNames(int kind) {
    return kWorldPools[kind >= 0 && kind < kNetWorldPoolKinds ? kind : 0];
}

bool NetShowsEffects() {
    // Offline, or a client's view (IsMultiplayerClient covers a host's client view too).
    if (!IsNetworkGame() || IsMultiplayerClient()) return true;
    // A host shows what it simulates when its world is kept apart from the client's.
    return !IsSingleWorldNet() && IsNetParticipant();
}
