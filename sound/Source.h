// Source parameter blocks shared by voices, sink voices, stream channels and
// renderers: pitch, gain, reverb send and their changed bits; the 2D pan; the
// 3D properties and the positional flags.
//
//   src.SetGain(0.5f);          // marks the gain changed
//   if (src.IsPositional()) ...;
#pragma once

#include <cstdint>

#include "sound/Source3D.h"

namespace Snd {

struct Source {
    enum : uint8_t {
        kPitchChanged = 0x01,
        kLoopingGiven = 0x02,
        kGainChanged = 0x04,
        kReverbChanged = 0x08,
        kLooping = 0x10,
        kGainFixed = 0x20,
        kMode = 0x40,
    };
    void SetGain(float gain) {
        gain_ = gain;
        source_flags_ |= kGainChanged;
    }
    void SetPitch(float pitch) {
        pitch_ = pitch;
        source_flags_ |= kPitchChanged;
    }

    float pitch_ = 1.0f;
    float gain_ = 1.0f;
    float reverb_send_ = 0.0f;
    uint8_t source_flags_ = 0;
};

struct Source2D {
    enum : uint8_t { kPanChanged = 0x01 };
    void SetPanValue(float pan) {
        pan_ = pan;
        pan_flags_ |= kPanChanged;
    }
    float pan_ = 0.0f;
    uint8_t pan_flags_ = 0;
};

struct Source2D3D : Source, Source2D {
    enum : uint8_t { kPositional = 0x01, kWasPositional = 0x02, kPositionalChanged = 0x04 };
    bool IsPositional() const { return (dimension_flags_ & kPositional) != 0; }
    void SetPositional(bool on) {
        const bool was = IsPositional();
        dimension_flags_ = static_cast<uint8_t>((was ? kWasPositional : 0) | (on ? kPositional : 0) |
                                                (was != on ? kPositionalChanged : 0));
    }
    bool HasChanged() const {
        return (source_flags_ & (kPitchChanged | kGainChanged | kReverbChanged)) || (pan_flags_ & kPanChanged) ||
               (dimension_flags_ & kPositionalChanged);
    }
    void ClearChanged() {
        source_flags_ &= static_cast<uint8_t>(~(kPitchChanged | kGainChanged | kReverbChanged));
        pan_flags_ &= static_cast<uint8_t>(~kPanChanged);
        dimension_flags_ &= static_cast<uint8_t>(~kPositionalChanged);
    }

    Source3D::Properties properties_3d_;
    uint8_t dimension_flags_ = 0;
};

}  // namespace Snd
