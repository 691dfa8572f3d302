// What the character life cycle tells the player table of a player's spawns (a selection made, ready, spawned)
// and the gate it asks before a player spawns in a network game.
#include "Source/net/NetCharacterServices.h"
#include "Source/net/HeroState.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"

namespace {

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kNetPlayerSlots; }

}  // namespace

void NetSetPlayerAwaitingSpawn(int32_t player, bool waiting) {
    if (ValidSlot(player)) GetNetPlayer(player).awaitingSpawn_ = waiting;
}
bool NetIsPlayerAwaitingSpawn(int32_t player) { return ValidSlot(player) && GetNetPlayer(player).awaitingSpawn_; }

void NetOnPlayerReady(int32_t player) {
    if (ValidSlot(player)) GetNetPlayer(player).readyToSpawn_ = true;
}
void NetOnPlayerNotReady(int32_t player) {
    if (ValidSlot(player)) GetNetPlayer(player).readyToSpawn_ = false;
}
bool NetIsPlayerReadyToSpawn(int32_t player) { return ValidSlot(player) && GetNetPlayer(player).readyToSpawn_; }

// On a host, a slot outside the session, without a machine in the game, whose kick is announced or whose client
// said it is leaving gets no unit.
bool NetIsSpawnBlocked(int32_t player) {
    if (!IsNetworkGame() || IsMultiplayerClient()) return false;
    if (!ValidSlot(player) || player >= NetGetSlotCount()) return true;
    const NetPlayer& p = GetNetPlayer(player);
    return !IsPlayerSlotInUse(player, false) || p.kickPending_ || p.leaving_ != 0;
}

// The player's unit is in play: its selection is spent.
void NetOnPlayerSpawned(int32_t, int32_t player) { NetSetPlayerAwaitingSpawn(player, false); }

void ResetNetCharacterServices() {
    ResetGameMessageRecord();
    ResetHeroState();
    for (int slot = 0; slot < kNetPlayerSlots; ++slot) {
        NetPlayer& p = GetNetPlayer(slot);
        p.awaitingSpawn_ = p.readyToSpawn_ = false;
    }
}
