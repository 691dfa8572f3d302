// The hero rules of teams 0-2: when a team's hero unlocks, which member is
// offered it, how long an offer stands and when a new hero may come; and the
// player controller's view of the open offer (HeroOffer.h).
#include "Source/net/HeroOffer.h"

#include "Source/hud/HeroMessageDisplay.h"
#include "Source/net/HeroState.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetDisplayServices.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Team.h"
#include "Source/objects/UnitRelease.h"
#include "base/RandomGenerator.h"

namespace {

// Moves one team's hero through its cycle, a step at a time, over repeated UpdateHeroOffers calls
// on the team's HeroTeamState record. A locked team only has its unlock rule tested; once
// unlocked, a call settles or lapses the open offer, waits out the respawn rule, then ranks the
// members and stamps a new offer through HeroMakeOffer. Accepting, dying and giving up change the
// same record in HeroState.cpp. The remaining functions show the open offer to the player
// controller and keep its answer in s_answer.
constexpr float kOfferSeconds = 30.0f;
// Must not exceed the range HadHeroTurn covers: a team member beyond it would read as not having
// had a turn, and RestartTurnsIfDone could never finish.
constexpr int32_t kRankedCharacters = 600;

// Kept outside HeroTeamState, so an answer is recorded even on a client, where that record is not
// writable. It stands until SetHeroOffer or a reset clears it.
int32_t s_answer[kHeroTeams] = {};

bool ValidTeam(int32_t team) { return team >= 0 && team < kHeroTeams; }

// Network games count ticks; a single-player game counts game time.
float SecondsSince(uint32_t tick, float time) {
    if (IsNetworkGame()) {
        const int tps = GetNetTicksPerSecond();
        // The subtraction is unsigned, so it survives a wrap of the tick counter. At 30 ticks a
        // second, tick 1000 against 100 gives 900 / 30 = 30 s.
        return tps > 0 ? static_cast<float>(GetNetTick() - tick) / static_cast<float>(tps) : 0.0f;
    }
    return GetSessionClock() - time;
}

float Now() { return IsNetworkGame() ? GetNetTime() : GetSessionClock(); }

// The character's figure for the ranking of the choice-of-player setting (higher wins).
int32_t RankScore(const Character* c, int32_t rule) {
    // Rules 4 to 6 negate the figure so that the lowest one wins: 3 and 10 points become -3 and
    // -10, and -3 ranks higher. Any other rule scores everyone 0, which leaves the choice to the
    // random tie-break.
    const CharacterStats* stats = c->GetStats();
    if (stats == nullptr) return 0;
    switch (rule) {
        case 1: return stats->GetPoints(true);
        case 2: return stats->GetKills(-1, 0);
        case 3: return stats->GetDeaths(-1, 0);
        case 4: return -stats->GetPoints(true);
        case 5: return -stats->GetKills(-1, 0);
        case 6: return -stats->GetDeaths(-1, 0);
        default: return 0;
    }
}

// The best figure of rules 3 and 4 over the team's members in use (a
// single-player game with none sums its computer-controlled characters).
int32_t BestMemberFigure(int32_t team, bool points) {
    bool any = false;
    int32_t best = 0;
    for (int32_t slot = 0; slot < kNetPlayerSlots; ++slot) {
        const Character* c = Character::GetActive(slot);
        if (c == nullptr || c->GetTeamIndex() != team || !c->IsHuman() || !IsPlayerSlotInUse(slot)) continue;
        const CharacterStats* s = c->GetStats();
        const int32_t v = s == nullptr ? 0 : (points ? s->GetPoints(true) : s->GetKills(-1, 0));
        // The first member sets the figure whatever its sign, so a lone member at -5 gives -5 and
        // not the initial 0.
        if (!any || v > best) best = v;
        any = true;
    }
    if (any || IsNetworkGame()) return best;
    int32_t sum = 0;
    for (int32_t i = 0; i < kRankedCharacters; ++i) {
        const Character* c = Character::GetActive(i);
        if (c == nullptr || c->GetTeamIndex() != team || c->IsHuman() || c->GetStats() == nullptr) continue;
        sum += points ? c->GetStats()->GetPoints(true) : c->GetStats()->GetKills(-1, 0);
    }
    return sum;
}

// The record must not be null; UpdateHeroOffers has passed CanTeamHaveHero, which checks it. An
// unlock setting outside 1 to 6 never holds, leaving the unlock to NetSetHeroUnlocked or to
// another team's under team rule 2.
bool UnlockRuleHolds(int32_t team, const Team* record) {
    const NetSettings& settings = GetNetSettings();
    const int32_t value = settings.heroUnlockValue;
    switch (settings.heroUnlock) {
        case 1: return true;
        case 2: {
            const int64_t m = record->GetStartingReinforcements();
            // Compares percentages without dividing, in 64 bits so the products cannot overflow.
            // With 200 at the start and a value of 25, 50 left gives 5000 <= 5000 and unlocks,
            // while 51 left does not.
            return m > 0 && int64_t{record->GetReinforcements()} * 100 <= m * value;
        }
        case 3: return BestMemberFigure(team, true) >= value;
        case 4: return BestMemberFigure(team, false) >= value;
        case 5: return Now() > static_cast<float>(value);
        case 6: return record->GetPoints() >= value;
        default: return false;
    }
}

// Reached on each update that gets past the unlock step, not just when an offer opens. A network
// host only raises the flag for its clients; otherwise the message is shown here.
void AnnounceSelectable(int32_t team, const HeroTeamState& t) {
    if (t.candidate >= 0) {
        if (IsNetworkGame()) {
            GetWritableHeroTeamState(team)->selectAnnounce = true;
        } else if (Character::GetActive(t.candidate) != nullptr) {
            HeroMessageDisplay::AnnounceHeroSelectable(team);
        }
    } else if (t.botHero >= 0 && Character::GetActive(t.botHero) != nullptr) {
        HeroMessageDisplay::AnnounceHeroSelectable(team);
    }
}

// Every member below n has had a turn: the order starts again.
bool RestartTurnsIfDone(int32_t team, HeroTeamState& t, int32_t n) {
    // One member without a turn is enough to keep the current round going. A team with no active
    // character below n counts as done.
    for (int32_t i = 0; i < n && i < kRankedCharacters; ++i) {
        const Character* c = Character::GetActive(i);
        if (c != nullptr && c->GetTeamIndex() == team && !HadHeroTurn(i)) return false;
    }
    // The round ends as if a hero had just been lost: with available false, the respawn wait runs
    // from now. Respawn rule 1 has no timed wait, so the hero is locked again and has to pass the
    // unlock rule, which sets available.
    t.heroSlot = t.candidate = t.botHero = -1;
    t.freedTick = GetNetTick();
    t.freedTime = Now();
    t.spawnTick = 0;
    t.available = false;
    if (GetNetSettings().heroRespawn == 1) t.unlocked = false;
    ClearTeamHeroFlags(team);
    return true;
}

// Ranks the team's members and makes an offer to the best (ties at random).
void ChooseCandidate(int32_t team, HeroTeamState& t, int32_t n) {
    const int32_t rule = GetNetSettings().heroPlayer;
    int32_t humans[kRankedCharacters];
    int32_t bots[kRankedCharacters];
    int32_t humanCount = 0;
    int32_t botCount = 0;
    int32_t bestHuman = 0;
    int32_t bestBot = 0;
    for (int32_t i = 0; i < kRankedCharacters; ++i) {
        const Character* c = Character::GetActive(i);
        if (c == nullptr || c->GetTeamIndex() != team) continue;
        const bool human = c->IsHuman();
        // A human needs a slot in use and an unused turn. Computer-controlled characters are not
        // held to turns here, and are ranked only outside network games.
        if (human && (i >= n || i >= kNetPlayerSlots || !IsPlayerSlotInUse(i) || HadHeroTurn(i))) continue;
        if (!human && IsNetworkGame()) continue;
        const int32_t score = RankScore(c, rule);
        int32_t* list = human ? humans : bots;
        int32_t& count = human ? humanCount : botCount;
        int32_t& best = human ? bestHuman : bestBot;
        // A better score empties the list, an equal one joins it. Scores 5, 8, 8 leave the two
        // characters with 8. An index enters at most once, so the arrays cannot overflow.
        if (count == 0 || score > best) {
            best = score;
            count = 0;
        }
        if (score == best) list[count++] = i;
    }
    if (humanCount > 0) {
        t.candidate = humans[humanCount == 1 ? 0 : RandomNext() % static_cast<uint32_t>(humanCount)];
        const Character* c = Character::GetActive(t.candidate);
        // A candidate without a unit would be taken as accepting on the next update, before seeing
        // the offer. It is dropped instead, and the choice is made again on a later call.
        if (c != nullptr && c->GetUnit() != nullptr)
            HeroMakeOffer(team);
        else
            t.candidate = -1;
    } else if (botCount > 0) {
        // Computer-controlled characters are considered only when no human qualified. The choice
        // goes into botHero, so candidate stays -1 and GetHeroOfferCharacter shows no offer.
        t.botHero = bots[botCount == 1 ? 0 : RandomNext() % static_cast<uint32_t>(botCount)];
        HeroMakeOffer(team);
    }
}

}  // namespace

bool CanTeamHaveHero(int32_t team) {
    if (IsPreGameCountdownActive() || !AreHeroesEnabled() || !ValidTeam(team)) return false;
    const Team* record = Team::GetByIndex(team);
    return record != nullptr && record->GetHeroClass() != nullptr;
}

// The caller sets candidate or botHero first; this only starts the clock. For a
// computer-controlled hero in a single-player game it also releases the unit the character has.
void HeroMakeOffer(int32_t team) {
    HeroTeamState* t = GetWritableHeroTeamState(team);
    if (t == nullptr) return;
    t->offerTick = GetNetTick();
    t->offerTime = Now();
    if (IsNetworkGame() || t->candidate >= 0) return;
    Character* bot = Character::GetActive(t->botHero);
    if (bot != nullptr && bot->GetUnit() != nullptr) ReleasePlayerUnit(bot);
}

float SecondsSinceHeroOffer(int32_t team) {
    const HeroTeamState* t = GetHeroTeamState(team);
    return t != nullptr ? SecondsSince(t->offerTick, t->offerTime) : 0.0f;
}

float SecondsSinceHeroLost(int32_t team) {
    const HeroTeamState* t = GetHeroTeamState(team);
    return t != nullptr ? SecondsSince(t->freedTick, t->freedTime) : 0.0f;
}

void UpdateHeroOffers(int team) {
    // A network client runs none of the rules.
    if (!ValidTeam(team) || (IsNetworkGame() && !IsNetParticipant()) || !CanTeamHaveHero(team)) return;
    HeroTeamState* state = GetWritableHeroTeamState(team);
    if (state == nullptr) return;
    HeroTeamState& t = *state;
    const NetSettings& settings = GetNetSettings();
    if (!t.unlocked) {
        t.unlocked = UnlockRuleHolds(team, Team::GetByIndex(team));
        // Team rule 2 shares the unlock: once one team's hero is unlocked, the others follow on
        // their own next update.
        for (int32_t other = 0; other < kHeroTeams && !t.unlocked && settings.heroTeam == 2; ++other)
            t.unlocked = GetHeroTeamState(other)->unlocked;
        if (!t.unlocked) return;
        if (IsNetworkGame())
            t.unlockAnnounce = true;
        else
            HeroMessageDisplay::AnnounceHeroUnlocked(team);
        // available lets the first hero be chosen without a respawn wait. The choice itself starts
        // on the next call.
        t.available = true;
        return;
    }
    // A candidate who has no unit accepts by that alone. Acceptance zeroes offerTick, so the lapse
    // test below passes over it.
    if (t.heroSlot < 0 && t.candidate >= 0) {
        const Character* c = Character::GetActive(t.candidate);
        if (c != nullptr && c->GetUnit() == nullptr) NetAcceptHeroOffer(team, t.candidate);
    }
    // Comes before the choice below: a lapsed offer frees the candidate and marks its turn as
    // used, so the same call can offer the hero to someone else.
    if (t.offerTick != 0 && SecondsSinceHeroOffer(team) > kOfferSeconds) HeroOnPlayerLeft(team, t.candidate);
    if (t.candidate < 0 && t.botHero < 0) {
        // Player rule 8 favours the requested player, if active and on this team. Otherwise the
        // common choice below applies, with all scores equal.
        if (settings.heroPlayer == 8 && t.requestedPlayer >= 0) {
            const Character* requested = Character::GetActive(t.requestedPlayer);
            if (requested != nullptr && requested->GetTeamIndex() == team) {
                t.candidate = t.requestedPlayer;
                HeroMakeOffer(team);
                t.requestedPlayer = -1;
            }
        }
        // While available is set there is no wait. Without it, respawn rule 1 blocks until the
        // next unlock, a freedTick of 0 means no loss to count from, and otherwise the time must
        // exceed the setting: with 20, exactly 20 s still waits.
        const bool waiting =
            t.candidate >= 0 || t.botHero >= 0 ||
            (!t.available && (settings.heroRespawn == 1 || t.freedTick == 0 ||
                              SecondsSinceHeroLost(team) <= static_cast<float>(settings.heroRespawnValue)));
        if (!waiting) {
            const int32_t n = IsNetworkGame() ? NetGetSlotCount() : kRankedCharacters;
            if (RestartTurnsIfDone(team, t, n)) return;
            ChooseCandidate(team, t, n);
        }
    }
    AnnounceSelectable(team, t);
}

int GetTeamHeroCounter(int team) {
    const Team* record = Team::GetByIndex(team);
    return record != nullptr && record->GetHeroClass() != nullptr ? record->GetHeroClassCount() : 0;
}

// Clears the answers and offer flags along with the records, so nothing from the previous level
// shows as an open or answered offer.
void ResetHeroOfferState() {
    for (int team = 0; team < kHeroTeams; ++team) {
        SetHeroOfferFlag(team, false);
        s_answer[team] = 0;
    }
    ResetHeroState();
}

bool AreHeroOffersOn() { return AreHeroesEnabled(); }

// An accepted candidate stays in the record beside heroSlot, so heroSlot has to be tested to tell
// an open offer from a taken one.
int32_t GetHeroOfferCharacter(int32_t team) {
    const HeroTeamState* t = GetHeroTeamState(team);
    return t != nullptr && t->heroSlot < 0 ? t->candidate : -1;
}

void NoteHeroOfferAccepted(int32_t team, int32_t) {
    if (ValidTeam(team)) s_answer[team] = 1;
}

// Giving up goes through HeroOnPlayerLeft, which uses up the turn. Without a candidate the given
// player is passed, which has an effect only if it is the team's hero.
void NetDeclineHeroOffer(int32_t team, int32_t player) {
    if (!ValidTeam(team)) return;
    s_answer[team] = -1;
    // The controller declines for the offer's character, which is the candidate.
    const HeroTeamState* t = GetHeroTeamState(team);
    HeroOnPlayerLeft(team, t != nullptr && t->candidate >= 0 ? t->candidate : player);
}

// heroSlot is cleared too, since GetHeroOfferCharacter hides the candidate while a hero is set.
void SetHeroOffer(int32_t team, int32_t character) {
    if (!ValidTeam(team)) return;
    SetHeroCandidate(team, character);
    SetActiveHeroPlayer(team, -1);
    SetHeroOfferStart(team, GetNetTick(), Now());
    s_answer[team] = 0;
}

void SetHeroOffersOn(bool on) { SetHeroesEnabled(on); }
int32_t GetHeroOfferAnswer(int32_t team) { return ValidTeam(team) ? s_answer[team] : 0; }
