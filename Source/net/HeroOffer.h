// The hero offers: the hero rules of the settings (unlock, choice of player,
// team and respawn rules) unlock each team's hero, offer it to one member at a
// time for 30 s and let a new hero come after the last one died. A team's
// open offer names the character it is offered to; the player controller
// accepts or declines it. The rules run on the host side only.
//
//   UpdateHeroOffers(team);                // NetSessionServices.h, 30 times a second
//   if (AreHeroOffersOn() && GetHeroOfferCharacter(team) == character->GetIndex()) NetAcceptHeroOffer(team, player);
//
// Main thread only.
#pragma once

#include <cstdint>

bool AreHeroOffersOn();
// The character index the team's open offer is made to; -1 for none (or a hero already chosen).
int32_t GetHeroOfferCharacter(int32_t team);
// NetAcceptHeroOffer (NetCharacterServices.h) closes the offer through this.
void NoteHeroOfferAccepted(int32_t team, int32_t player);
void NetDeclineHeroOffer(int32_t team, int32_t player);
// Tests and the session flow: opens (character >= 0) or closes a team's offer.
void SetHeroOffer(int32_t team, int32_t character);
void SetHeroOffersOn(bool on);
// What was answered last: +1 accepted, -1 declined, 0 nothing.
int32_t GetHeroOfferAnswer(int32_t team);

// The hero rules (run by the periodic network step for teams 0-2; nothing on a client).
bool CanTeamHaveHero(int32_t team);
void HeroMakeOffer(int32_t team);
float SecondsSinceHeroOffer(int32_t team);
float SecondsSinceHeroLost(int32_t team);
