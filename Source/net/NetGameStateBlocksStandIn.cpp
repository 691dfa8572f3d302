// Stand-in for the game-state blocks until the rest are built: the mission-over block (5) with the end-of-game statistics is real; no other block is written.
#include "Source/net/NetGameStateBlocks.h"

#include "Source/core/MissionSession.h"
#include "Source/net/BitStream.h"
#include "Source/net/EndOfGameStatisticsMessage.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetTransport.h"

namespace {

constexpr uint32_t kBlockIdBits = 4;
constexpr uint32_t kMissionOverBlock = 5;

// Block 5, gated: its value is refreshed only once every player confirmed its last change.
struct MissionOverBlock {
    bool over = false;
    int64_t changeTick = -1;
} s_missionOver;

bool s_receivedMissionOver = false;
int s_rememberedSlot = -1;

bool IsOwnLocalSlot(int slot) { return slot == GetLocalPlayerSlot(0) || slot == GetLocalPlayerSlot(1); }

// The player reports an update sent at or after the change.
bool HasConfirmed(int slot, int64_t changeTick) {
    return changeTick < 0 || static_cast<int64_t>(GetNetPlayer(slot).hostTickHeard_) >= changeTick;
}

// Every connected client slot this host serves (its own players read the host's world).
bool AllConfirmed(int64_t changeTick) {
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if (IsPlayerSlotInUse(slot) && NetIsPeerActive(slot) && !IsOwnLocalSlot(slot) && !HasConfirmed(slot, changeTick))
            return false;
    return true;
}

void WriteMissionOverBlock(BitStream& stream) {
    const uint32_t hostTick = GetNetHostTick();
    if (hostTick != 0 && AllConfirmed(s_missionOver.changeTick) && IsMissionOver() != s_missionOver.over) {
        s_missionOver.over = IsMissionOver();
        s_missionOver.changeTick = hostTick;
    }
    const int destination = GetNetDestinationPlayer();
    if (s_missionOver.changeTick < 0 || destination < 0 || HasConfirmed(destination, s_missionOver.changeTick)) return;
    stream.WriteBits(kMissionOverBlock, kBlockIdBits);
    stream.WriteBool(s_missionOver.over);
    if (s_missionOver.over) WriteEndOfGameStatistics(stream);
}

}  // namespace

void WriteGameStateBlocks(BitStream& stream) {
    WriteMissionOverBlock(stream);
    stream.WriteBits(0, kBlockIdBits);
}

void ReadGameStateBlocks(BitStream& stream) {
    // Ids other than 5 carry nothing yet; 0 ends the section (past the stream's end every read is 0).
    for (;;) {
        const uint32_t id = stream.ReadBits(kBlockIdBits);
        if (id == 0) return;
        if (id != kMissionOverBlock) continue;
        if (!stream.ReadBool()) continue;
        s_receivedMissionOver = true;
        ReadEndOfGameStatistics(stream);
    }
}

void ResetGameStateBlocks() {
    s_missionOver = MissionOverBlock{};
    s_receivedMissionOver = false;
}

bool IsMissionOverConfirmed() {
    bool anyPeer = false;
    for (int slot = 0; slot < kNetPlayerSlots && !anyPeer; ++slot)
        anyPeer = IsPlayerSlotInUse(slot) && NetIsPeerActive(slot);
    if (!anyPeer) return true;
    return s_missionOver.over && AllConfirmed(s_missionOver.changeTick);
}

bool HasReceivedMissionOver() { return s_receivedMissionOver; }

// Confirmation is read from the slot's record, which the leave clears.
void ResetPlayerGameStateBlocks(int) {}
void ForgetGameStateBlockSlot(int slot) {
    if (slot == s_rememberedSlot) s_rememberedSlot = -1;
}
int GetGameStateBlockSlot() { return s_rememberedSlot; }
void SetGameStateBlockSlot(int slot) { s_rememberedSlot = slot; }
