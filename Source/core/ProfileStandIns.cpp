// Stand-in for the player profiles until they are built: there are no
// profiles, so callers take their defaults.
#include "Source/core/PlayerProfile.h"

void PlayerProfile::ApplyVideoDetail() {}
void PlayerProfile::ApplyVoiceOptions() {}

PlayerProfile* GetProfile(int) { return nullptr; }
PlayerProfile* GetCurrentProfile() { return nullptr; }
