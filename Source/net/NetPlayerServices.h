// The network session's player table, roles and launch settings as the
// mission rules read them: which player slots are local, in use and named,
// their first-person choice, the pre-game countdown, hero designations and
// the host's launch overrides.
//
//   int32_t local = GetLocalPlayerIndex(player);    // 0 or 1 for a local player, else -1
//   if (IsPreGameCountdownActive()) return;         // no points or tickets yet
//   NetStampPlayerTick(player);                     // the player's object changed
//
// Main thread only.
#pragma once

#include <cstdint>

constexpr int32_t kNetPlayerSlots = 64;

// Local players: slots 0 .. count - 1 of a local game are local player 0, 1.
int32_t GetLocalPlayerIndex(int32_t playerIndex);
int32_t GetLocalPlayerCount();
void SetLocalPlayerCount(int32_t count);
// The session's player limit (a network game).
int32_t GetSessionPlayerLimit();
void SetSessionPlayerLimit(int32_t limit);

// The player's object changed this tick (replication).
void NetStampPlayerTick(int32_t playerIndex);
uint32_t GetNetPlayerTickStampCount();
// The network tick counter and rate (ticks per second).
uint32_t GetNetTickCounter();
void SetNetTickCounter(uint32_t ticks);
int32_t GetNetTickRate();

// Player table of the session.
bool GetNetPlayerFirstPerson(int32_t slot);
void SetNetPlayerFirstPerson(int32_t slot, bool firstPerson);
bool IsPlayerSlotInUse(int32_t slot);
void SetPlayerSlotInUse(int32_t slot, bool inUse);
// The slot's name (a byte text, "" when none) and chosen team.
const char* GetNetPlayerName(int32_t slot);
void SetNetPlayerName(int32_t slot, const char* name);
int32_t GetNetPlayerTeam(int32_t slot);
void SetNetPlayerTeam(int32_t slot, int32_t team);

// The pre-game countdown of a network game.
bool IsPreGameCountdownActive();
void SetPreGameCountdownActive(bool active);
// Force humans onto team 1 (script "ForceHumansOntoTeam1").
bool IsForceHumansOntoTeam1();
void SetForceHumansOntoTeam1(bool on);
// The launch information's reinforcement count of team 1 or 2; -1 for none.
int32_t NetReinforcementOverride(int32_t team);
void SetNetReinforcementOverride(int32_t team, int32_t count);
// The team's designated hero character (index) and active hero player; -1 for none.
int32_t GetDesignatedHeroCharacter(int32_t team);
void SetDesignatedHeroCharacter(int32_t team, int32_t characterIndex);
int32_t GetActiveHeroPlayer(int32_t team);
void SetActiveHeroPlayer(int32_t team, int32_t playerIndex);

// Every value above back to its default (a local game of one player).
void ResetNetPlayerTable();
