// The HDR screen effect (the glow over bright parts of the view). Made with
// the level's effects (CreateHDREffect, EffectManagers.h) and gone with them;
// the video settings' bloom switch turns it on and off.
//
//   if (HDREffect* hdr = GetHDREffect()) hdr->UpdateDetail();
//
// Main thread only.
#pragma once

#include <cstdint>

class HDREffect {
public:
    // Takes the bloom switch of the renderer's current video settings as its detail setting.
    void UpdateDetail();
    uint8_t GetDetail() const { return detail_; }

private:
    uint8_t detail_ = 0;
};

// Null while the level's effects do not exist.
HDREffect* GetHDREffect();
