// Placement of a positional source: its nearest listener, the vector and
// distance to it, the source's position and velocity, and the 3D properties
// block of its definition. The placement computes distance gain, Doppler
// ratio and the head-relative parameters for hardware 3D buffers.
//
//   source.UpdateListener();
//   float g = source.DistanceGain();
//   DS3DBUFFER p; Snd::HeadRelativeParameters(source, p);
#pragma once

#include <cstdint>

#include "platform/D3DXMath.h"
#include "platform/DirectSound.h"

namespace Snd {

class Listener;

class Source3D {
public:
    // The nine words of a definition's 3D properties.
    struct Properties {
        enum : uint32_t { kDoppler = 0x40, kDirectional = 0x80 };
        float first = 0.0f;
        float innerDistance = 0.0f;
        float minDistance = 1.0f;
        float muteDistance = 100.0f;
        float maxDistance = 100.0f;
        float rollOff = 1.0f;
        float coneFloor = 0.6f;
        float probeDistance = 0.0f;
        uint32_t flags = 0;
    };
    enum : uint8_t { kPositionGiven = 0x01, kVelocityGiven = 0x02, kRecomputeListener = 0x04, kPanMirrored = 0x08 };

    void UpdateListener();
    float DistanceGain() const;
    float DopplerRatio() const;

    Listener* listener_ = nullptr;
    Vector3 relative_;
    float distance_ = 0.0f;
    const Vector3* source_position_ = nullptr;
    const Vector3* source_velocity_ = nullptr;
    Properties* properties_ = nullptr;
    float pan_angle_ = 0.0f;
    uint8_t placement_flags_ = kRecomputeListener;
};

// The DirectSound 3D record of a placement, relative to its listener's head.
void HeadRelativeParameters(const Source3D& source, DS3DBUFFER& out);

}  // namespace Snd
