// Environmental (I3DL2) values of a source: the change mask and the direct
// path gain they give, and the smoothed block renderers and voices carry.
//
//   src.UpdateI3DL2(listener, position, probeDistance, smooth);
//   float g = src.DirectPathGain();
#pragma once

#include <cstdint>

#include "platform/D3DXMath.h"

namespace Snd {

class Listener;

struct SourceI3DL2 {
    enum : uint32_t { kValueBits = 0x1FF, kRestart = 0x400 };
    float direct = 1.0f;
    float directHF = 1.0f;
    float room = 1.0f;
    float roomHF = 1.0f;
    float obstruction = 1.0f;
    float obstructionHF = 1.0f;
    float occlusion = 1.0f;
    float occlusionHF = 1.0f;
    float roomRolloff = 0.0f;
    uint32_t change_mask_ = 0;
};

class SourceI3DL2Interpolated : public SourceI3DL2 {
public:
    void UpdateI3DL2(Listener* listener, const Vector3& position, float probeDistance, bool smooth);
    float DirectPathGain() const;
};

}  // namespace Snd
