// Stand-in for the player profiles until they are built: there are no profiles unless a test gives a device
// one, so callers take their defaults.
#include "Source/core/PlayerProfile.h"
#include "Source/core/ProfileServices.h"

namespace {
PlayerProfile s_profiles[2];
bool s_present[2] = {false, false};
}  // namespace

void PlayerProfile::ApplyVideoDetail() {}
void PlayerProfile::ApplyVoiceOptions() {}

PlayerProfile* GetProfile(int index) {
    return index >= 0 && index < 2 && s_present[index] ? &s_profiles[index] : nullptr;
}
PlayerProfile* GetCurrentProfile() { return GetProfile(0); }

void SetProfilePresent(int index, bool present) {
    if (index < 0 || index >= 2) return;
    s_present[index] = present;
    s_profiles[index] = PlayerProfile();
}

bool AreProfileHeroesOn() {
    const PlayerProfile* p = GetCurrentProfile();
    return p == nullptr || p->GetHeroesOn();
}
