// The network layer's hero offers: a team's open offer names the character
// it is offered to; the player controller accepts or declines it.
//
//   if (AreHeroOffersOn() && GetHeroOfferCharacter(team) == character->GetIndex()) NetAcceptHeroOffer(team, player);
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
