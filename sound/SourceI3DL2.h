// Environmental (I3DL2) values of a source: direct and room levels, room
// roll-off, obstruction and occlusion, the change bits that tell a renderer
// what to send again, and the space the source was last found in.
// `SourceI3DL2Interpolated` follows its targets 5 % per update.
//
//   src.InitI3DL2();
//   if (src.TrackSpace(listener, position, probe, true)) ...;   // values from the listener's space
//   renderer.UpdateI3DL2(listener, position, probe, smooth);
//   float g = src.DirectPathGain();                               // software attenuation
//
// Game thread or update thread, always under the engine lock.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

namespace Snd {

class Listener;
class Space;

class SourceI3DL2 {
public:
    // The nine values, in the order of their change bits.
    enum Value : int {
        kDirectGain, kDirectHFGain, kRoomGain, kRoomHFGain, kRoomRollOff,
        kObstructionHFGain, kObstructionLFRatio, kOcclusionHFGain, kOcclusionLFRatio,
        kValueCount
    };
    enum : uint16_t { kValueBits = 0x1FF, kInsideListenerSpace = 0x200, kRestart = 0x400 };

    SourceI3DL2() { InitI3DL2(); }

    void InitI3DL2();
    // (OcclusionHFGain + ObstructionHFGain) x 0.5.
    float DirectPathGain() const { return (values_[kOcclusionHFGain] + values_[kObstructionHFGain]) * 0.5f; }
    // The nine values, all marked changed.
    void CopyI3DL2(const SourceI3DL2& other);
    // A property of a configuration record: false for a key that is not one
    // of the nine. The value is clamped to the key's range; non-finite reads as
    // the low end.
    bool ReadI3DL2Property(uint32_t key, float value);
    // Finds the space the source is in against its listener's space; true
    // when anything changed (then with `notify` the listener's space writes
    // this block's values).
    bool TrackSpace(const Listener* listener, const Vector3& position, float probeDistance, bool notify);

    float Get(Value v) const { return values_[v]; }
    void Set(Value v, float value) {
        values_[v] = value;
        change_mask_ = static_cast<uint16_t>(change_mask_ | (1u << v));
    }
    static float LowOf(Value v);
    static float HighOf(Value v);

    Space* space_ = nullptr;
    float values_[kValueCount];
    Space* listener_space_ = nullptr;
    uint16_t change_mask_ = kValueBits;
};

class SourceI3DL2Interpolated : public SourceI3DL2 {
public:
    enum : uint8_t { kInterpolating = 0x01 };

    // TrackSpace, then (smooth) a step toward the targets the listener's
    // space set, or (not smooth) the values written at once.
    void UpdateI3DL2(const Listener* listener, const Vector3& position, float probeDistance, bool smooth);
    bool IsInterpolating() const { return (interpolation_flags_ & kInterpolating) != 0; }

    float targets_[kValueCount] = {1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t interpolation_flags_ = 0;
};

}  // namespace Snd
