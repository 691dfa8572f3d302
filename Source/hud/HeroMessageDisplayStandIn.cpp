// Stand-in for the hero message display until it is built: the announcements are counted and logged, nothing plays.
#include "Source/hud/HeroMessageDisplay.h"

#include "base/Log.h"

namespace {
HeroMessageDisplay::Record s_record;
}

void HeroMessageDisplay::AnnounceHeroUnlocked(int32_t team) {
    if (team < -1 || team > 2) return;
    ++s_record.unlocked;
    s_record.lastTeam = team;
    SK_LOG(LOG_INFORM, "hero unlocked for team %d", team);
}

HeroMessageDisplay::Record HeroMessageDisplay::GetRecord() { return s_record; }
void HeroMessageDisplay::ResetRecord() { s_record = Record(); }
