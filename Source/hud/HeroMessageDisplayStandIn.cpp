// Stand-in for the HUD's hero announcements until the hero message display is built: an announcement is counted
// and its team kept, nothing is shown or played.
#include "Source/hud/HeroMessageDisplay.h"

namespace {
uint32_t s_count = 0;
int32_t s_lastTeam = -1;
}  // namespace

void HeroMessageDisplay::AnnounceHeroUnlocked(int32_t team) {
    ++s_count;
    s_lastTeam = team;
}
uint32_t HeroMessageDisplay::GetAnnouncementCount() { return s_count; }
int32_t HeroMessageDisplay::GetLastAnnouncedTeam() { return s_lastTeam; }
void HeroMessageDisplay::Reset() {
    s_count = 0;
    s_lastTeam = -1;
}
