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

private:
    uint8_t masterVolume_ = 10;
};

// Profile of input device `index`; null when there is none.
PlayerProfile* GetProfile(int index);
// The profile in use; null when there is none.
PlayerProfile* GetCurrentProfile();
