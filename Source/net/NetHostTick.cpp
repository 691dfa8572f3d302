/*
 * Decides when the host may simulate its next tick, supplies the players' controls for it, and
 * reruns recent ticks when real controls turn up late. Controls wait in a ring with a received bit
 * per slot; NetBeginHostTick guesses what is overdue and copies the tick's row into the live
 * inputs, and NetEndHostTick advances the host tick by the step count left for it. A transform
 * snapshot filed under a tick is read as the state before that tick runs, and NetReplayLateMoves
 * restores it to simulate forward again.
 */
#include "Source/net/NetHostTick.h"

#include "Source/net/NetFireServices.h"

#include <algorithm>

#include "Source/control/ControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

void CountNetPlayerTickStamp();

namespace {

// Ticks index these tables by remainder, so tick 35 shares control row 3 with tick 3. The 8
// history rows comfortably cover the 3 ticks a rewind can go back.
constexpr int kRing = 32;
constexpr int kHistory = 8;
constexpr uint32_t kRewindTicks = 3;

ControlRecord MakeNeutral() {
    ControlRecord r;
    r.bits = 0x80000000u;
    r.reserved = 0;
    return r;
}
const ControlRecord kNeutral = MakeNeutral();

ControlRecord s_controls[kRing][kNetPlayerSlots];
ControlRecord s_scratch;
uint64_t s_received[kRing] = {};
uint64_t s_late[kHistory] = {};
uint32_t s_ticksPerStep = 0;
bool s_waitForLateMoves = false;

BitStream s_history[kHistory];
// Where each slot's transform starts in the tick's stream, so that a rewind can read the late
// slots alone and skip the others.
BitStream::Mark s_historyAt[kHistory][kNetPlayerSlots] = {};
bool s_historyHas[kHistory][kNetPlayerSlots] = {};
GameObject* s_replayList[kNetPlayerSlots] = {};
int s_replayCount = 0;
bool s_replaying = false;
NetRewindCounts s_rewinds = {};
void (*s_simulate)(float) = nullptr;

bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }
uint64_t Bit(int slot) { return uint64_t{1} << slot; }

// The object the slot's player controls (its vehicle when it drives one), null without an active character.
GameObject* ControlledObject(int slot) {
    const Character* c = Character::GetActive(slot);
    if (c == nullptr) return nullptr;
    Controllable* controlled = c->GetControllable();
    return controlled != nullptr ? controlled->GetEntity() : nullptr;
}

void ApplyControls(uint64_t mask, uint32_t tick) {
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if ((mask & Bit(slot)) != 0)
            if (ControlRecord* in = GetPlayerInput(slot)) *in = s_controls[tick % kRing][slot];
}

}  // namespace

const ControlRecord& NeutralControlRecord() { return kNeutral; }

ControlRecord& HostControlsFor(uint32_t tick, int slot) {
    if (!ValidSlot(slot)) {
        // Reset on each such request, so whatever a caller wrote through an earlier reference is
        // not read back as controls.
        s_scratch = kNeutral;
        return s_scratch;
    }
    return s_controls[tick % kRing][slot];
}

const ControlRecord& GetHostControls(uint32_t tick, int slot) { return HostControlsFor(tick, slot); }

bool HasHostControls(uint32_t tick, int slot) { return ValidSlot(slot) && (s_received[tick % kRing] & Bit(slot)) != 0; }

void MarkHostControlsDelivered(uint32_t tick, int slot) {
    if (ValidSlot(slot)) s_received[tick % kRing] |= Bit(slot);
}

void MarkHostControlsLate(uint32_t tick, int slot) {
    if (ValidSlot(slot)) s_late[tick % kHistory] |= Bit(slot);
}

uint64_t GetReceivedInputMask(uint32_t tick) { return s_received[tick % kRing]; }
uint64_t GetLateInputMask(uint32_t tick) { return s_late[tick % kHistory]; }

void NetFillMissingInput(int slot, uint32_t upTo) {
    if (!ValidSlot(slot)) return;
    const uint32_t host = GetNetHostTick();
    NetPlayer& p = GetNetPlayer(slot);
    // Ascending order lets a guess feed the next one: with host tick 10, upTo 13 and nothing
    // delivered, ticks 10, 11 and 12 all repeat tick 9. The limit of 32 keeps the loop from
    // lapping the ring and overwriting its own start.
    for (uint32_t t = host; t < upTo && t - host < kRing; ++t) {
        if (HasHostControls(t, slot)) continue;
        s_controls[t % kRing][slot] = t > 0 ? s_controls[(t - 1) % kRing][slot] : kNeutral;
        MarkHostControlsDelivered(t, slot);
        ++p.missedControls_;
    }
}

bool HasMissedRecentInput(int slot) {
    const uint32_t host = GetNetHostTick();
    if (!ValidSlot(slot) || host < 3) return false;
    // At host tick 20 with lastControlTick_ 18 only tick 19 is checked; with 10 it is ticks 17 to
    // 19, whose bits NetEndHostTick has not yet cleared. The test for host below 3 above keeps
    // this subtraction from wrapping.
    const uint32_t first = std::max(host - 3, GetNetPlayer(slot).lastControlTick_ + 1);
    for (uint32_t t = first; t < host; ++t)
        if (!HasHostControls(t, slot)) return true;
    return false;
}

bool IsNetMainHost() {
    if (GetAmHost()) return true;
    // A machine without an endpoint index also counts as the main host.
    const int index = GetHostEndpointIndex();
    return index < 0 || GetHostEndpointKind(index) == 0;
}

void NetAnnounceSlotChanges(uint64_t before, uint64_t after) {
    // From slots 1 and 2 to slots 1 and 3, slot 2 leaves first and then slot 3 joins; slot 1 is
    // not touched.
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if ((before & Bit(slot)) != 0 && (after & Bit(slot)) == 0) NetPlayerLeft(slot);
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if ((before & Bit(slot)) == 0 && (after & Bit(slot)) != 0) NetPlayerJoined(slot);
}

bool IsNetReplaying() { return s_replaying; }
NetRewindCounts GetNetRewindCounts() { return s_rewinds; }
void SetNetTickSimulation(void (*simulate)(float seconds)) { s_simulate = simulate; }

bool NetBeginHostTick() {
    if (!IsNetworkGame()) {
        if (const ControlRecord* local = OvInputManager::GetControlRecord(0))
            if (ControlRecord* in = GetPlayerInput(0)) *in = *local;
        // Outside a network game the host tick jumps straight to the local clock, so several
        // elapsed ticks still give one step.
        if (GetLocalNetTick() == GetNetHostTick()) return false;
        SetNetHostTick(GetLocalNetTick());
        NetCountHostTick();
        return true;
    }
    s_ticksPerStep = 0;
    const uint32_t host = GetNetHostTick();
    const uint32_t clock = GetLocalNetTick();
    const uint64_t connected = GetHostConnectedMask();
    const uint64_t previous = GetPreviousConnectedMask();
    uint32_t t = host;
    while (t <= clock) {
        // With nobody connected both sides are 0, and the tick counts as complete.
        bool got = (s_received[t % kRing] & connected) == connected && MayGameStart();
        const uint32_t grace = s_waitForLateMoves ? kRewindTicks : 0;
        // Only an overdue tick is guessed. At clock 20 with a grace of 3, tick 16 qualifies and
        // tick 17 must wait; with no grace, tick 19 qualifies. Testing clock > grace first keeps
        // the unsigned subtraction from wrapping.
        if (!got && IsNetMainHost() && clock > grace && t < clock - grace && MayGameStart()) {
            const int count = std::clamp(NetGetSlotCount(), 0, kNetPlayerSlots);
            for (int slot = 0; slot < count; ++slot) {
                if ((connected & Bit(slot)) == 0 || HasHostControls(t, slot)) continue;
                // A slot that was not connected before starts neutral, since the row before holds
                // nothing of this player's. Neither guess sets the received bit, so the tick still
                // shows as undelivered for the slot.
                if ((previous & Bit(slot)) != 0 && t > 0) {
                    s_controls[t % kRing][slot] = s_controls[(t - 1) % kRing][slot];
                    ++GetNetPlayer(slot).missedControls_;
                } else {
                    s_controls[t % kRing][slot] = kNeutral;
                }
            }
            got = true;
        }
        if (!got) break;
        ++t;
        // Ends the loop after one tick, so a host that is behind catches up over several calls.
        if (++s_ticksPerStep >= 1) break;
    }
    if (t == host) return false;
    SetTickCodeReference(t);
    for (uint32_t u = host; u < t; ++u) NetJournalControls(u);
    // Joins and leaves before the step's controls are applied.
    if (connected != previous) {
        NetAnnounceSlotChanges(previous, connected);
        SetPreviousConnectedMask(connected);
    }
    // The mask was updated just above, so a slot that joined in this step gets its controls as
    // well, and one that left does not.
    ApplyControls(GetPreviousConnectedMask(), host);
    NetCountHostTick();
    return true;
}

void NetEndHostTick() {
    const uint32_t host = GetNetHostTick();
    // Finishing tick 10 clears the marks of tick 7. Ticks 8 to 10 keep theirs, which is as far
    // back as a rewind from host tick 11 looks.
    for (uint32_t c = host; c < host + s_ticksPerStep; ++c) {
        if (c <= kRewindTicks) continue;
        s_received[(c - kRewindTicks) % kRing] = 0;
        s_late[(c - kRewindTicks) % kHistory] = 0;
    }
    SetNetHostTick(host + s_ticksPerStep);
}

uint32_t GetNetTicksPerHostStep() { return s_ticksPerStep; }

void NetRecordControlledStates() {
    if (!IsNetworkGame() || !IsNetParticipant() || s_waitForLateMoves) return;
    const uint32_t h = GetNetHostTick() % kHistory;
    BitStream& s = s_history[h];
    s.FreePackets();
    s.BeginWrite();
    // The replay sets the same precision before reading; the two must match for the transforms to
    // decode.
    ResetNetPrecision();
    SetNetPrecision(1);
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        s_historyHas[h][slot] = false;
        if (!IsPlayerSlotInUse(slot)) continue;
        GameObject* object = ControlledObject(slot);
        if (object == nullptr) continue;
        s.SavePosition(s_historyAt[h][slot]);
        s_historyHas[h][slot] = true;
        object->WriteNetTransform(s);
    }
    s.EndWrite();
    if (s.Failed()) {
        // A partly written tick cannot be restored, so all its flags go along with the stream.
        for (bool& has : s_historyHas[h]) has = false;
        s.FreePackets();
        s.ClearFailed();
    }
}

void NetReplayLateMoves() {
    const uint32_t host = GetNetHostTick();
    if (!IsNetworkGame() || !IsNetParticipant() || s_waitForLateMoves || host < kRewindTicks) return;
    const uint64_t previous = GetPreviousConnectedMask();
    // At host tick 20 this scans ticks 17 to 19 for the earliest one with a late mark from a
    // connected slot.
    uint32_t t = host - kRewindTicks;
    while (t < host && (s_late[t % kHistory] & previous) == 0) ++t;
    if (t == host) return;
    uint64_t late = 0;
    for (uint32_t u = t; u < host; ++u) late |= s_late[u % kHistory] & previous;
    uint32_t start = t;
    // A rewind must not cross a player's stamp, or the older transform would undo what happened
    // there. A late tick 17 with a stamp at 18 starts the replay at 19; a stamp at 19 gives 20,
    // the host tick itself, and nothing is replayed.
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if ((late & Bit(slot)) != 0 && GetNetPlayer(slot).lastResetTick_ >= start)
            start = GetNetPlayer(slot).lastResetTick_ + 1;
    if (start >= host) return;

    const uint32_t h = start % kHistory;
    BitStream& s = s_history[h];
    s.BeginRead();
    ResetNetPrecision();
    SetNetPrecision(1);
    s_replayCount = 0;
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        if ((late & Bit(slot)) == 0) continue;
        GameObject* object = ControlledObject(slot);
        if (object == nullptr) continue;
        // Listed before the history check, so an object without a snapshot still takes part, from
        // its present transform.
        s_replayList[s_replayCount++] = object;
        if (!s_historyHas[h][slot]) continue;
        s.RestorePosition(s_historyAt[h][slot]);
        object->ReadNetTransform(s);
    }
    s.EndRead();

    s_replaying = true;
    SetNetReplayingTicks(true);   // the weapons sit the replayed ticks out
    ++s_rewinds.rewinds;
    for (uint32_t u = start; u < host; ++u) {
        // Inputs are set for every slot in use, not just the late ones, so the replayed ticks see
        // the full row of controls.
        for (int slot = 0; slot < kNetPlayerSlots; ++slot)
            if (IsPlayerSlotInUse(slot))
                if (ControlRecord* in = GetPlayerInput(slot)) *in = s_controls[u % kRing][slot];
        SetNetReplayTick(true, u);
        if (s_simulate != nullptr) s_simulate(GetNetTickLength());
        ++s_rewinds.ticksReplayed;
        // Without this the next call would replay the same moves again.
        s_late[u % kHistory] &= ~late;
    }
    SetNetReplayTick(false, 0);
    s_replaying = false;
    SetNetReplayingTicks(false);
    // The list holds plain pointers that are only meant for the replay, so it is emptied as soon
    // as the replay ends.
    s_replayCount = 0;
}

bool IsNetReplayObject(GameObject* object) {
    if (object == nullptr) return false;
    for (int i = 0; i < s_replayCount; ++i)
        if (s_replayList[i] == object) return true;
    return false;
}

void NetStampPlayerTick(int slot) {
    if (slot >= 0) CountNetPlayerTickStamp();
    if (!ValidSlot(slot) || !IsNetworkGame() || !IsNetParticipant()) return;
    GetNetPlayer(slot).lastResetTick_ = GetNetHostTick();
}

void SetNetWaitForLateMoves(bool on) {
    s_waitForLateMoves = on;
    if (on) {
        // Recording and rewinding both stand still while this is on, so the old snapshots have no
        // further use.
        for (BitStream& s : s_history) s.FreePackets();
        for (auto& row : s_historyHas)
            for (bool& has : row) has = false;
        return;
    }
    // No snapshots exist from the waiting period. Stamping at host tick 50 makes later rewinds
    // start at 51 or after for these players.
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if (IsPlayerSlotInUse(slot)) NetStampPlayerTick(slot);
}

bool GetNetWaitForLateMoves() { return s_waitForLateMoves; }

void ResetHostTickState() {
    // Neutral rows keep a guess that repeats the tick before from picking up controls of the
    // previous level. The registered simulation function is kept.
    for (auto& row : s_controls)
        for (ControlRecord& r : row) r = kNeutral;
    for (uint64_t& m : s_received) m = 0;
    for (uint64_t& m : s_late) m = 0;
    s_ticksPerStep = 0;
    s_replayCount = 0;
    s_replaying = false;
    s_rewinds = {};
    s_waitForLateMoves = false;
    FreeHostTickHistory();
}

void FreeHostTickHistory() {
    for (BitStream& s : s_history) s.FreePackets();
    // The flags must fall with the streams, because the saved positions refer to packets that are
    // now freed.
    for (auto& row : s_historyHas)
        for (bool& has : row) has = false;
}

void FreeRecordedStateStreams() { FreeHostTickHistory(); }

bool NetFreeTickHistory(uint32_t tick) {
    // Any tick with the same remainder names this row: 13 and 21 both free row 5.
    BitStream& s = s_history[tick % kHistory];
    if (s.Empty()) return false;
    s.FreePackets();
    for (bool& has : s_historyHas[tick % kHistory]) has = false;
    return true;
}
