// Stand-in for the hero message display until it is built: the announcements are counted and logged and the
// scripts' sounds kept, nothing plays.
#include "Source/hud/HeroMessageDisplay.h"

#include "base/Log.h"

namespace {
// Only the unlocked count and the last team are ever written here; the other counters stay at
// their defaults.
HeroMessageDisplay::Record s_record;
SoundRef s_unlocked;
SoundRef s_spawned[HeroMessageDisplay::kTeams];
SoundRef s_defeated[HeroMessageDisplay::kTeams];
// Returned for a team outside 0..7, so the getters always have a reference to give.
const SoundRef s_none;

// A null reference is how the callers say that the team is out of range; the name is then dropped.
void SetSound(SoundRef* ref, const char* name) {
    if (ref) SetLevelSoundRef(*ref, name);
}
bool ValidTeam(int team) { return team >= 0 && team < HeroMessageDisplay::kTeams; }
}  // namespace

void HeroMessageDisplay::SetUnlockedSound(const char* name) { SetSound(&s_unlocked, name); }
void HeroMessageDisplay::SetSpawnedSound(int team, const char* name) {
    SetSound(ValidTeam(team) ? &s_spawned[team] : nullptr, name);
}
void HeroMessageDisplay::SetDefeatedSound(int team, const char* name) {
    SetSound(ValidTeam(team) ? &s_defeated[team] : nullptr, name);
}
const SoundRef& HeroMessageDisplay::GetUnlockedSound() { return s_unlocked; }
const SoundRef& HeroMessageDisplay::GetSpawnedSound(int team) { return ValidTeam(team) ? s_spawned[team] : s_none; }
const SoundRef& HeroMessageDisplay::GetDefeatedSound(int team) { return ValidTeam(team) ? s_defeated[team] : s_none; }

void HeroMessageDisplay::AnnounceHeroUnlocked(int32_t team) {
    // Narrower than ValidTeam: -1 stands for all teams and 0..2 for one. Team 3 may be given
    // script sounds, yet announcing it leaves the record untouched.
    if (team < -1 || team > 2) return;
    ++s_record.unlocked;
    s_record.lastTeam = team;
    SK_LOG(LOG_INFORM, "hero unlocked for team %d", team);
}

HeroMessageDisplay::Record HeroMessageDisplay::GetRecord() { return s_record; }
void HeroMessageDisplay::ResetRecord() { s_record = Record(); }
