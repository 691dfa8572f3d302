// What the character life cycle tells the network session and asks of it:
// spawns, readiness, hero offers and releases, kill messages and the spawn
// gate of player slots.
//
//   NetOnPlayerSpawned(team, player);
//   SendGameMessageEvent(2, victim, killer, 0, 0, otherTeam, 0);   // an enemy kill
#pragma once

#include <cstdint>

class Character;

// The slot's character made a selection and waits to spawn (cleared when it spawns); slots 0-63.
void NetSetPlayerAwaitingSpawn(int32_t player, bool waiting);
bool NetIsPlayerAwaitingSpawn(int32_t player);
// After a player's selection (its team may have changed): spectators who follow only their own team and watch
// that player while it is on another team move on to the next player of their team (kept when there is none).
void NetRefreshSpectatorTarget(int32_t player);
// Slot `slot` watches slot `target` (-1: it stops spectating); NetPlayerTable.h.
void SetSpectatedSlot(int slot, int target);
// The ready-to-spawn flag of a player's character, kept in the slot's record.
void NetOnPlayerReady(int32_t player);
void NetOnPlayerNotReady(int32_t player);
bool NetIsPlayerReadyToSpawn(int32_t player);
// A host keeps a slot from spawning while it has no machine in the game, its kick is announced or its client
// said it is leaving, and always a slot outside the session; outside a network game and on a client none is.
bool NetIsSpawnBlocked(int32_t player);
void NetOnPlayerSpawned(int32_t team, int32_t player);
void NetOnHeroPlayerSpawned(int32_t team);
void NetAcceptHeroOffer(int32_t team, int32_t player);
void NetOnHeroSpawned(int32_t team);
void NetOnHeroKilled(int32_t team);
void NetSendCharacterSpawned(Character* character);
void NetRequestEntityRemoval(void* entity);
// The heroes-enabled flag of the session and of each team (teams 0-2; false for others).
bool AreHeroesEnabled();
void SetHeroesEnabled(bool on);
bool IsTeamHeroEnabled(int32_t team);
// The team's computer-controlled hero candidate (a character index, -1 none).
int32_t GetPendingHeroCandidate(int32_t team);
// The player who killed the other side's hero: the team's next hero for the player rule 8 (-1 none).
void NetSetLastHeroKiller(int32_t team, int32_t player);
int32_t NetGetLastHeroKiller(int32_t team);
// The hero state's two hero-unlocked flags of a team (unlocked and available, teams 0-2): both set, and the
// first read. In a network game the host owes the clients the announcement.
void NetSetHeroUnlocked(int32_t team);
bool NetIsHeroUnlocked(int32_t team);
// A network game: asks the host to kill the unit of local player `local`.
void NetRequestSuicide(int32_t local);
uint32_t GetNetSuicideRequestCount();

// A kill message: kind 0 suicide, 1 team kill, 2 enemy kill, 3 no killer.
// The class words name the attacking object's class and the weapon's class
// as class serial + 1 (0 for none).
struct GameMessageRecord {
    int32_t kind = -1;
    int32_t victim = -1;
    int32_t killer = -1;
    uint32_t entityClass = 0;
    uint32_t weaponClass = 0;
    int32_t otherTeam = 0;
    uint32_t count = 0;
};
// `team` is the team concerned, `post` the post of kinds 4-7. Queued for every player by a host; shown at once
// outside network games and on a listen host of one world.
void SendGameMessageEvent(int32_t kind, Character* victim, Character* killer, uint32_t entityClass, uint32_t weaponClass,
                          int32_t team, int32_t post);
// A death no kill message announces (a bot's in a network game): a host queues it for every client, which logs
// "character N died: killer K, weapon W" with the host's numbers and shows nothing. `weaponClass` as above.
void SendDeathLogEvent(Character* victim, Character* killer, uint32_t weaponClass);
const GameMessageRecord& GetLastGameMessage();
void ResetGameMessageRecord();
// The last game message, every slot's spawn state and the hero state back to their start (tests, level loads).
void ResetNetCharacterServices();
