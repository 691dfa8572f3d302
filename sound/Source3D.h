// Placement of a positional source: its nearest listener, the vector and
// distance to it, the source's position and velocity, and the 3D properties
// block of its definition. From these come the distance gain, the direction
// factor, the Doppler ratio, the four speaker gains of the software path, the
// audibility score that orders voices, and the head-relative parameters of
// hardware 3D buffers.
//
//   source.UpdateListener();
//   float g = source.DistanceGain();
//   float s = Snd::AudibilityScore(priority, playState, src, &placement, &i3dl2, busGain, false);
//   DS3DBUFFER p; Snd::HeadRelativeParameters(source, p);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"
#include "platform/dsound/DirectSound.h"

namespace Snd {

class Listener;
struct Source2D3D;
class SourceI3DL2;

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

        // The six distance words: first value, inner, min, mute, max, roll-off.
        void CopyDistances(const Properties& from) {
            first = from.first;
            innerDistance = from.innerDistance;
            minDistance = from.minDistance;
            muteDistance = from.muteDistance;
            maxDistance = from.maxDistance;
            rollOff = from.rollOff;
        }
    };
    enum : uint8_t { kPositionGiven = 0x01, kVelocityGiven = 0x02, kRecomputeListener = 0x04, kPanMirrored = 0x08 };

    // Finds the nearest listener when asked to (bit 2) or when none is known.
    void UpdateListener();
    float DistanceGain() const;
    // Unit vector from the listener toward the source (the listener's front
    // for a source at the listener).
    Vector3 Direction() const;
    float DopplerRatio() const;
    // The four speaker gains {front left, front right, back left, back right}
    // for the current speaker mode, scaled by `gainScale`; `value` is stored
    // with them in out[4].
    void SpeakerGains(float gainScale, float value, float out[5]);
    // Listener, vectors and pointers; the other's flag bits added; the
    // properties word by word except the cone floor and this block's bit 7.
    void CopyFrom(const Source3D& other);

    Listener* listener_ = nullptr;
    Vector3 relative_;
    float distance_ = 0.0f;
    const Vector3* source_position_ = nullptr;
    const Vector3* source_velocity_ = nullptr;
    Properties* properties_ = nullptr;
    float pan_angle_ = 0.0f;
    uint8_t placement_flags_ = kRecomputeListener;
};

// Priority and weight of a voice or definition, with their changed bits.
struct SourcePriority {
    enum : uint8_t { kPriorityChanged = 0x01, kWeightChanged = 0x02 };
    float priority = 1.0f;
    float weight = 0.5f;
    uint8_t flags = 0;
};

// The score that orders voices: (1 - w) x (gain x distance gain x direct
// path x gainScale) + w x priority; 0 unless playing or forced.
float AudibilityScore(const SourcePriority& priority, int playState, const Source2D3D& source,
                      const Source3D* placement, const SourceI3DL2* occlusion, float gainScale, bool force);
// Pitch x Doppler ratio for a positional source, else the pitch.
float PitchWithDoppler(const Source2D3D& source, const Source3D& placement);
// The DirectSound 3D record of a placement, relative to its listener's head.
void HeadRelativeParameters(const Source3D& source, DS3DBUFFER& out);
// Scales every Doppler ratio (1.0; the debug toggle uses 0.3).
void SetDopplerScale(float scale);

}  // namespace Snd
