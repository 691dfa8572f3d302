/*
 * Brings player slots into and out of a session on this machine and keeps the host endpoint words
 * and the tick rate. NetPlayerJoined and NetPlayerLeft carry an arrival or departure through
 * roster, voice, events and object tables, with extra steps on the host. They run in a fixed order
 * because later steps read what earlier ones set. Per-slot data lives in the NetPlayer records and
 * is reached through GetNetPlayer; only the endpoint array and a client's start ticks are held
 * here. The accessors check the slot or endpoint number first, so callers may pass -1.
 */
#include "Source/net/NetPlayerSlots.h"

#include "Source/control/OvInputManager.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetClientUpdate.h"
#include "Source/net/NetGameStateBlocks.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoleStateLocal.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/VoiceTalker.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/PlayerView.h"
#include "base/Log.h"

namespace {

constexpr int kHostEndpoints = 3;
constexpr uint32_t kGameMessageJoined = 8;
constexpr uint32_t kGameMessageLeft = 9;

// Indexed by peer number minus kNetHostPeer in the status word functions, and directly by endpoint
// number elsewhere.
HostEndpointSlots s_endpoints[kHostEndpoints];
NetClientStartTicks s_start;

bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }

// The host side outside the client view.
bool IsHostWorld() { return IsNetParticipant() && !IsMultiplayerClient(); }

void ResetAwards(int slot) {
    if (Character* c = Character::Get(slot))
        if (CharacterAwards* a = c->GetAwards()) a->Clear();
}

// Clear runs before ResetForLoad, and the spectated slot goes last through SetSpectatedSlot, not a
// plain field write, so that the player's view is told to stop spectating too.
void ClearRecord(int slot) {
    NetPlayer& p = GetNetPlayer(slot);
    p.Clear(slot);
    p.ResetForLoad(true);
    SetSpectatedSlot(slot, -1);
}

}  // namespace

// Takes the name from the slot record, so NetPlayerLeft must log before ClearRecord runs.
static void LogRosterChange(int slot, const char* change) {
    char shown[32];
    MakeLoggableName(shown, sizeof shown, GetNetPlayerName(slot));
    SK_LOG(LOG_INFORM, "roster: %s %s (slot %d)", shown, change, slot);
}

void NetPlayerJoined(int slot) {
    if (!ValidSlot(slot)) return;
    LogRosterChange(slot, "joined");
    NetPlayer& p = GetNetPlayer(slot);
    // A slot that watches another and is not yet in the game gets no character join, no joined
    // message and no state events, but the host still gives it object tables and a join tick.
    const bool spectator = IsSpectating(slot) && p.inGame_ == 0;
    const bool host = IsHostWorld();
    // The host balances the teams first, so that the character joins the slot's new team.
    if (host) {
        int team1 = 0;
        int others = 0;
        for (int s = 0; s < kNetPlayerSlots; ++s) {
            if (s == slot || !IsPlayerSlotInUse(s)) continue;
            (GetNetPlayerTeam(s) == 1 ? team1 : others) += 1;
        }
        // A tie goes to team 2: with 2 against 3 the joiner gets team 1, with 3 against 3 or an
        // empty game team 2. SetNetPlayerTeam overrides the choice when the slot is spectating and
        // gives it the watched player's team.
        SetNetPlayerTeam(slot, team1 < others ? 1 : 2);
    }
    if (!spectator) OnNetPlayerJoined(slot);
    if (IsNetParticipant()) MarkPlayerRosterDirty(slot);
    if (GetLocalPlayerIndex(slot) >= 0) SetLocalVoicePlayer(slot);
    if (!host) return;

    ResetAwards(slot);

    // Both old tables go back to the free list first, so the two allocations below can reuse them
    // instead of growing the heap.
    if (p.currentObjects_ != nullptr) NetFreeObjectTable(p.currentObjects_);
    if (p.previousObjects_ != nullptr) NetFreeObjectTable(p.previousObjects_);
    p.currentObjects_ = NetAllocObjectTable();
    p.previousObjects_ = NetAllocObjectTable();
    ResetHostViewSlots(slot);
    // Read before the joined message and the state events below are sent, so those sends cannot
    // move the recorded position.
    p.eventBatch_[0] = static_cast<int32_t>(GetNetEventRingTail());

    if (!spectator) {
        SendGameMessageEvent(kGameMessageJoined, Character::Get(slot), nullptr, 0, 0, 0, 0);
        // A mask with only the joiner's bit, so the state of posts, doors and objectives is
        // addressed to that one slot.
        const uint64_t joiner = uint64_t{1} << slot;
        SendAllCommandPostsEvent(joiner);
        SendDoorStateEvents(joiner);
        SendObjectiveStateEvents(joiner);
    }
    p.joinTick_ = GetNetHostTick();
    OnAdminPlayerAdded(slot);
}

void NetPlayerLeft(int slot) {
    if (!ValidSlot(slot)) return;
    LogRosterChange(slot, "left");
    for (int local = 0; local < GetLocalPlayerCount(); ++local)
        if (GetLocalPlayerSlot(local) == slot) SetPlayerViewTarget(nullptr, local);

    for (HostEndpointSlots& e : s_endpoints) {
        // An endpoint that merely had the slot assigned loses that assignment. One the slot owned
        // loses all three slots and restarts its reference tick, time and counter from now, while
        // its state and status word stay.
        if (e.assignedPlayer == slot) e.assignedPlayer = -1;
        if (e.owner == slot) {
            e.owner = e.assignedPlayer = e.thirdSlot = -1;
            e.referenceTick = GetNetTick();
            e.referenceTime = GetNetSimTime();
            e.counter = 0;
        }
    }

    OnNetPlayerLeft(slot);
    ClearPlayerRosterDirty(slot);
    // Only a talker that spoke for the leaving slot is unbound.
    if (const VoiceTalker* talker = GetLocalVoiceTalker(); talker != nullptr && talker->GetPlayerSlot() == slot)
        SetLocalVoicePlayer(255);

    if (IsHostWorld()) {
        OnAdminPlayerRemoved(slot);
        // Fetched before the record is cleared, because the leave message below still needs the
        // character.
        Character* c = Character::Get(slot);
        ClearRecord(slot);
        ResetPlayerGameStateBlocks(slot);
        // The leave line is queued before the claims go: a slot still marked in use would otherwise hold it.
        SendGameMessageEvent(kGameMessageLeft, c, nullptr, 0, 0, 0, 0);
        AcknowledgeNetEvents(slot);
        NetResetPeer(slot);
        ResetAwards(slot);
    } else if (!IsNetParticipant()) {
        ClearRecord(slot);
        NetResetPeer(slot);
    }
    if (IsMultiplayerClient()) {
        OvInputManager::FlushInput();
        ForgetGameStateBlockSlot(slot);
    }
}

void DropNetPlayer(int slot) {
    if (!ValidSlot(slot)) return;
    // Read before any peer is reset. Both players of one machine go together: dropping slot 4 with
    // companion 9 clears bits 4 and 9 of the host mask, and the client mask is passed back
    // unchanged.
    const int companion = GetNetPlayer(slot).partnerSlot_;
    uint64_t mask = GetHostConnectedMask() & ~(uint64_t{1} << slot);
    NetResetPeer(slot);
    if (ValidSlot(companion)) {
        mask &= ~(uint64_t{1} << companion);
        NetResetPeer(companion);
    }
    SetConnectedPlayersMask(mask, GetClientConnectedMask());
}

void SetPeerStatusWord(int slot, uint32_t value) {
    if (ValidSlot(slot))
        GetNetPlayer(slot).peerStatusWord_ = value | kPeerStatusBits;
    else if (slot >= kNetHostPeer && slot < kNetHostPeer + kHostEndpoints)
        s_endpoints[slot - kNetHostPeer].statusWord = value | kPeerStatusBits;
}

uint32_t GetPeerStatusWord(int slot) {
    // A stored word is never 0, since kPeerStatusBits are always set, so a result of 0 means the
    // number named no slot or endpoint.
    if (ValidSlot(slot)) return GetNetPlayer(slot).peerStatusWord_;
    if (slot >= kNetHostPeer && slot < kNetHostPeer + kHostEndpoints) return s_endpoints[slot - kNetHostPeer].statusWord;
    return 0;
}

// Points into the live slot record, so a write through it changes the record at once. Callers must
// test for null.
int32_t* GetAssignedEndpointRef(int slot) { return ValidSlot(slot) ? &GetNetPlayer(slot).assignedEndpoint_ : nullptr; }
int32_t* GetEndpointChoiceRef(int slot) { return ValidSlot(slot) ? &GetNetPlayer(slot).endpointChoice_ : nullptr; }

void SetPrimarySlot(int slot, int primary) {
    if (!ValidSlot(slot)) return;
    // An invalid primary clears the field to -1. A primary that already has a partner keeps it, so
    // the slot does not displace an earlier companion.
    GetNetPlayer(slot).primarySlot_ = ValidSlot(primary) ? primary : -1;
    if (ValidSlot(primary) && GetNetPlayer(primary).partnerSlot_ == -1) GetNetPlayer(primary).partnerSlot_ = slot;
}

uint8_t* GetEndpointStateRef(int endpoint) {
    return endpoint >= 0 && endpoint < kHostEndpoints ? &s_endpoints[endpoint].state : nullptr;
}
int* GetHostEndpointIndexRef() { return &g_netRoleState.hostEndpointIndex; }

void SetPlayerSessionBytes(int slot, uint8_t a, uint8_t b) {
    if (!ValidSlot(slot)) return;
    GetNetPlayer(slot).sessionBytes_[0] = a;
    GetNetPlayer(slot).sessionBytes_[1] = b;
}
uint32_t GetPlayerJoinTick(int slot) { return ValidSlot(slot) ? GetNetPlayer(slot).joinTick_ : 0; }

HostEndpointSlots* GetHostEndpointSlots(int endpoint) {
    return endpoint >= 0 && endpoint < kHostEndpoints ? &s_endpoints[endpoint] : nullptr;
}
void ResetHostEndpointSlots() {
    for (HostEndpointSlots& e : s_endpoints) e = HostEndpointSlots{};
}

void NetSetStartTick(uint32_t tick) {
    // Besides being no valid start, 0 would make tick - 1 below wrap to the largest uint32_t.
    if (tick == 0) return;
    SetLocalNetTick(tick);
    s_start.predicted = tick;
    s_start.remote = tick;
    // One less than the start, so the start tick itself still counts as unsent: a start at 500
    // records 499 here and in SetNetLastTickSent.
    s_start.lastSent = tick - 1;
    s_start.counter = 0;
    s_start.timeMark = GetNetTime() + 1.0f;
    SetNetLastTickSent(tick - 1);
    NetSetClientStateTick(tick);
    ResetClientClock();
    SetTickCodeReference(tick);
}
const NetClientStartTicks& GetNetClientStartTicks() { return s_start; }

void NetSetTickRate(int numerator, int divisor) {
    const int d = divisor == 0 ? 1 : divisor;
    // Integer division: 30000 over 1001 gives 29 ticks per second and a catch-up limit of 58 / 3 =
    // 19.
    int tps = numerator / d;
    if (tps < 1) tps = 1;
    g_netRoleState.ticksPerSecond = tps;
    g_netRoleState.catchUpLimit = 2 * tps / 3;
}
int GetNetCatchUpLimit() { return g_netRoleState.catchUpLimit; }

bool IsHostContactLost() {
    if (!IsNetworkGame() || GetAmHost()) return true;
    return GetNetTime() > NetGetPeerLastHeard(kNetHostPeer) + 3.0f;
}

void NetReclaimHistoryPackets() {
    if (!IsNetParticipant()) return;
    const uint32_t host = GetNetHostTick();
    // Goes from oldest to newest and stops at the first tick that frees something: at host tick
    // 100 it tries 97, 98, then 99. The check on host keeps the subtraction from wrapping in the
    // first ticks of a session.
    for (uint32_t back = 3; back >= 1; --back) {
        if (host < back) continue;
        const uint32_t tick = host - back;
        if (!NetFreeTickHistory(tick)) continue;
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
            NetPlayer& p = GetNetPlayer(slot);
            // The barrier only moves forward; a slot already reset at a later tick keeps its own.
            if (IsPlayerSlotInUse(slot) && p.lastResetTick_ < tick) p.lastResetTick_ = tick;
        }
        return;
    }
}
