// Stand-in for the per-client game update until the replication sections are built: the framing, the destinations and the check values are real; the body carries the host tick, the connected mask and the game-state blocks only.
#include "Source/net/NetGameUpdate.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetGameStateBlocks.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"

namespace {

uint32_t s_writeChecks = 0;
uint32_t s_readChecks = 0;
int s_destination = -1;
uint32_t s_updatesRead = 0;

bool IsOwnLocalSlot(int slot) { return slot == GetLocalPlayerSlot(0) || slot == GetLocalPlayerSlot(1); }

// In use, connected, a primary slot and due at this host tick.
bool IsDue(int slot) {
    if (!NetIsPeerActive(slot) || !IsPlayerSlotInUse(slot)) return false;
    if (GetPrimarySlot(slot) >= 0 && GetPrimarySlot(slot) != slot) return false;
    return GetNetHostTick() >= GetNetPlayer(slot).nextUpdateTick_;
}

}  // namespace

void ResetNetCheckCounter() { s_writeChecks = 0; }

void WriteNetCheckValue(BitStream& stream) {
    stream.WriteBits(s_writeChecks, static_cast<int>(s_writeChecks % 32u) + 1);
    ++s_writeChecks;
}

void ResetNetCheckCounterReader() { s_readChecks = 0; }

void ReadNetCheckValue(BitStream& stream) {
    stream.ReadBits(static_cast<int>(s_readChecks % 32u) + 1);
    ++s_readChecks;
}

int GetNetDestinationPlayer() { return s_destination; }

void NetHostSendClientUpdates() {
    if (!IsNetworkGame() || !IsNetParticipant()) return;
    // Every due client gets one update a host tick (no bandwidth groups or flow windows yet).
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if (IsDue(slot)) NetSendClientGameUpdate(slot);
}

void NetSendClientGameUpdate(int slot) {
    if (slot < 0 || slot >= kNetPlayerSlots) return;
    NetPlayer& player = GetNetPlayer(slot);
    ++player.sentCount_;
    player.nextUpdateTick_ = GetNetHostTick() + 1;
    s_destination = slot;
    BitStream stream;
    stream.BeginWrite();
    ResetNetCheckCounter();
    WriteGameUpdate(stream);
    stream.EndWrite();
    // A single world's own players read the host's world: nothing is sent to them.
    if (IsSingleWorldNet() && IsOwnLocalSlot(slot)) {
        stream.FreePackets();
        return;
    }
    NetSendMessage(slot, kNetGameUpdateType, stream);
}

void WriteGameUpdate(BitStream& stream) {
    WriteTickCode(stream, static_cast<int32_t>(GetNetHostTick()));
    Write64(stream, GetPreviousConnectedMask());
    WriteGameStateBlocks(stream);
    WriteNetCheckValue(stream);
}

bool ReadGameUpdate(BitStream& stream) {
    s_destination = GetLocalPlayerSlot(0);
    const int32_t tick = ReadTickCode(stream);
    // Older than (or the same as) what was applied: dropped.
    if (tick < 0 || static_cast<int32_t>(static_cast<uint32_t>(tick) - NetGetLastHostTickHeard()) <= 0) return false;
    NetSetLastHostTickHeard(static_cast<uint32_t>(tick));
    SetTickCodeReference(static_cast<uint32_t>(tick));
    ++s_updatesRead;
    SetConnectedPlayersMask(GetHostConnectedMask(), Read64(stream));
    // An update that ends after its header reads as an empty section (zeros past the end).
    ReadGameStateBlocks(stream);
    ReadNetCheckValue(stream);
    return true;
}

bool ReadGameUpdateMessage(BitStream& stream) {
    stream.BeginRead();
    ResetNetCheckCounterReader();
    const bool applied = ReadGameUpdate(stream);
    stream.EndRead();
    stream.FreePackets();
    return applied;
}

int32_t PeekGameUpdateTick(BitStream& stream) {
    stream.BeginRead();
    ResetNetCheckCounterReader();
    if (stream.AtEnd()) return -1;
    return ReadTickCode(stream);
}

uint32_t GetNetGameUpdatesRead() { return s_updatesRead; }
