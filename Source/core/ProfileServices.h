// What the mission rules, scripts and HUD ask of the player profiles: the
// career totals a mission's statistics add to, the heroes option the hero
// rules of a script obey, and the reticule alpha the HUD is fed.
//
//   if (PlayerProfile* p = character->GetProfile()) AddProfileCareerTotals(p, points, kills, deaths);
//   if (AreProfileHeroesOn()) ...   // no current profile, or its heroes option is on
//   FireHudFloat(e, GetProfileReticuleAlpha(character->GetProfile()));
//
// Main thread only.
#pragma once

#include <cstdint>

class PlayerProfile;

// Adds to the profile's career points, kills and deaths (each saturating) and renews its checksum.
void AddProfileCareerTotals(PlayerProfile* profile, int32_t points, int32_t kills, int32_t deaths);
// The nine medal counts of a profile (false without one); storing copies
// them and renews the checksum only when any differs (true when it did).
bool GetProfileMedals(const PlayerProfile* profile, uint16_t (&medals)[9]);
bool StoreProfileMedals(PlayerProfile* profile, const uint16_t (&medals)[9]);
// The tool-tip state of profile `index` (ToolTipsDisplay.h): the 32 shown
// counts and whether its all-tips-on or all-tips-off byte is 1 (false, the
// counts zeroed, without a profile); storing copies the counts and renews the
// checksum only when any differs (true when it did).
bool GetProfileToolTips(int index, uint8_t (&counts)[32], bool* allOn, bool* allOff);
bool StoreProfileToolTipCounts(int index, const uint8_t (&counts)[32]);
// True when there is no current profile or its heroes option ("bHeroes") is on.
bool AreProfileHeroesOn();
// Profile 0 exists and its objective-details option ("bObjectiveDetails") is on.
bool IsProfileObjectiveDetailsOn();
// The hash of the display name of profile `index` (FNV-1a over its 16-bit
// characters, no case folding); 0 without a profile or for an empty name.
uint32_t GetProfileNameHash(int index);
// The profile's reticule alpha setting (0..1); 1 without a profile.
float GetProfileReticuleAlpha(const PlayerProfile* profile);
// The profile's first-person setting for flyers (`vehicle`) or for everything else; false without a profile.
bool GetProfileFirstPerson(const PlayerProfile* profile, bool vehicle);
// The difficulty of profile `index` (1..3; 2 without a profile or for a value out of range).
int32_t GetProfileDifficulty(int index);
// The profiles' skill setting (1..3, default 2) and team setting (default 1), which the command line sets.
int32_t GetProfileSkillSetting();
void SetProfileSkillSetting(int32_t skill);
int32_t GetProfileTeamSetting();
void SetProfileTeamSetting(int32_t team);

// The sound group of the pausing player's profile (the shell's sound options):
// volumes 0..10, speaker mode, output type, effects and bass-management bytes.
struct ProfileSoundGroup {
    uint8_t music = 0, second = 0, third = 0, fourth = 0, master = 0;
    uint8_t speakerMode = 0, outputType = 0, effects = 0, bass = 0;
};
// False (the group zeroed) without a profile.
bool GetPausingProfileSound(ProfileSoundGroup* out);
// Stores the group with the running output's effects setting, type and
// speaker mode, renews the checksum and applies the profile's sound options;
// nothing without a profile.
void StorePausingProfileSound(const ProfileSoundGroup& group);
