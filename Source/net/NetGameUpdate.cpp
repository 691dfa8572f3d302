/*
 * Builds the game update on the host and applies it on the client. Each frame the host repeatedly
 * picks the most overdue slot, writes and sends its update and records the sending, then turns to
 * heartbeats. WriteGameUpdate and ReadGameUpdate mirror each other field by field, with few
 * lengths or markers in between, so a change to one needs the same change in the other. Both take
 * their shape from the destination slot and the host-link mode, which must be set before the body
 * is written or read.
 */
#include "Source/net/NetGameUpdate.h"

#include <algorithm>
#include <cmath>

#include "Source/core/MissionSession.h"
#include "Source/net/BitStream.h"
#include "Source/net/Leaderboard.h"
#include "Source/net/NetClientUpdate.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameStateBlocks.h"
#include "Source/net/NetHostLinkObjects.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetStateProbe.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateFields.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/NetUpdateSlotMap.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/Trackable.h"
#include "base/RandomGenerator.h"

namespace {

constexpr int kHeartbeatType = 20;

// Shared by the writer and the reader: the slot being written for, or on a client its own first
// local slot. It keeps its last value between updates.
int s_destination = -1;
uint32_t s_updatesRead = 0;
bool s_quiet = false;
// Remembers that the host announced its own quit, so that a later leave-now bit is still reported
// as a host quit.
bool s_hostQuitSeen = false;
bool s_leaveNow = false;
int32_t s_clientLead = 0;

bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }
// The signed difference keeps the order right when ticks wrap: Newer(2, 0xFFFFFFFF) compares 3
// with 0 and is true. Equal ticks are not newer.
bool Newer(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) > 0; }

// A dedicated server plays no slot of its own.
bool IsOwnLocalSlot(int slot) {
    return !IsDedicatedServer() && (slot == GetLocalPlayerSlot(0) || slot == GetLocalPlayerSlot(1));
}

// Gives -1 for no partner, for a slot out of range and for a slot that names itself.
int PartnerOf(int slot) {
    const int partner = GetNetPlayer(slot).partnerSlot_;
    return ValidSlot(partner) && partner != slot ? partner : -1;
}

// Callers add 128 first, so -128 to 127 pass unchanged and anything beyond sticks at the end: -200
// becomes 0 and is read back as -128.
uint32_t Byte(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, 255)); }

// Whether the slot may get an update now. The call that expires unanswered updates stays last, so
// it runs only for slots that passed every other test, and its answer decides.
bool IsCandidate(int slot) {
    if (!NetIsPeerActive(slot) || !IsPlayerSlotInUse(slot)) return false;
    const NetPlayer& p = GetNetPlayer(slot);
    if (ValidSlot(p.primarySlot_) && p.primarySlot_ != slot) return false;
    // Negative values count as endpoint 0 on both sides, so an unassigned player belongs to the
    // host with index 0 or none.
    if (std::max(p.assignedEndpoint_, 0) != std::max(GetHostEndpointIndex(), 0)) return false;
    // A slot is due once its next update tick is no longer ahead of the local tick.
    if (Newer(p.nextUpdateTick_, GetLocalNetTick())) return false;
    if (NetIsBandwidthExceeded(NetGetPeerGroup(slot))) return false;
    if (IsMissionOver() && p.waitState_ != 0) return false;
    return ExpireUnansweredUpdates(slot);
}

void SendHeartbeats() {
    const float now = GetNetTime();
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        if (!NetIsPeerActive(slot)) continue;
        NetPlayer& p = GetNetPlayer(slot);
        const bool inUse = IsPlayerSlotInUse(slot);
        // The counterpart of the mission-over test in IsCandidate: a player who waits after the
        // mission's end gets heartbeats in place of updates.
        if (inUse && !(IsMissionOver() && p.waitState_ != 0)) continue;
        // A peer silent for more than 3 s gets no heartbeat until it is heard again.
        if (now - NetGetPeerLastHeard(slot) > 3.0f || now < p.nextHeartbeat_) continue;
        // The next one follows after 0.2 s plus a random part of up to 0.5 s, which spreads the
        // slots' heartbeats over time.
        p.nextHeartbeat_ = now + 0.2f + static_cast<float>(NextSessionRandom() >> 8) / 16777216.0f * 0.5f;
        BitStream s;
        s.BeginWrite();
        s.WriteBool(inUse);
        WriteHostChat(s, slot, false);
        s.EndWrite();
        NetSendMessage(slot, kHeartbeatType, s);
    }
}

void EndSession(const char* key) { NetEndSessionWithJoinError(key); }

// Where each local player's view is, for what asks whether a place is near them.
void StoreLocalViewPositions() {
    for (int local = 0; local < 2; ++local) {
        const int slot = GetLocalPlayerSlot(local);
        if (!ValidSlot(slot)) continue;
        const PlayerView* view = GetPlayerView(slot);
        Trackable* target = view != nullptr ? view->GetTarget() : nullptr;
        const GameObject* entity = target != nullptr ? target->GetEntity() : nullptr;
        // Without a view, a target or an entity the position stored last stays in place.
        if (entity != nullptr) SetLocalPosition(local, entity->GetMatrix().Row(3));
    }
}

}  // namespace

int GetNetDestinationPlayer() { return s_destination; }
void SetNetDestinationPlayer(int slot) { s_destination = slot; }
bool IsNetUpdateQuiet() { return s_quiet; }
bool IsNetLeaveNow() { return s_leaveNow; }
void SetNetLeaveNow() { s_leaveNow = true; }

void NetHostSendClientUpdates() {
    if (!IsNetworkGame() || !IsNetParticipant() || NetHasLoadGame()) return;
    const int count = std::clamp(NetGetSlotCount(), 0, kNetPlayerSlots);
    // With 16 slots at most 8 updates go out in a frame, with 3 only one. With 0 or 1 the half
    // would be 0, so the budget is ignored and only the round count limits the loop.
    int budget = count / 2;
    const bool unlimited = count < 2;
    BeginObjectUpdateRound();
    // The candidates are judged afresh in every round, because each sending changes the counts of
    // the slot it served.
    for (int round = 0; round < kNetPlayerSlots && (unlimited || budget > 0); ++round) {
        int chosen = -1;
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
            if (!IsCandidate(slot)) continue;
            // The oldest due tick wins. On a tie the later slot takes over on one random bit, so
            // among three tied slots the last is chosen half the time and the others a quarter
            // each.
            if (chosen < 0 || Newer(GetNetPlayer(chosen).nextUpdateTick_, GetNetPlayer(slot).nextUpdateTick_)) {
                chosen = slot;
            } else if (GetNetPlayer(chosen).nextUpdateTick_ == GetNetPlayer(slot).nextUpdateTick_ &&
                       (RandomNext() & 0x100u) != 0) {
                chosen = slot;
            }
        }
        if (chosen < 0) break;
        NetSendClientGameUpdate(chosen);
        RecordUpdateSent(chosen);
        --budget;
    }
    // Reached on every way out of the loop, so the round opened above is closed even when nobody
    // was due.
    EndObjectUpdateRound();
    SendHeartbeats();
}

void NetSendClientGameUpdate(int slot) {
    if (!ValidSlot(slot)) return;
    NetPlayer& player = GetNetPlayer(slot);
    // The counts rise before the body is written, and they rise for a local slot too, although its
    // stream is never sent.
    ++player.inFlight_;
    ++player.sentCount_;
    ++player.updateCount_;   // less those counted lost (ExpireUnansweredUpdates)
    s_destination = slot;
    BitStream stream;
    stream.BeginWrite();
    // The reader starts its counter at 0 for each message, so the writer must as well, or the
    // widths of the check values would differ.
    ResetNetCheckCounter();
    WriteGameUpdate(stream);
    stream.EndWrite();
    NetProbeUpdateSent(slot, GetNetHostTick());
    // A single world's own players read the host's world: nothing is sent to them.
    if (IsSingleWorldNet() && IsOwnLocalSlot(slot)) {
        // The body has been written in full by now, with all that writing does to the host's
        // records; only the packets are given back.
        FreeClientUpdateStream(stream);
        return;
    }
    NetSendMessage(slot, kNetGameUpdateType, stream);
}

void WriteGameUpdate(BitStream& stream) {
    LeaderboardWriteGameUpdate();
    const int d = s_destination;
    ResetNetPrecision();
    const uint32_t host = GetNetHostTick();
    // A world state carries the whole tick: a state mirror takes it as its own.
    if (IsHostLinkUpdate())
        stream.WriteBits(host, 32);
    else
        WriteTickCode(stream, static_cast<int32_t>(host));
    // The mask precedes the roster because the reader needs the connected players in place before
    // it reads their entries.
    Write64(stream, GetPreviousConnectedMask());
    WritePlayerRosterSection(stream, d);
    s_quiet = false;
    // Without a destination only the world part is written: the reader returns at the same point,
    // so nothing for a single player may come before it.
    if (!ValidSlot(d)) {
        ResetNetUpdateSlotMap();
        // A world state for the host endpoints carries every object.
        if (IsHostLinkUpdate()) {
            WriteHostLinkObjects(stream);
            WriteNetCheckValue(stream);
        }
        WriteGameStateBlocks(stream);
        WriteNetCheckValue(stream);
        return;
    }
    NetPlayer& p = GetNetPlayer(d);
    s_quiet = GetNetTime() - NetGetPeerLastHeard(d) > 0.5f;
    stream.WriteBool(s_quiet);
    // The first bit covers both reasons to part. The second, present only then, tells a client's
    // own recorded leave (1) from the host's quit (0).
    const bool leaving = IsNetQuitDue() || p.leaving_ != 0;
    stream.WriteBool(leaving);
    if (leaving) stream.WriteBool(p.leaving_ != 0);
    stream.WriteBool(p.kickPending_);
    stream.WriteBits(Byte(int64_t{GetLatencyEstimate(d)} + 128), 8);
    stream.WriteBits(Byte(static_cast<int64_t>(static_cast<int32_t>(host - p.lastControlTick_)) + 128), 8);
    // A negative id marks an object table not yet numbered. It takes the host tick as its id, but
    // waits while the previous table's id lies a second or more ahead of the host. This comes
    // before the ids are written, so a new id goes out in the same update.
    if (p.currentObjects_ != nullptr && p.currentObjects_->id < 0 &&
        (p.previousObjects_ == nullptr || p.previousObjects_->id < 0 ||
         p.previousObjects_->id < static_cast<int32_t>(host) + GetNetTicksPerSecond()))
        p.currentObjects_->id = static_cast<int32_t>(host);
    WriteObjectTableIds(stream, d);
    ResetNetUpdateSlotMap();
    WriteObjectUpdates(stream, d);
    WriteNetCheckValue(stream);
    // Stored plus one so that -1, no slot, fits as 0; six bits then hold slots up to 62.
    stream.WriteBits(static_cast<uint32_t>(GetSpectatedSlot(d) + 1), 6);
    // No bit tells whether the partner's part is there: both ends must know the same partner, or
    // every later field is misread.
    if (PartnerOf(d) >= 0) stream.WriteBits(static_cast<uint32_t>(GetSpectatedSlot(PartnerOf(d)) + 1), 6);
    WriteNetCheckValue(stream);
    // Unlike in the world part, no check value follows the blocks here, and the reader expects
    // none.
    WriteGameStateBlocks(stream);
    WriteNearbyControls(stream, d);
    WriteNetCheckValue(stream);
    WriteLinkFigures(stream, d);
    WriteNetCheckValue(stream);
    WriteCaptureStatus(stream, d);
    if (PartnerOf(d) >= 0) WriteCaptureStatus(stream, PartnerOf(d));
    WriteNetCheckValue(stream);
    WriteSpawnStatus(stream, d);
    WriteNetCheckValue(stream);
    WriteLevelAnimationSection(stream, d);
    WriteNetCheckValue(stream);
    WriteNetEvents(stream, d);
    WriteNetCheckValue(stream);
    WriteHostChat(stream, d);
    WriteFireEvents(stream, d);
    NetWriteJournalAck(stream, d);
    WriteNetCheckValue(stream);
}

bool ReadGameUpdate(BitStream& stream) {
    LeaderboardReadGameUpdate();
    ResetNetPrecision();
    // A world state is read for no player (the world part of a host-link update).
    const int d = IsHostLinkUpdate() ? -1 : GetLocalPlayerSlot(0);
    s_destination = d;
    uint32_t tick = 0;
    if (IsHostLinkUpdate()) {
        tick = stream.ReadBits(32);
        // Reads past the end give zeros, so a cut-off tick has to be caught here before it is
        // taken for a real one.
        if (stream.ReadPastEnd()) return false;
    } else {
        const int32_t code = ReadTickCode(stream);
        if (code < 0) return false;
        tick = static_cast<uint32_t>(code);
    }
    // Older than (or the same as) what was applied: dropped.
    if (!Newer(tick, NetGetLastHostTickHeard())) return false;
    NetSetLastHostTickHeard(tick);
    // An 11-bit code cannot hold a whole tick, so the codes read after this one are resolved near
    // the newest host tick.
    SetTickCodeReference(tick);
    // A state mirror's host tick follows the world states.
    if (IsHostLinkUpdate()) SetNetHostTick(tick);
    s_clientLead = static_cast<int32_t>(GetLocalNetTick() - tick);
    NetSetClientStateTick(tick);
    ++s_updatesRead;

    // Taken before the masks are overwritten; the comparison below finds who joined or left.
    const uint64_t before = GetClientConnectedMask();
    const uint64_t mask = Read64(stream);
    SetConnectedPlayersMask(GetHostConnectedMask(), mask);
    // The slot parts after a world part follow the main host's mask.
    if (IsHostLinkUpdate()) SetPreviousConnectedMask(mask);
    if (mask != before) SetPlayerCountFromMask(mask, false);
    ReadPlayerRosterSection(stream);
    // Announced only after the roster has been read, so the changes are reported with this
    // update's player data in place.
    if (mask != before) NetAnnounceSlotChanges(before, mask);
    if (!ValidSlot(d)) {
        if (IsHostLinkUpdate()) {
            if (!ReadHostLinkObjects(stream)) return false;
            ReadNetCheckValue(stream);
        }
        ReadGameStateBlocks(stream);
        ReadNetCheckValue(stream);
        return true;
    }
    SetNetForceKeepAlive(stream.ReadBool());
    if (stream.ReadBool()) {
        // With the second bit set the host has recorded this client's leave, so it may go at once;
        // the error is raised only if the host's quit was seen before.
        if (stream.ReadBool()) {
            s_leaveNow = true;
            if (s_hostQuitSeen) EndSession("ifs.mp.joinerrors.hostquit");
        } else if (!IsNetQuitDue()) {
            // The host itself is quitting: the client starts its own quit unless one is already
            // pending, and does nothing if its quit is already due.
            if (!IsNetQuitPending()) NetQuitToShell(0);
            s_hostQuitSeen = true;
            EndSession("ifs.mp.joinerrors.hostquit");
        }
    }
    if (stream.ReadBool()) {
        s_leaveNow = true;
        EndSession("ifs.mp.joinerrors.booted");
    }
    SetReceivedLatencyEstimate(static_cast<int32_t>(stream.ReadBits(8)) - 128);
    if (Newer(tick, GetLocalNetTick())) {
        // Behind the host: jump ahead by the ping, at most the stall rule's lead.
        const int tps = GetNetTicksPerSecond();
        const int ping = std::max(NetGetPeerPing(d), 0);
        // At 30 ticks per second and a ping of 100 ms this is 3 + 0.9, cut to 3 ticks; 3.2 would
        // give 4. The 0.9 rounds nearly every fraction up, and three seconds' worth of ticks is
        // the most.
        const double ahead = std::min<double>(static_cast<double>(tps) * ping / 1000.0 + 0.9, 3.0 * tps);
        const uint32_t local = tick + static_cast<uint32_t>(ahead);
        SetLocalNetTick(local);
        // The tick before the new one counts as the last sent, which leaves the new tick itself
        // still to send.
        SetNetLastTickSent(local - 1);
        ResetClientClock();
        // Replaces the estimate read just above, which was measured before the jump.
        SetReceivedLatencyEstimate(0);
        RequestNetClockReset();
    }
    // The byte holds how far the host was ahead of this client's last controls: with tick 1000 and
    // a byte of 138 the lag is 10 and tick 990 is acknowledged.
    SetNetAcknowledgedControlTick(tick - static_cast<uint32_t>(static_cast<int32_t>(stream.ReadBits(8)) - 128));
    ReadObjectTableIds(stream, d);
    // An update may end after the table ids; it still counts as applied, since its tick has been
    // taken.
    if (stream.AtEnd()) return true;
    // When the objects cannot be followed, the start of the next section is unknown, so the rest
    // is left unread.
    if (!ReadObjectUpdates(stream)) return true;
    ReadNetCheckValue(stream);
    const int watched = static_cast<int>(stream.ReadBits(6)) - 1;
    SetSpectatedSlot(d, watched);
    if (PartnerOf(d) >= 0) SetSpectatedSlot(PartnerOf(d), static_cast<int>(stream.ReadBits(6)) - 1);
    ReadNetCheckValue(stream);
    ReadGameStateBlocks(stream);
    ReadNearbyControls(stream);
    ReadNetCheckValue(stream);
    ReadLinkFigures(stream);
    ReadNetCheckValue(stream);
    ReadCaptureStatus(stream, d);
    if (PartnerOf(d) >= 0) ReadCaptureStatus(stream, PartnerOf(d));
    ReadNetCheckValue(stream);
    ReadSpawnStatus(stream);
    ReadNetCheckValue(stream);
    ReadLevelAnimationSection(stream);
    ReadNetCheckValue(stream);
    ReadNetEvents(stream);
    ReadNetCheckValue(stream);
    ReadHostChat(stream);
    ReadFireEvents(stream);
    NetReadJournalAck(stream);
    // Waits until the sections are read, so the positions come from the objects as this update
    // left them.
    StoreLocalViewPositions();
    ReadNetCheckValue(stream);
    return true;
}

// The packets are freed whether or not the update was applied, so the stream must not be used
// again.
bool ReadGameUpdateMessage(BitStream& stream) {
    stream.BeginRead();
    ResetNetCheckCounterReader();
    const bool applied = ReadGameUpdate(stream);
    if (applied) NetProbeUpdateRead(NetGetLastHostTickHeard());
    stream.EndRead();
    stream.FreePackets();
    return applied;
}

// Frees nothing, so the same stream can still be handed to ReadGameUpdateMessage, which rewinds
// it.
int32_t PeekGameUpdateTick(BitStream& stream) {
    stream.BeginRead();
    ResetNetCheckCounterReader();
    if (stream.AtEnd()) return -1;
    return ReadTickCode(stream);
}

uint32_t GetNetGameUpdatesRead() { return s_updatesRead; }
int32_t GetNetClientLead() { return s_clientLead; }

// The destination and the count of updates read are left alone.
void ResetGameUpdateState() {
    s_clientLead = 0;
    s_hostQuitSeen = false;
    s_leaveNow = false;
    s_quiet = false;
}
