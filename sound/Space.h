// Sound spaces and environmental reverb: the default space every listener
// starts in, the reverb settings a space carries, and the engine's hardware
// effect slot.
//
//   Snd::ApplyReverb(settings);            // the current environment
//   Snd::Space* s = Snd::GetDefaultSpace();
#pragma once

#include <cstdint>

namespace Snd {

class DSBuffer;
struct SourceI3DL2;

struct ReverbSettings {
    float values[2] = {0.0f, 0.0f};
    uint8_t set = 0;   // bit per value that was given
};

class Space {
public:
    uint32_t name_hash_ = 0x933B5BDEu;   // "Default"
    float priority_ = -1.0f;
    ReverbSettings* environment_ = nullptr;
};

Space* GetDefaultSpace();
void CreateDefaultSpace();
void DestroySpaces();
// Sets up the hardware effect slot; false when the device has none.
bool SetupEffectSlot();
void ReleaseEffectBuffer();
void ApplyReverb(const ReverbSettings& settings);
const ReverbSettings* GetCurrentReverb();
void ClearCurrentReverb();
// Sends a source's I3DL2 values through a buffer's property set.
bool ApplySourceEffects(DSBuffer& buffer, const SourceI3DL2& source);
int GetEAXLevel();

}  // namespace Snd
