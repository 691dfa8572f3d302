// Stand-in for the network layer's hero offers until hero rules are built: offers are set by tests or the session flow and answers are recorded.
#include "Source/net/HeroOffer.h"

namespace {
constexpr int kTeams = 4;
bool s_on = false;
int32_t s_offer[kTeams] = {-1, -1, -1, -1};
int32_t s_answer[kTeams] = {};
bool ValidTeam(int32_t team) { return team >= 0 && team < kTeams; }
}  // namespace

bool AreHeroOffersOn() { return s_on; }
int32_t GetHeroOfferCharacter(int32_t team) { return ValidTeam(team) ? s_offer[team] : -1; }
void NoteHeroOfferAccepted(int32_t team, int32_t) {
    if (!ValidTeam(team)) return;
    s_answer[team] = 1;
    s_offer[team] = -1;
}
void NetDeclineHeroOffer(int32_t team, int32_t) {
    if (!ValidTeam(team)) return;
    s_answer[team] = -1;
    s_offer[team] = -1;
}
void SetHeroOffer(int32_t team, int32_t character) {
    if (!ValidTeam(team)) return;
    s_offer[team] = character;
    s_answer[team] = 0;
}
void SetHeroOffersOn(bool on) { s_on = on; }
int32_t GetHeroOfferAnswer(int32_t team) { return ValidTeam(team) ? s_answer[team] : 0; }
