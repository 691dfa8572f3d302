// The net face of the player slots: the player table (NetPlayerTable.h) and
// the session values read beside it: the player limit, the bot count, each slot's
// first-person choice, the launch information's reinforcement overrides,
// hero designations, and the tick counter and rate the controllables see.
//
//   int32_t local = GetLocalPlayerIndex(player);    // 0 or 1 for a local player, else -1
//   if (IsPreGameCountdownActive()) return;         // no points or tickets yet
//   NetStampPlayerTick(player);                     // the player's object changed
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetTickLoop.h"

// The session's player limit (a network game).
int32_t GetSessionPlayerLimit();
void SetSessionPlayerLimit(int32_t limit);
// The session's bot count, the bots per team (16 unless set): the most bots
// a team keeps alive, and in a network game part of the character array.
// Kept within 0 and a team's 300 members.
constexpr int32_t kDefaultSessionBots = 16;
constexpr int32_t kMaxSessionBots = 300;
int32_t GetSessionBotCount();
void SetSessionBotCount(int32_t bots);

// NetStampPlayerTick calls since the last reset.
uint32_t GetNetPlayerTickStampCount();
// The local network tick and the session's tick rate (ticks per second).
uint32_t GetNetTickCounter();
void SetNetTickCounter(uint32_t ticks);
int32_t GetNetTickRate();

bool GetNetPlayerFirstPerson(int32_t slot);
void SetNetPlayerFirstPerson(int32_t slot, bool firstPerson);
// Marks a slot connected in every mask (tests and the session flow).
void SetPlayerSlotInUse(int32_t slot, bool inUse);
void SetPreGameCountdownActive(bool active);
// The end of a network game: true while its end moment is less than 11 network ticks old (the session end
// marks the moment; ClearGameEnd forgets it).
bool IsGameEnding();
void MarkGameEnd();
void ClearGameEnd();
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

// A player's totals in its network slot record (the host's status display and game lists).
void NetPeerSetKills(int32_t slot, int32_t kills);
void NetPeerSetDeaths(int32_t slot, int32_t deaths);
void NetPeerSetCaptures(int32_t slot, int32_t captures);
int32_t NetPeerGetKills(int32_t slot);
int32_t NetPeerGetDeaths(int32_t slot);
int32_t NetPeerGetCaptures(int32_t slot);

// Every value above and the player table back to a local game of one player.
void ResetNetPlayerTable();
// Whether a network host records award progress (the session's player-awards setting).
bool ArePlayerAwardsEnabled();
