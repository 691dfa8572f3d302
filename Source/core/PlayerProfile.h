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

private:
    uint8_t masterVolume_ = 10;
    bool firstPerson_ = false;
    bool flyerFirstPerson_ = false;
    bool hintsOn_ = true;
    bool heroesOn_ = true;
    char16_t displayName_[32] = {};
};

// Profile of input device `index`; null when there is none.
PlayerProfile* GetProfile(int index);
// The profile in use; null when there is none.
PlayerProfile* GetCurrentProfile();
// Gives input device 0 or 1 a fresh profile (true) or none (false); the profile
// of device 0 is then the current one.
void SetProfilePresent(int index, bool present);
