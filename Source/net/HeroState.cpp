// The hero state of teams 0-2 and the hero calls of the character life cycle.
#include "Source/net/HeroState.h"

#include "Source/hud/HeroMessageDisplay.h"
#include "Source/net/HeroOffer.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetDisplayServices.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/objects/Character.h"

namespace {

// Holds one record per team and the flags telling which characters have had their turn as hero.
// The offer rules put a candidate in the record, NetAcceptHeroOffer turns it into the hero, and
// NetOnHeroSpawned, NetOnHeroKilled and HeroOnPlayerLeft carry it on until the team can choose
// again. Rule changes go through Writable, which gives null on a network client; reads, and the
// few setters a client may use, go through TeamState. In a network game announcements are left as
// flags in the record, otherwise they are shown at once.
bool s_heroesEnabled = false;
HeroTeamState s_teams[kHeroTeams];
// Turns of computer-controlled characters (player slots keep theirs in the player record).
constexpr int32_t kHeroCharacters = 600;
bool s_characterTurn[kHeroCharacters] = {};

HeroTeamState* TeamState(int32_t team) { return team >= 0 && team < kHeroTeams ? &s_teams[team] : nullptr; }
// The table a call may change: not on a network client.
HeroTeamState* Writable(int32_t team) { return NetIsClient() ? nullptr : TeamState(team); }

}  // namespace

const HeroTeamState* GetHeroTeamState(int32_t team) { return TeamState(team); }
HeroTeamState* GetWritableHeroTeamState(int32_t team) { return Writable(team); }

// Uses TeamState because Writable would refuse on the client this is meant for. heroEnabled is
// this machine's own setting and outlives the copy.
void StoreHostHeroTeamState(int32_t team, const HeroTeamState& state) {
    if (HeroTeamState* t = TeamState(team)) {
        const bool enabled = t->heroEnabled;
        *t = state;
        t->heroEnabled = enabled;
    }
}

// Player slots are looked up first, so their entries in s_characterTurn stay unused. An index
// outside both ranges reads as no turn had.
bool HadHeroTurn(int32_t character) {
    if (character >= 0 && character < kNetPlayerSlots) return GetNetPlayer(character).hadHeroTurn_ != 0;
    return character >= 0 && character < kHeroCharacters && s_characterTurn[character];
}

void SetHadHeroTurn(int32_t character, bool had) {
    if (character >= 0 && character < kNetPlayerSlots)
        GetNetPlayer(character).hadHeroTurn_ = had ? 1 : 0;
    else if (character >= 0 && character < kHeroCharacters)
        s_characterTurn[character] = had;
}

// Goes by the team each active character is on now; one that is inactive or has changed sides
// keeps its flag.
void ClearTeamHeroFlags(int32_t team) {
    if (Writable(team) == nullptr) return;
    for (int32_t i = 0; i < kHeroCharacters; ++i) {
        const Character* c = Character::GetActive(i);
        if (c != nullptr && c->GetTeamIndex() == team) SetHadHeroTurn(i, false);
    }
}

// The view's lastHeroSlot is filled from designatedHero. On failure the output is left untouched.
bool GetHeroOfferView(int32_t team, HeroOfferView* out) {
    const HeroTeamState* t = TeamState(team);
    if (t == nullptr || out == nullptr) return false;
    out->heroSlot = t->heroSlot;
    out->lastHeroSlot = t->designatedHero;
    out->candidate = t->candidate;
    out->offerTick = t->offerTick;
    out->offerTime = t->offerTime;
    return true;
}

float GetSessionClock() { return GetNetSimTime(); }

void SetHeroOfferStart(int32_t team, uint32_t tick, float seconds) {
    if (HeroTeamState* t = Writable(team)) {
        t->offerTick = tick;
        t->offerTime = seconds;
    }
}

void SetHeroCandidate(int32_t team, int32_t slot) {
    if (HeroTeamState* t = Writable(team)) t->candidate = slot;
}
void SetBotHero(int32_t team, int32_t characterIndex) {
    if (HeroTeamState* t = Writable(team)) t->botHero = characterIndex;
}
void SetTeamHeroEnabled(int32_t team, bool on) {
    if (HeroTeamState* t = TeamState(team)) t->heroEnabled = on;
}

// The per-team heroEnabled setting survives. Only the turns in s_characterTurn are cleared here,
// not those in the player records.
void ResetHeroState() {
    for (HeroTeamState& t : s_teams) {
        const bool enabled = t.heroEnabled;
        t = HeroTeamState{};
        t.heroEnabled = enabled;
    }
    for (bool& turn : s_characterTurn) turn = false;
}

void NetSetHeroUnlocked(int32_t team) {
    HeroTeamState* t = Writable(team);
    if (t == nullptr) return;
    // Setting available as well lets the next update choose a hero without waiting out the respawn
    // rule.
    t->unlocked = t->available = true;
    if (IsNetworkGame()) t->unlockAnnounce = true;
}

bool NetIsHeroUnlocked(int32_t team) {
    const HeroTeamState* t = TeamState(team);
    return t != nullptr && t->unlocked;
}

bool AreHeroesEnabled() { return s_heroesEnabled; }
void SetHeroesEnabled(bool on) { s_heroesEnabled = on; }
bool IsTeamHeroEnabled(int32_t team) {
    const HeroTeamState* t = TeamState(team);
    return t != nullptr && t->heroEnabled;
}

int32_t GetDesignatedHeroCharacter(int32_t team) {
    const HeroTeamState* t = TeamState(team);
    return t != nullptr ? t->designatedHero : -1;
}
void SetDesignatedHeroCharacter(int32_t team, int32_t characterIndex) {
    if (HeroTeamState* t = TeamState(team)) t->designatedHero = characterIndex;
}
int32_t GetActiveHeroPlayer(int32_t team) {
    const HeroTeamState* t = TeamState(team);
    return t != nullptr ? t->heroSlot : -1;
}
// Writes on a client too, and changes heroSlot alone: the offer clock and available stay as they
// are.
void SetActiveHeroPlayer(int32_t team, int32_t playerIndex) {
    if (HeroTeamState* t = TeamState(team)) t->heroSlot = playerIndex;
}
// Returns the computer-controlled choice, botHero; the player being offered the hero is in
// candidate.
int32_t GetPendingHeroCandidate(int32_t team) {
    const HeroTeamState* t = TeamState(team);
    return t != nullptr ? t->botHero : -1;
}
// The player kept here is the one UpdateHeroOffers prefers under player rule 8, provided it is on
// this team.
void NetSetLastHeroKiller(int32_t team, int32_t player) {
    if (HeroTeamState* t = Writable(team)) t->requestedPlayer = player;
}
int32_t NetGetLastHeroKiller(int32_t team) {
    const HeroTeamState* t = TeamState(team);
    return t != nullptr ? t->requestedPlayer : -1;
}

void NetAcceptHeroOffer(int32_t team, int32_t slot) {
    // The player controller's and the script's offer record closes in any case.
    NoteHeroOfferAccepted(team, slot);
    HeroTeamState* t = Writable(team);
    if (t == nullptr) return;
    // Only the current candidate can become heroSlot. With candidate 5, an accept from slot 7
    // changes nothing in the record, though the answer above is already noted.
    if (slot >= 0 && slot == t->candidate) {
        t->heroSlot = slot;
        t->designatedHero = slot;
    } else if (IsNetworkGame() || slot < 0 || slot != t->botHero) {
        return;
    } else {
        // A computer-controlled hero, possible only outside network games, is recorded as
        // designated while heroSlot stays -1. The spawn and death calls rely on that to skip its
        // announcements.
        t->designatedHero = slot;
    }
    // A zero offerTick stops the 30 s lapse from taking the hero away. With available false the
    // next hero waits for the respawn rule, and the cleared flags put the whole active team back
    // in the running.
    t->offerTick = 0;
    t->available = false;
    ClearTeamHeroFlags(team);
}

void NetOnHeroPlayerSpawned(int32_t) {}

void NetOnHeroSpawned(int32_t team) {
    HeroTeamState* t = Writable(team);
    if (t == nullptr) return;
    // A freedTick of 0 marks that no loss is being counted, so no respawn wait can run out while
    // this hero lives.
    t->freedTick = 0;
    t->offerTick = 0;
    t->spawnTick = GetNetTick();
    if (t->heroSlot < 0) return;
    if (IsNetworkGame())
        t->spawnAnnounce = true;
    else
        HeroMessageDisplay::AnnounceHeroSpawned(team);
}

void NetOnHeroKilled(int32_t team) {
    HeroTeamState* t = Writable(team);
    if (t == nullptr) return;
    if (t->heroSlot >= 0) {
        if (IsNetworkGame())
            t->killAnnounce = true;
        else
            HeroMessageDisplay::AnnounceHeroDefeated(team);
        // Team rule 4: the other side's hero is unlocked, this team's locked again.
        if (GetNetSettings().heroTeam == 4 && (team == 1 || team == 2)) {
            // 3 - team gives the opposing side, 2 for 1 and 1 for 2. Team 0 has no opposite and is
            // kept out by the test above.
            HeroTeamState& other = s_teams[3 - team];
            other.unlocked = other.available = true;
            t->unlocked = false;
        }
    }
    // Must come before the next line clears heroSlot. After a computer-controlled hero's death
    // heroSlot is already -1, so no designated hero remains.
    t->designatedHero = t->heroSlot;
    t->heroSlot = t->candidate = t->botHero = -1;
    // Starts the respawn wait that UpdateHeroOffers measures through SecondsSinceHeroLost.
    t->freedTick = GetNetTick();
    t->freedTime = GetNetTime();
    t->spawnTick = 0;
}

void HeroOnPlayerLeft(int32_t team, int32_t slot) {
    HeroTeamState* t = Writable(team);
    // A player who is neither hero nor candidate changes nothing, so leaving does not cost that
    // player a turn.
    if (t == nullptr || slot < 0 || (slot != t->heroSlot && slot != t->candidate)) return;
    if (slot == t->heroSlot) {
        t->heroSlot = -1;
        // Zero would read as no loss and hold back the next choice while available is false. A
        // tick already recorded is kept.
        if (t->freedTick == 0) t->freedTick = 1;
    } else {
        t->candidate = -1;
    }
    if (team == 1 || team == 2) s_teams[3 - team].requestedPlayer = -1;
    t->offerTick = 0;
    // The used turn makes ChooseCandidate pass over this slot until the flags are cleared, by an
    // acceptance or when the whole team has had its turn.
    SetHadHeroTurn(slot, true);
}

void HeroClearTeamOffer(int32_t team) {
    // candidate, heroSlot and the offer clock are untouched, so a player's open offer goes on.
    if (HeroTeamState* t = Writable(team)) t->designatedHero = t->botHero = -1;
}
