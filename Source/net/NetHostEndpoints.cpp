/*
 * Keeps several host endpoints in step with the main host. Endpoints of kind 1 receive world
 * states, built by WriteGameUpdate in host-link mode with a part for each connected slot;
 * endpoints of kind 2 receive the players' recorded controls instead. The main host sends a world
 * state to the first mirror only, and that one relays it to the others. The ticks the endpoints
 * acknowledge decide when the next world state goes out and where each control history begins.
 */
#include "Source/net/NetHostEndpoints.h"

#include <algorithm>

#include "Source/net/BitStream.h"
#include "Source/control/ControlRecord.h"
#include "Source/net/NetClientUpdate.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"

namespace {

// Index 0 is the main host, so the sending loops start at 1.
constexpr int kEndpoints = 3;

// Kind 1 mirrors the world state and kind 2 runs on forwarded inputs; 3 is the initial value and
// also the answer for an index out of range.
struct EndpointRecord {
    int kind = 3;
    int flag = 1;
    // The host tick of the last inputs sent, which holds the sending to one message per tick.
    uint32_t lastInputsTick = 0;
    uint32_t acknowledgedTick = 0;
};
EndpointRecord s_endpoints[kEndpoints];
uint32_t s_lastWorldTick = 0;
uint32_t s_worldsSent = 0;
// Each slot's latency estimate as the main host forwarded it.
int32_t s_forwardedLatency[kNetPlayerSlots] = {};

bool ValidEndpoint(int e) { return e >= 0 && e < kEndpoints; }
bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }
// The one must be 64 bits wide before the shift, or high slots would overflow an int.
uint64_t Bit(int slot) { return uint64_t{1} << slot; }

bool IsActiveEndpointOfKind(int e, int kind) { return NetIsPeerActive(kNetHostPeer + e) && s_endpoints[e].kind == kind; }

uint32_t Byte(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255)); }

int PartnerOf(int slot) {
    const int partner = GetNetPlayer(slot).partnerSlot_;
    return ValidSlot(partner) && partner != slot ? partner : -1;
}

// One slot's part of a world state: what its serving endpoint needs of the player.
void WriteSlotPart(BitStream& s, int slot) {
    const NetPlayer& p = GetNetPlayer(slot);
    s.WriteBits(Byte(int64_t{GetLatencyEstimate(slot)} + 128), 8);
    s.WriteBits(Byte(static_cast<int64_t>(static_cast<int32_t>(GetNetHostTick() - p.lastControlTick_)) + 128), 8);
    WriteTickCode(s, static_cast<int32_t>(p.hostTickHeard_));
    const int partner = PartnerOf(slot);
    // Here a bit does say whether the partner's tick follows, so the reader need not know the
    // partner to stay aligned.
    s.WriteBool(partner >= 0);
    if (partner >= 0) WriteTickCode(s, static_cast<int32_t>(GetNetPlayer(partner).hostTickHeard_));
    WriteOptionalTick(s, p.tableAckMode_, p.tableAckTick_);
}

void ReadSlotPart(BitStream& s, int slot) {
    NetPlayer& p = GetNetPlayer(slot);
    const int32_t latency = static_cast<int32_t>(s.ReadBits(8)) - 128;
    const int32_t lag = static_cast<int32_t>(s.ReadBits(8)) - 128;
    const int32_t heard = ReadTickCode(s);
    const int32_t partnerHeard = s.ReadBool() ? ReadTickCode(s) : -1;
    // A player this endpoint serves has the acknowledgement handled as if it had come from the
    // client; for others the values are only stored. Both branches must consume the same fields.
    const bool served = std::max(p.assignedEndpoint_, 0) == std::max(GetHostEndpointIndex(), 0);
    if (served) {
        ReadObjectSlotAck(s, slot);
    } else {
        int mode = 0;
        int32_t tick = -1;
        ReadOptionalTick(s, &mode, &tick);
        p.tableAckMode_ = mode;
        p.tableAckTick_ = tick;
    }
    s_forwardedLatency[slot] = latency;
    // ReadGameUpdate has just set the host tick to the world state's tick, the one the lag was
    // measured from: at tick 500 a lag of 4 gives 496.
    p.lastControlTick_ = GetNetHostTick() - static_cast<uint32_t>(lag);
    // A negative value is a tick that could not be read; the old one is kept.
    if (heard >= 0) p.hostTickHeard_ = static_cast<uint32_t>(heard);
    const int partner = PartnerOf(slot);
    if (partner >= 0 && partnerHeard >= 0) GetNetPlayer(partner).hostTickHeard_ = static_cast<uint32_t>(partnerHeard);
}

// A copy of a received part, for relaying.
NetPacket* CopyPacket(const NetPacket* from) {
    NetPacket* p = AllocNetPacket(from->IsSmall());
    if (p == nullptr) return nullptr;
    p->Reset();
    p->WriteBytes(from->Buffer() + from->payloadStart_, from->end_ - from->payloadStart_);
    p->Truncate();
    // The sequence and part numbers are kept, so the next endpoint can put the message together
    // from relayed parts.
    p->SetParts(from->sequence_, from->partIndex_, from->partCount_);
    return p;
}

void ReadEndpointWorld(BitStream& s) {
    s.BeginRead();
    ResetNetCheckCounterReader();
    // ReadGameUpdate and the writers behave differently while this is on, so it is switched off
    // again below on every path.
    SetHostLinkUpdate(true);
    SetNetDestinationPlayer(-1);
    // A stale state, or one whose world part cannot be followed, gives its slot parts to no one.
    const bool whole = ReadGameUpdate(s);
    if (whole) ReadNetCheckValue(s);   // the writer's after the world part
    // After a refused world part the mask is 0 and no slot part is read, since their position in
    // the stream is unknown.
    const uint64_t mask = whole ? GetPreviousConnectedMask() : 0;
    for (int slot = 0; slot < kNetPlayerSlots && !s.ReadPastEnd(); ++slot) {
        if ((mask & Bit(slot)) == 0) continue;
        ReadSlotPart(s, slot);
        ReadNetCheckValue(s);
    }
    ReadNetCheckValue(s);
    SetHostLinkUpdate(false);
    s.FreePackets();
}

}  // namespace

// Forgets the kinds as well, whereas ResetHostEndpointCounters keeps them and clears only the
// ticks and the count.
void ResetHostEndpointRecords() {
    for (EndpointRecord& e : s_endpoints) e = EndpointRecord{};
}

int GetHostEndpointKind(int endpoint) { return ValidEndpoint(endpoint) ? s_endpoints[endpoint].kind : 3; }

void SetHostEndpointKind(int endpoint, int kind) {
    if (ValidEndpoint(endpoint)) s_endpoints[endpoint].kind = kind;
}

void ResetHostEndpointCounters() {
    for (EndpointRecord& e : s_endpoints) e.lastInputsTick = e.acknowledgedTick = 0;
    s_lastWorldTick = 0;
    s_worldsSent = 0;
    SetHostLinkUpdate(false);
}

void NoteEndpointAcknowledgedTick(int endpoint, uint32_t tick) {
    // Moves forward only: after 100, a late acknowledgement of 98 changes nothing. The signed
    // difference holds across a wrap.
    if (ValidEndpoint(endpoint) && static_cast<int32_t>(tick - s_endpoints[endpoint].acknowledgedTick) > 0)
        s_endpoints[endpoint].acknowledgedTick = tick;
}

uint32_t GetEndpointAcknowledgedTick(int endpoint) {
    return ValidEndpoint(endpoint) ? s_endpoints[endpoint].acknowledgedTick : 0;
}

uint32_t GetEndpointWorldsSent() { return s_worldsSent; }
int32_t GetForwardedLatency(int slot) { return ValidSlot(slot) ? s_forwardedLatency[slot] : 0; }

void NetSendEndpointWorld() {
    if (!IsNetMainHost()) return;
    int first = -1;
    // Starts at the largest value so that the minimum below ends at the slowest mirror's tick.
    uint32_t acked = 0xFFFFFFFFu;
    for (int e = 1; e < kEndpoints; ++e) {
        if (!IsActiveEndpointOfKind(e, 1)) continue;
        if (first < 0) first = e;
        acked = std::min(acked, s_endpoints[e].acknowledgedTick);
    }
    if (first < 0) return;
    const uint32_t host = GetNetHostTick();
    // A new state waits until every mirror has acknowledged the last one, but no longer than a
    // third of a second. At 30 ticks per second with the last state at 600, host tick 605 sends
    // only if all have reached 600, while 611 sends regardless.
    const uint32_t forced = static_cast<uint32_t>(GetNetTicksPerSecond() / 3) + s_lastWorldTick;
    if (host > forced) acked = forced;
    if (acked < s_lastWorldTick) return;

    BitStream s;
    s.BeginWrite();
    SetHostLinkUpdate(true);
    ResetNetCheckCounter();
    SetNetDestinationPlayer(-1);
    WriteGameUpdate(s);
    WriteNetCheckValue(s);
    // The same mask the update's header carries, which is how the reader knows which slot parts
    // follow.
    const uint64_t mask = GetPreviousConnectedMask();
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        if ((mask & Bit(slot)) == 0) continue;
        WriteSlotPart(s, slot);
        WriteNetCheckValue(s);
    }
    WriteNetCheckValue(s);
    SetHostLinkUpdate(false);
    s.EndWrite();
    const int n = s.Count();
    // The last world tick is left unchanged here, so the next call may try again with a fresh
    // state.
    if (s.Failed() || n == 0 || n > 127) {
        s.FreePackets();
        return;
    }
    for (int i = 0; i < n; ++i) {
        NetPacket* p = s.PopFront();
        // All parts share the low 16 bits of the host tick as their sequence and are numbered in
        // stream order for reassembly.
        p->SetParts(static_cast<uint16_t>(host & 0xFFFFu), static_cast<uint8_t>(i), static_cast<uint8_t>(n));
        NetQueuePacket(kNetHostPeer + first, kEndpointWorldType, p);
    }
    s_lastWorldTick = host;
    ++s_worldsSent;
}

void NetReceiveEndpointWorld() {
    const int own = GetHostEndpointIndex();
    const bool mirror = ValidEndpoint(own) && s_endpoints[own].kind == 1;
    // Parts are taken one by one, before they are joined, so each can be relayed without waiting
    // for the whole state.
    while (NetPacket* p = NetTakePacket(kEndpointWorldType)) {
        if (!mirror) {
            FreeNetPacket(p);
            continue;
        }
        // Only parts straight from the main host are passed on. A relayed part arrives from
        // another endpoint and stops there, so nothing circles between mirrors. Copies are sent
        // because the original goes on to reassembly.
        if (p->peer_ == kNetHostPeer)
            for (int e = 1; e < kEndpoints; ++e)
                if (e != own && IsActiveEndpointOfKind(e, 1))
                    if (NetPacket* copy = CopyPacket(p)) NetQueuePacket(kNetHostPeer + e, kEndpointWorldType, copy);
        // From here on the part has the type the second loop receives, and no longer the one this
        // loop takes.
        p->type_ = kEndpointWorldWholeType;
        BitStream whole;
        if (NetReassembleMessage(p, whole)) ReadEndpointWorld(whole);
    }
    BitStream whole;
    while (NetReceiveMessage(whole, kEndpointWorldWholeType)) {
        if (mirror)
            ReadEndpointWorld(whole);
        else
            whole.FreePackets();
    }
}

// Writes one slot's controls from the given tick on, each record as its difference from the one
// before and the first from the neutral record; the reader must start from the same neutral
// record.
void WriteInputHistoryForward(BitStream& s, int slot, uint32_t fromTick) {
    const uint32_t host = GetNetHostTick();
    ControlRecord previous = NeutralControlRecord();
    uint32_t t = fromTick;
    for (int n = 0; n < kForwardedHistoryLimit; ++n, ++t) {
        // Ticks before the host's are written without asking; from the host tick on, the run ends
        // at the first one not yet delivered. From 100 with the host at 103 and controls delivered
        // for 103 but not 104, it writes 100 to 103.
        if (static_cast<int32_t>(t - host) >= 0 && !HasHostControls(t, slot)) break;
        const ControlRecord& current = GetHostControls(t, slot);
        WriteControlRecordDelta(s, previous, &current);
        previous = current;
    }
    WriteControlRecordDelta(s, previous, nullptr);
}

// Returns the last tick read, or the tick before the start when there was none.
uint32_t ReadInputHistoryForward(BitStream& s, int slot, uint32_t fromTick) {
    const uint32_t host = GetNetHostTick();
    ControlRecord previous = NeutralControlRecord();
    uint32_t t = fromTick;
    // Zeros past the stream's end would read as one more record each: the end and 32 records stop it.
    for (int n = 0; n < kForwardedHistoryLimit; ++n) {
        ControlRecord record;
        if (!ReadControlRecordDelta(s, previous, &record) || s.ReadPastEnd()) break;
        // An invalid slot's records are still decoded, which keeps the stream aligned for what
        // follows.
        if (ValidSlot(slot)) {
            HostControlsFor(t, slot) = record;
            // Only the current and later ticks are marked; records for earlier ticks are just
            // overwritten.
            if (static_cast<int32_t>(t - host) >= 0) MarkHostControlsDelivered(t, slot);
        }
        previous = record;
        ++t;
    }
    return t - 1;
}

void NetSendEndpointInputs() {
    if (!IsNetMainHost()) return;
    const uint32_t host = GetNetHostTick();
    const uint64_t connected = GetPreviousConnectedMask();
    for (int e = 1; e < kEndpoints; ++e) {
        EndpointRecord& r = s_endpoints[e];
        // Skips an endpoint that already had its inputs for this host tick.
        if (!IsActiveEndpointOfKind(e, 2) || static_cast<int32_t>(r.lastInputsTick - host) >= 0) continue;
        BitStream s;
        s.BeginWrite();
        Write64(s, connected);
        WriteTickCode(s, static_cast<int32_t>(r.acknowledgedTick));
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
            const NetPlayer& p = GetNetPlayer(slot);
            // The message does not list the slots with a part here, so the receiver must hold the
            // same endpoint assignments.
            if ((connected & Bit(slot)) == 0 || p.assignedEndpoint_ != e) continue;
            WriteTickCode(s, static_cast<int32_t>(p.hostTickHeard_));
            s.WriteBits(Byte(int64_t{GetLatencyEstimate(slot)} + 128), 8);
            WriteOptionalTick(s, p.tableAckMode_, p.tableAckTick_);
        }
        // Histories go out for every connected slot, not just those the endpoint serves. They
        // start at its acknowledged tick, so controls lost with one message are repeated in the
        // next until acknowledged.
        for (int slot = 0; slot < kNetPlayerSlots; ++slot)
            if ((connected & Bit(slot)) != 0) WriteInputHistoryForward(s, slot, r.acknowledgedTick);
        s.EndWrite();
        NetSendMessage(kNetHostPeer + e, kEndpointInputsType, s);
        r.lastInputsTick = host;
    }
}

void NetReceiveEndpointInputs() {
    const int own = GetHostEndpointIndex();
    const bool mirror = ValidEndpoint(own) && s_endpoints[own].kind == 2;
    BitStream s;
    while (NetReceiveMessage(s, kEndpointInputsType)) {
        // Inputs count only on a kind 2 endpoint and only from the main host; other messages are
        // freed unread.
        if (!mirror || s.Front()->peer_ != kNetHostPeer) {
            s.FreePackets();
            continue;
        }
        s.BeginRead();
        const uint64_t mask = Read64(s);
        // The mask and player count are taken before the slot parts, which are laid out by that
        // mask.
        SetPreviousConnectedMask(mask);
        SetPlayerCountFromMask(mask, false);
        const int32_t start = ReadTickCode(s);
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
            NetPlayer& p = GetNetPlayer(slot);
            if ((mask & Bit(slot)) == 0 || p.assignedEndpoint_ != own) continue;
            const int32_t heard = ReadTickCode(s);
            if (heard >= 0) p.hostTickHeard_ = static_cast<uint32_t>(heard);
            s_forwardedLatency[slot] = static_cast<int32_t>(s.ReadBits(8)) - 128;
            // Consumes the optional tick the sender wrote, so the next slot's part starts at the
            // right bit.
            ReadObjectSlotAck(s, slot);
        }
        for (int slot = 0; slot < kNetPlayerSlots && !s.ReadPastEnd(); ++slot)
            if ((mask & Bit(slot)) != 0) ReadInputHistoryForward(s, slot, start < 0 ? 0u : static_cast<uint32_t>(start));
        s.FreePackets();
    }
}
