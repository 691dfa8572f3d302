// The hero state of teams 0-2: who is the team's hero, who has been offered
// it, the computer-controlled hero, the designated hero (the last hero's slot),
// the player who killed the other side's hero, and the ticks of the last
// offer, loss and spawn. The character life cycle reports spawns and deaths
// of hero units through NetOnHeroSpawned / NetOnHeroKilled
// (NetCharacterServices.h); the hero offers accept and give up. Nothing here
// runs on a network client or for a team outside 0-2.
//
//   SetHeroesEnabled(true);
//   NetAcceptHeroOffer(1, slot);          // slot was the team's candidate
//   NetOnHeroKilled(1);                   // the designated hero becomes that slot
//
// Main thread only.
#pragma once

#include <cstdint>

struct HeroTeamState {
    bool unlocked = false;
    bool available = false;
    int32_t heroSlot = -1;
    int32_t candidate = -1;
    int32_t botHero = -1;
    uint32_t offerTick = 0;
    float offerTime = 0.0f;
    uint32_t freedTick = 0;
    float freedTime = 0.0f;
    uint32_t spawnTick = 0;
    int32_t designatedHero = -1;
    int32_t requestedPlayer = -1;
    bool heroEnabled = true;
    // Announcements a network host's state sections still owe the clients.
    bool unlockAnnounce = false;
    bool selectAnnounce = false;
    bool spawnAnnounce = false;
    bool killAnnounce = false;
};

constexpr int32_t kHeroTeams = 3;

// Null for a team outside 0-2.
const HeroTeamState* GetHeroTeamState(int32_t team);
// The table the hero rules change; null on a network client or for a team outside 0-2.
HeroTeamState* GetWritableHeroTeamState(int32_t team);
// A client stores the host's copy of the record (the game-state blocks).
void StoreHostHeroTeamState(int32_t team, const HeroTeamState& state);
// Every member of team t may be offered the hero again.
void ClearTeamHeroFlags(int32_t team);
// The character's (or slot's) turn at the hero: had or not (characters 0-599).
bool HadHeroTurn(int32_t character);
void SetHadHeroTurn(int32_t character, bool had);
// The offer of a team goes to a player slot or a computer-controlled character (tests and the hero offers).
void SetHeroCandidate(int32_t team, int32_t slot);
// The team's offer began at that network tick and session-clock time (tests; 0 and 0: no offer).
void SetHeroOfferStart(int32_t team, uint32_t tick, float seconds);
void SetBotHero(int32_t team, int32_t characterIndex);
void SetTeamHeroEnabled(int32_t team, bool on);
// The hero or the candidate of the team gives it up (declines, leaves, lets the offer lapse).
void HeroOnPlayerLeft(int32_t team, int32_t slot);
// The team's designated hero and computer-controlled hero are forgotten.
void HeroClearTeamOffer(int32_t team);
// Every team's table back to its start (each level load); the heroes switch stays.
void ResetHeroState();
