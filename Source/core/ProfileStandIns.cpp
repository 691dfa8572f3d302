// Stand-in for the player profiles until they are built: there are no profiles unless a test gives a device
// one, so callers take their defaults; the career totals and the command line's skill and team settings are kept, the checksum renewal only counted.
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

namespace {
// A signed amount added to an unsigned counter, held within 0 and its width.
uint32_t AddSaturating(uint32_t total, int32_t amount) {
    const int64_t sum = static_cast<int64_t>(total) + amount;
    return sum < 0 ? 0u : (sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum));
}
}  // namespace

void AddProfileCareerTotals(PlayerProfile* profile, int32_t points, int32_t kills, int32_t deaths) {
    if (profile == nullptr) return;
    profile->careerPoints_ = AddSaturating(profile->careerPoints_, points);
    profile->careerKills_ = AddSaturating(profile->careerKills_, kills);
    profile->careerDeaths_ = AddSaturating(profile->careerDeaths_, deaths);
    profile->UpdateChecksum();
}

bool AreProfileHeroesOn() {
    const PlayerProfile* p = GetCurrentProfile();
    return p == nullptr || p->GetHeroesOn();
}

uint32_t GetProfileNameHash(int index) {
    const PlayerProfile* p = GetProfile(index);
    const char16_t* name = p != nullptr ? p->GetDisplayName() : nullptr;
    if (name == nullptr || name[0] == 0) return 0;
    uint32_t h = 0x811C9DC5u;
    for (; *name != 0; ++name) h = (h ^ static_cast<uint32_t>(*name)) * 16777619u;
    return h;
}

namespace {
int32_t s_skillSetting = 2;
int32_t s_teamSetting = 1;
}  // namespace

int32_t GetProfileSkillSetting() { return s_skillSetting; }
void SetProfileSkillSetting(int32_t skill) { s_skillSetting = skill < 1 ? 1 : (skill > 3 ? 3 : skill); }
int32_t GetProfileTeamSetting() { return s_teamSetting; }
void SetProfileTeamSetting(int32_t team) { s_teamSetting = team; }
