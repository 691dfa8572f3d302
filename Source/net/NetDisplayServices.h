// What the in-game displays read of the network session: the slots of the
// local views and the character a spectating view shows, the hero rules'
// state of a team as the hero message display shows its offer, the clock of
// a local game's offers, and the shared event counter game code advances at
// state changes of a network game.
//
//   Character* c = GetWatchedViewCharacter(view);             // the watched player's while spectating
//   HeroOfferView v;
//   if (GetHeroOfferView(1, &v) && v.candidate == slot) ...   // the offer is this player's
//   NetAdvanceEventCounter();                                 // the status display's begin and end
//
// Main thread only.
#pragma once

#include <cstdint>

class Character;

// The player slots of local players 0 and 1 (-1 none), the player table's
// (NetSetLocalSlot writes them); the displays read them every frame through
// the inline look-up of Source/hud/ViewCharacter.h.
extern int g_netLocalSlots[2];
// The active character of the slot local player `local` watches, or of its
// own slot when it watches none; null when none.
Character* GetWatchedViewCharacter(int local);

// A team's (0-2) hero rules: the hero's slot, the last hero's, the candidate
// offered the hero (each -1 for none) and the offer's start (the tick in a
// network game, else the session clock; 0 none).
struct HeroOfferView {
    int32_t heroSlot = -1;
    int32_t lastHeroSlot = -1;
    int32_t candidate = -1;
    uint32_t offerTick = 0;
    float offerTime = 0.0f;
};
// False for a team outside 0-2.
bool GetHeroOfferView(int32_t team, HeroOfferView* out);
// The clock of a local game's hero offers, in seconds (the simulation time).
float GetSessionClock();

// Advanced only in a network game.
void NetAdvanceEventCounter();
uint32_t GetNetEventCounter();
