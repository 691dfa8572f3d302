/*
 * Each stepped tick's controls are quantised into a 32-tick ring, and once a frame the client
 * picks one message to send: wait state, keep-alive or full update. The full update is a bare bit
 * stream, so WriteClientFullUpdate and ReadFullUpdate must walk the same fields in the same order
 * and agree on which optional ones are present. On the host, wait states are read first, then
 * updates, whose records go into the host control ring. Per-slot extremes gathered while reading
 * are used after the loop for the latency sample and for filling missing input.
 */
#include "Source/net/NetClientUpdate.h"

#include <algorithm>
#include <cstring>

#include "Source/control/CameraManager.h"
#include "Source/control/ControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/MissionSession.h"
#include "Source/core/ProfileServices.h"
#include "Source/net/BitStream.h"
#include "Source/net/Leaderboard.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetHostEndpoints.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateFields.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/shell/ShellServices.h"

namespace {

// Tick t lives at t % 32, so tick 70 overwrites tick 38 at index 6.
constexpr int kRing = 32;
constexpr uint32_t kMaxHistoryRecords = 32;
constexpr uint32_t kRewindTicks = 3;
constexpr uint32_t kAheadTicks = 16;
constexpr int32_t kFlyerObjectKind = 2;
constexpr float kEndWaitRelease = 5.0f;

ControlRecord s_ring[kRing][2];
uint32_t s_lastTickSent = 0;
uint8_t s_waitState = 0;
bool s_forceKeepAlive = false;
float s_nextKeepAlive = 0.0f;
NetClientUpdateCounts s_counts = {};

// Host per-frame scratch.
uint32_t s_largestTick[kNetPlayerSlots] = {};
int32_t s_largestLead[kNetPlayerSlots] = {};
// Signed and 64 bits wide so that -1 can mean nothing filed beside every 32-bit tick.
int64_t s_smallestFiled[kNetPlayerSlots] = {};
ControlRecord s_late[2];

bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }
uint64_t Bit(int slot) { return uint64_t{1} << slot; }
// a is after b on the 32-bit tick circle.
bool Newer(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// A record takes 68 bits: 36 for the axes and 32 for the first word, sent as its low 30 bits and
// then its top 2. The second word is not sent.
void WriteRecord(BitStream& s, const ControlRecord& r) {
    WriteAxis7(s, r.axes[0]);
    WriteAxis7(s, r.axes[1]);
    WriteAxis11(s, r.axes[2]);
    WriteAxis11(s, r.axes[3]);
    s.WriteBits(r.bits & kControlBitsMask, 30);
    s.WriteBits(r.bits >> 30, 2);
}

// Writes only the axes and the first word; whatever else the caller's record held stays, which is
// why ReadHistory seeds it first.
void ReadRecord(BitStream& s, ControlRecord* r) {
    r->axes[0] = ReadAxis7(s);
    r->axes[1] = ReadAxis7(s);
    r->axes[2] = ReadAxis11(s);
    r->axes[3] = ReadAxis11(s);
    const uint32_t low = s.ReadBits(30);
    r->bits = low | (s.ReadBits(2) << 30);
}

// A dedicated server plays no slot of its own.
bool IsLocalSlot(int slot) { return !IsDedicatedServer() && GetLocalPlayerIndex(slot) >= 0; }

bool HasControllable(int slot) {
    const Character* c = Character::GetActive(slot);
    return c != nullptr && c->GetControllable() != nullptr;
}

// A partner out of range or equal to the slot itself becomes -1, so callers need only ValidSlot to
// tell whether there is one.
int PartnerOf(int slot) {
    const int partner = GetNetPlayer(slot).partnerSlot_;
    return ValidSlot(partner) && partner != slot ? partner : -1;
}

// One message speaks for both players of a machine, so the partner's tick moves too. Newer lets
// the stored tick go forward only, whatever order messages arrive in.
void StoreHostTickHeard(int slot, uint32_t tick) {
    for (int s : {slot, PartnerOf(slot)}) {
        if (!ValidSlot(s)) continue;
        NetPlayer& p = GetNetPlayer(s);
        if (Newer(tick, p.hostTickHeard_)) p.hostTickHeard_ = tick;
    }
}

// Local player 0's profile setting for the view of what it controls: the
// flyer setting in a flyer, else the soldier one.
bool ViewPreference(int local) {
    if (local != 0) return false;
    const Character* c = Character::GetActive(GetLocalPlayerSlot(0));
    if (c == nullptr) return false;
    const Controllable* controlled = c->GetControllable();
    const GameObject* object = controlled != nullptr ? controlled->GetEntity() : nullptr;
    return GetProfileFirstPerson(c->GetProfile(), object != nullptr && object->GetObjectKind() == kFlyerObjectKind);
}

// The leading true bit is what ReadWaitStates tests before it reads the tick and the chat.
void SendWaitState() {
    BitStream s;
    s.BeginWrite();
    s.WriteBool(true);
    s.WriteBits(NetGetLastHostTickHeard(), 19);
    WriteClientChat(s);
    s.EndWrite();
    NetSendMessage(kNetHostPeer, kClientWaitStateType, s);
}

// The first bit tells the host which form of type 11 follows: true for this one, false for the
// full update. Only local player 0's newest record is carried.
void SendKeepAlive() {
    BitStream s;
    s.BeginWrite();
    s.WriteBool(true);
    WriteKeepAliveControl(s, s_ring[(GetLocalNetTick() - 1) % kRing][0]);
    s.EndWrite();
    NetSendMessage(kNetHostPeer, kClientUpdateType, s);
}

// Writes newest to oldest, each record as a delta from the one a tick later, so an unchanged tick
// costs one bit. With 48 last sent and newest 50, oldest is 44 and seven records go out, 50 down
// to 44. Ticks 44 to 47 were already in reach of the previous update and are repeated in case it
// was lost.
void WriteHistory(BitStream& s, int local, uint32_t newest) {
    const ControlRecord* current = &s_ring[newest % kRing][local];
    WriteControlRecordDelta(s, NeutralControlRecord(), current);
    // Below 4 the subtraction would wrap to a huge unsigned tick, so the history then goes down to
    // tick 0.
    const uint32_t oldest = s_lastTickSent >= 4 ? s_lastTickSent - 4 : 0;
    // The second test stops the history at 32 records, the size of the ring; one step further
    // would read the newest entry again as an older tick.
    for (uint32_t t = newest; t > oldest && newest - t < kRing - 1;) {
        --t;
        const ControlRecord* older = &s_ring[t % kRing][local];
        WriteControlRecordDelta(s, *current, older);
        current = older;
    }
    WriteControlRecordDelta(s, *current, nullptr);
}

void SendFullUpdate() {
    BitStream s;
    s.BeginWrite();
    WriteClientFullUpdate(s);
    s.EndWrite();
    NetSendMessage(kNetHostPeer, kClientUpdateType, s);
}

}  // namespace

void WriteClientFullUpdate(BitStream& s) {
    const uint32_t newest = GetLocalNetTick() - 1;
    s.WriteBool(false);
    WriteTickCode(s, static_cast<int32_t>(newest));
    s.WriteBool(IsNetQuitDue());
    const int endpoint = GetHostEndpointIndex();
    // The extra tick is present only for endpoint kinds 1 and 2. The reader decides this from its
    // own view of the player's assigned endpoint, and if the two disagreed every later field would
    // be read from the wrong bit.
    const int kind = endpoint >= 0 ? GetHostEndpointKind(endpoint) : 0;
    if (kind == 1 || kind == 2) WriteTickCode(s, static_cast<int32_t>(GetNetHostTick()));
    const uint32_t heard = NetGetLastHostTickHeard();
    // Tick 0 means nothing heard yet and travels as -1; the reader turns a negative value back
    // into 0.
    WriteTickCode(s, heard == 0 ? -1 : static_cast<int32_t>(heard));
    const NetPlayer& own = GetNetPlayer(GetLocalPlayerSlot(0));
    WriteOptionalTick(s, own.tableAckMode_, own.tableAckTick_);
    // ReadFullUpdate sets the same precision at the same point, so both sides code the fields
    // below alike.
    SetNetPrecision(kNetPrecisionExact);
    WriteSpawnRequests(s);
    WriteTargetRequests(s);
    WriteKickVote(s);
    WriteViewPosition(s);
    WriteClientChat(s);
    NetWriteJournalSection(s);
    WriteSuicideRequests(s);
    // The second block is written only when local player 1 has a slot. A bit after each block says
    // whether another follows, and after the second it is false.
    for (int local = 0; local < 2; ++local) {
        s.WriteBool(ViewPreference(local));
        WriteHistory(s, local, newest);
        const bool another = local == 0 && GetLocalPlayerSlot(1) >= 0;
        s.WriteBool(another);
        if (!another) break;
        s.WriteBits(static_cast<uint32_t>(GetLocalPlayerSlot(1)), 5);
    }
}

namespace {

void ReadWaitStates() {
    BitStream s;
    while (NetReceiveMessage(s, kClientWaitStateType)) {
        const int slot = s.Front()->peer_;
        s.BeginRead();
        if (ValidSlot(slot) && s.ReadBool()) {
            const uint32_t v = s.ReadBits(19);
            // The wait is noted only once the mission is over here too; the tick and chat are
            // taken either way.
            if (IsMissionOver()) GetNetPlayer(slot).waitState_ = 1;
            StoreHostTickHeard(slot, v);
            ReadClientChat(s, slot);
        }
        s.FreePackets();
        // A machine still waiting in a slot no longer in use is let go 5 s into the end wait.
        float since = 0.0f;
        if (ValidSlot(slot) && !IsPlayerSlotInUse(slot) && GetNetEndWaitTime(&since) &&
            GetNetTime() - since > kEndWaitRelease)
            NetResetPeer(slot);
    }
}

// A keep-alive names no tick, so its record goes to the first of four ticks from the host's own
// that has no controls yet. At host tick 200 with 200 and 201 filled it lands on 202; with all
// four filled it is dropped.
void ReadKeepAlive(BitStream& s, int slot) {
    ControlRecord r;
    ReadKeepAliveControl(s, &r);
    const uint32_t host = GetNetHostTick();
    for (uint32_t t = host; t < host + 4; ++t) {
        if (HasHostControls(t, slot)) continue;
        HostControlsFor(t, slot) = r;
        MarkHostControlsDelivered(t, slot);
        return;
    }
}

// One block's history, newest tick first: at most 32 records and the end
// marker. False when the rest of the message is to be left unread.
bool ReadHistory(BitStream& s, int slot, uint32_t newest, bool accept) {
    const uint32_t host = GetNetHostTick();
    // At host tick 100, newest ticks 97 to 116 are taken and 96 or 117 refused. The sum is done in
    // 64 bits so that a tick near the top of the range cannot wrap.
    if (static_cast<int64_t>(newest) + kRewindTicks < host || newest > host + kAheadTicks) return false;
    // Keeps the lowest of the messages' newest ticks, not the oldest record in their histories.
    // NetHostReadClientUpdates starts NetFillMissingInput from it.
    if (accept) s_smallestFiled[slot] = s_smallestFiled[slot] < 0 ? newest : std::min<int64_t>(s_smallestFiled[slot], newest);
    ControlRecord previous = NeutralControlRecord();
    // The pass at n == 32 is there to read the end marker after 32 full records; a 33rd record
    // makes the history fail.
    for (uint32_t n = 0; n <= kMaxHistoryRecords; ++n) {
        // The record starts from the host's existing entry, because the delta reader leaves the
        // second word alone when a full record arrives. The n <= newest test keeps newest - n from
        // wrapping below tick 0.
        const bool inRing = accept && n <= newest && newest - n >= host;
        ControlRecord record = inRing ? GetHostControls(newest - n, slot) : s_late[n % 2];
        // A record read from beyond the message is zeros: it is not filed.
        const bool more = ReadControlRecordDelta(s, previous, &record);
        if (s.ReadPastEnd()) return false;
        if (!more) return true;
        // A record past the 32nd or below tick 0.
        if (n == kMaxHistoryRecords || n > newest) return false;
        const uint32_t t = newest - n;
        // Must be set even for records that are not filed, since the next older one is coded
        // against this one.
        previous = record;
        // Skips instead of stopping: older records still have to be read to reach the end marker
        // and the fields after it.
        if (!accept || static_cast<int64_t>(t) + kRewindTicks < host) continue;
        // Ticks the host has not passed are simply overwritten, so the message read last wins.
        if (t >= host) {
            HostControlsFor(t, slot) = record;
            MarkHostControlsDelivered(t, slot);
        } else if (!HasHostControls(t, slot)) {
            // For a passed tick only the first delivery counts. It is marked late for a rewind
            // only if it differs from what the ring holds and the player controls something;
            // otherwise it is just marked delivered. At host tick 100 this covers ticks 97 to 99.
            if (!ControlRecordsEqual(record, GetHostControls(t, slot)) && HasControllable(slot)) {
                MarkHostControlsLate(t, slot);
                HostControlsFor(t, slot) = record;
            }
            MarkHostControlsDelivered(t, slot);
        }
    }
    return false;
}

void ReadFullUpdate(BitStream& s, int slot) {
    NetPlayer& p = GetNetPlayer(slot);
    const uint32_t newest = static_cast<uint32_t>(ReadTickCode(s));
    // Equal ticks count as stale too, so a duplicate does. A stale message loses only its table
    // acknowledgement; its requests and histories are still read, and late records may still fill
    // gaps.
    const bool stale = !Newer(newest, p.lastControlTick_);
    if (!stale) p.lastControlTick_ = newest;
    // Of several messages in one pass the highest tick supplies the latency sample. With local
    // tick 120 and newest 117 the lead is 3; it is negative when the client runs ahead.
    if (s_largestTick[slot] == 0 || !Newer(s_largestTick[slot], newest)) {
        s_largestTick[slot] = newest;
        s_largestLead[slot] = static_cast<int32_t>(GetLocalNetTick() - newest);
    }
    // The quit bit is ignored for a slot played on this machine.
    if (s.ReadBool() && !IsLocalSlot(slot)) p.leaving_ = 1;
    // Mirrors the writer's endpoint test and must change together with it.
    if (p.assignedEndpoint_ >= 1 && p.assignedEndpoint_ <= 2 &&
        (GetHostEndpointKind(p.assignedEndpoint_) == 1 || GetHostEndpointKind(p.assignedEndpoint_) == 2)) {
        const int32_t endpointTick = ReadTickCode(s);
        if (endpointTick >= 0) NoteEndpointAcknowledgedTick(p.assignedEndpoint_, static_cast<uint32_t>(endpointTick));
    }
    const int32_t heard = ReadTickCode(s);
    const uint32_t h = heard < 0 ? 0u : static_cast<uint32_t>(heard);
    if (Newer(h, p.hostTickHeard_)) StoreHostTickHeard(slot, h);
    OnUpdateEchoed(slot, h);
    // The object-table acknowledgement: applied where this endpoint serves the player, else kept.
    if (stale || !IsPlayerSlotInUse(slot)) {
        // The field is taken off the stream even when unwanted, to keep the fields after it
        // aligned.
        ReadObjectSlotAckNone(s);
    } else if (std::max(p.assignedEndpoint_, 0) == std::max(GetHostEndpointIndex(), 0)) {
        // Negative endpoint indices count as 0 on both sides of the test, so a player with no
        // assigned endpoint matches a host with none.
        ReadObjectSlotAck(s, slot);
    } else {
        int mode = 0;
        int32_t ackTick = -1;
        ReadOptionalTick(s, &mode, &ackTick);
        p.tableAckMode_ = mode;
        p.tableAckTick_ = ackTick;
    }
    SetNetPrecision(kNetPrecisionExact);
    ReadSpawnRequests(s, slot);
    ReadTargetRequests(s, slot);
    ReadKickVote(s, slot);
    ReadViewPosition(s, slot);
    ReadClientChat(s, slot);
    NetReadJournalSection(s, slot);
    ReadSuicideRequests(s, slot);
    // Block one is the sender's slot, block two its partner's whatever the 5 bits say.
    int target = slot;
    for (int block = 0; block < 2; ++block) {
        // PartnerOf gives -1 when there is no partner. That block is still parsed to its end, but
        // nothing in it is stored.
        const bool accept = ValidSlot(target);
        if (!accept) ++s_counts.foreignBlocks;
        const uint8_t preference = s.ReadBool() ? 1 : 0;
        if (accept) GetNetPlayer(target).viewPreference_ = preference;
        // After a failed history the position in the stream is unknown, so a second block is given
        // up as well.
        if (!ReadHistory(s, accept ? target : slot, newest, accept)) return;
        if (!s.ReadBool()) return;
        s.ReadBits(5);
        target = PartnerOf(slot);
    }
}

}  // namespace

// By this code an unchanged record costs 1 bit, the end marker 2, and a changed record 70: two
// flag bits and the 68 of WriteRecord.
void WriteControlRecordDelta(BitStream& s, const ControlRecord& previous, const ControlRecord* current) {
    if (current == nullptr) {
        s.WriteBool(false);
        s.WriteBool(true);
        return;
    }
    if (ControlRecordsEqual(previous, *current)) {
        s.WriteBool(true);
        return;
    }
    s.WriteBool(false);
    s.WriteBool(false);
    WriteRecord(s, *current);
}

// The same-as-previous code copies the whole record, second word included, while a full record
// replaces only the axes and first word. At the end marker `out` is untouched.
bool ReadControlRecordDelta(BitStream& s, const ControlRecord& previous, ControlRecord* out) {
    if (s.ReadBool()) {
        *out = previous;
        return true;
    }
    if (s.ReadBool()) return false;
    ReadRecord(s, out);
    return true;
}

// Uses the widths WriteRecord sends, so the client's ring keeps values at the precision the host
// receives.
void QuantizeControlRecord(ControlRecord* record) {
    QuantizeAxis7(record->axes[0]);
    QuantizeAxis7(record->axes[1]);
    QuantizeAxis11(record->axes[2]);
    QuantizeAxis11(record->axes[3]);
}

// The byte comparison treats 0.0 and -0.0 as different, which costs a full record on the wire but
// loses nothing.
bool ControlRecordsEqual(const ControlRecord& a, const ControlRecord& b) {
    return std::memcmp(a.axes, b.axes, sizeof a.axes) == 0 && a.bits == b.bits;
}

// Points into the ring itself, so the contents change when a tick 32 later is recorded. Any other
// `local` gives null.
ControlRecord* GetClientControls(uint32_t tick, int local) {
    return local == 0 || local == 1 ? &s_ring[tick % kRing][local] : nullptr;
}

void NetRecordLocalControls(uint32_t tick, bool later) {
    for (int local = 0; local < 2; ++local) {
        if (GetLocalPlayerSlot(local) < 0) continue;
        ControlRecord& r = s_ring[tick % kRing][local];
        if (const ControlRecord* source = OvInputManager::GetControlRecord(local)) r = *source;
        else r = NeutralControlRecord();
        QuantizeControlRecord(&r);
        // Each tick copies the same source record afresh, so without this a frame that steps
        // several ticks would show the flag in all of them.
        if (later) ClearControlFlagBit8(&r);
        const CameraManager* cameras = GetCameraManager();
        if (IsLocalPlayerPaused(local) || OvInputManager::IsControllerBlocked(local) ||
            (cameras != nullptr && cameras->IsFreeCameraCurrent(local)) ||
            !NetIsPlayerInputEnabled(GetLocalPlayerSlot(local))) {
            // A blocked player still gets a record for the tick, with still axes and only the
            // source bits, so the history has no hole.
            for (float& axis : r.axes) axis = 0.0f;
            r.bits &= kControlSourceMask;
        }
    }
}

void NetClientSendUpdate() {
    LeaderboardSendClientUpdate();
    if (!IsNetworkGame()) return;
    NetAdvanceClock(true);
    const float now = GetNetTime();
    if (NetHasLoadGame() && !IsNetParticipant()) NetLoadGameComplete();
    if (g_netPostLoadJoinGame != nullptr) g_netPostLoadJoinGame->Update();
    UpdateClientClockRate();
    if (IsNetParticipant()) {
        // The host side files its own players' controls directly and decides their requests.
        ApplyOwnPlayerRequests();
        return;
    }
    // A frame that stepped no tick sends nothing.
    if (!Newer(GetLocalNetTick(), s_lastTickSent)) return;
    // Latches: once set, only wait states go out until ResetClientWaitState or
    // ResetClientUpdateState clears it.
    if (s_waitState == 0 && IsMissionOver() && AreAllPlayersReady()) s_waitState = 1;
    if (s_waitState != 0) {
        SendWaitState();
        s_lastTickSent = GetLocalNetTick();
        return;
    }
    // While the host has been silent for over a second, or the flag is set, no full update goes
    // out. Keep-alives are spaced by 0.2 s: one sent at 10.0 holds the next back until after 10.2.
    if (now - NetGetPeerLastHeard(kNetHostPeer) > 1.0f || s_forceKeepAlive) {
        if (now > s_nextKeepAlive) {
            SendKeepAlive();
            // This also shortens the next full update's history, which reaches back only four
            // ticks before the last keep-alive.
            s_lastTickSent = GetLocalNetTick();
            s_nextKeepAlive = now + 0.2f;
        }
        return;
    }
    SendFullUpdate();
    s_lastTickSent = GetLocalNetTick();
}

void NetHostReadClientUpdates() {
    LeaderboardReceiveClientUpdate();
    if (!IsNetMainHost()) return;
    ReadWaitStates();
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        // Zero and -1 mean that no message came from the slot; the loop after reading skips such
        // slots.
        s_largestTick[slot] = 0;
        s_largestLead[slot] = 0;
        s_smallestFiled[slot] = -1;
    }
    BitStream s;
    while (NetReceiveMessage(s, kClientUpdateType)) {
        const int slot = s.Front()->peer_;
        // A slot not in use may still be heard while its connection bit is set; from other senders
        // the message is freed unread.
        if (!ValidSlot(slot) || (!IsPlayerSlotInUse(slot) && (GetHostConnectedMask() & Bit(slot)) == 0)) {
            ++s_counts.discarded;
            s.FreePackets();
            continue;
        }
        ++s_counts.read;
        s.BeginRead();
        if (s.ReadBool()) ReadKeepAlive(s, slot);
        else ReadFullUpdate(s, slot);
        s.FreePackets();
    }
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        // Done after all messages are read, so a burst from one client yields one sample and one
        // fill.
        if (s_largestTick[slot] != 0) RecordLatencySample(slot, s_largestLead[slot], s_largestTick[slot]);
        if (s_smallestFiled[slot] >= 0) NetFillMissingInput(slot, static_cast<uint32_t>(s_smallestFiled[slot]));
    }
}

uint32_t GetNetLastTickSent() { return s_lastTickSent; }
void SetNetLastTickSent(uint32_t tick) { s_lastTickSent = tick; }
void SetNetForceKeepAlive(bool on) { s_forceKeepAlive = on; }

// The host's per-slot scratch is left out because NetHostReadClientUpdates sets it anew on each
// call.
void ResetClientUpdateState() {
    for (auto& row : s_ring)
        for (ControlRecord& r : row) r = NeutralControlRecord();
    s_lastTickSent = 0;
    s_waitState = 0;
    s_forceKeepAlive = false;
    s_nextKeepAlive = 0.0f;
    s_counts = {};
}

NetClientUpdateCounts GetNetClientUpdateCounts() { return s_counts; }

void ResetClientWaitState() { s_waitState = 0; }
