// Player profiles, numbered like input devices.
//   if (PlayerProfile* p = GetProfile(i)) p->ApplyVoiceOptions();
#pragma once

#include <cstdint>

class PlayerProfile {
public:
    // Master volume setting 0..10.
    uint8_t GetMasterVolume() const { return masterVolume_; }
    void ApplyVideoDetail();
    void ApplyVoiceOptions();
    // First-person view choice, in flyers and elsewhere.
    bool GetFirstPerson() const { return firstPerson_; }
    void SetFirstPerson(bool on) { firstPerson_ = on; }
    bool GetFlyerFirstPerson() const { return flyerFirstPerson_; }
    void SetFlyerFirstPerson(bool on) { flyerFirstPerson_ = on; }
    // Soldier hints on the HUD.
    bool GetHintsOn() const { return hintsOn_; }
    void SetHintsOn(bool on) { hintsOn_ = on; }
    // Heroes in single-player missions ("bHeroes"; on by default).
    bool GetHeroesOn() const { return heroesOn_; }
    void SetHeroesOn(bool on) { heroesOn_ = on; }
    // Display name ("" when none).
    const char16_t* GetDisplayName() const { return displayName_; }
    // Career totals, added to at the end of every mission.
    uint32_t GetCareerPoints() const { return careerPoints_; }
    uint32_t GetCareerKills() const { return careerKills_; }
    uint32_t GetCareerDeaths() const { return careerDeaths_; }
    void ResetCareerTotals() { careerPoints_ = careerKills_ = careerDeaths_ = 0; }
    // Recomputes the checksum after a field changed (the renewals are counted).
    void UpdateChecksum() { ++checksumRenewals_; }
    uint32_t GetChecksumRenewals() const { return checksumRenewals_; }

private:
    uint8_t masterVolume_ = 10;
    bool firstPerson_ = false;
    bool flyerFirstPerson_ = false;
    bool hintsOn_ = true;
    bool heroesOn_ = true;
    char16_t displayName_[32] = {};
    uint32_t careerPoints_ = 0;
    uint32_t careerKills_ = 0;
    uint32_t careerDeaths_ = 0;
    uint32_t checksumRenewals_ = 0;

    friend void AddProfileCareerTotals(PlayerProfile*, int32_t, int32_t, int32_t);
};

// Profile of input device `index`; null when there is none.
PlayerProfile* GetProfile(int index);
// The profile in use; null when there is none.
PlayerProfile* GetCurrentProfile();
// Gives input device 0 or 1 a fresh profile (true) or none (false); the profile
// of device 0 is then the current one.
void SetProfilePresent(int index, bool present);
