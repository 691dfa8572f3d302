/*
 * Holds the nine environmental values of a source and marks which have changed. TrackSpace
 * compares the spaces of source and listener and, on a change, lets the listener's space write new
 * values. The interpolated class has that space write targets instead and moves its values toward
 * them on each smooth update.
 */
#include "sound/SourceI3DL2.h"

#include <cmath>

#include "sound/Listener.h"
#include "sound/SoundClampLocal.h"
#include "sound/Space.h"

namespace Snd {
namespace {

struct ValueInfo {
    uint32_t key;
    float initial;
    float low;
    float high;
};

// Indexed by Value, so the row order must match the enum and with it the change bits.
constexpr ValueInfo kValues[SourceI3DL2::kValueCount] = {
    {0x116C5DFFu, 1.0f, 0.0f, 3.16f},   // DirectGain
    {0x74C54AE1u, 1.0f, 0.0f, 1.0f},    // DirectHFGain
    {0x5676AB7Du, 0.0f, 0.0f, 3.16f},   // RoomGain
    {0x89695A93u, 0.0f, 0.0f, 1.0f},    // RoomHFGain
    {0xDFF9620Du, 1.0f, 0.0f, 10.0f},   // RoomRollOff
    {0x0DB31274u, 1.0f, 0.0f, 1.0f},    // ObstructionHFGain
    {0xA0A3A78Au, 1.0f, 0.0f, 1.0f},    // ObstructionLFRatio
    {0x7C8A1B8Bu, 1.0f, 0.0f, 1.0f},    // OcclusionHFGain
    {0xA96B06AFu, 1.0f, 0.0f, 1.0f},    // OcclusionLFRatio
};

// A gap of 1.0 shrinks by 5 % a call and drops below kClose after 135 calls.
constexpr float kStep = 0.05f;
constexpr float kClose = 0.001f;

}  // namespace

float SourceI3DL2::LowOf(Value v) { return kValues[v].low; }
float SourceI3DL2::HighOf(Value v) { return kValues[v].high; }

void SourceI3DL2::InitI3DL2() {
    space_ = nullptr;
    for (int i = 0; i < kValueCount; ++i) values_[i] = kValues[i].initial;
    listener_space_ = nullptr;
    change_mask_ = kValueBits;
}

void SourceI3DL2::CopyI3DL2(const SourceI3DL2& other) {
    for (int i = 0; i < kValueCount; ++i) values_[i] = other.values_[i];
    // Or-ing keeps the inside and restart bits, which describe this source's own tracking.
    change_mask_ = static_cast<uint16_t>(change_mask_ | kValueBits);
}

bool SourceI3DL2::ReadI3DL2Property(uint32_t key, float value) {
    for (int i = 0; i < kValueCount; ++i) {
        if (kValues[i].key != key) continue;
        Set(static_cast<Value>(i), ClampRead(value, kValues[i].low, kValues[i].high));
        return true;
    }
    return false;
}

bool SourceI3DL2::TrackSpace(const Listener* listener, const Vector3& position, float probe, bool notify) {
    Space* l = listener && listener->space_ ? listener->space_ : GetDefaultSpace();
    Space* s;
    if (l == GetDefaultSpace()) {
        s = FindSpaceAt(position);
        // With the listener in the default space, a source counts as inside another space only if
        // a point up to probe units nearer the listener is in it too. With probe 2 and length 10
        // that point lies a fifth of the way along.
        if (s != l && probe > 0.0f && listener) {
            const Vector3 toward = *listener->position_ - position;
            const float length = std::sqrt(D3DXVec3LengthSq(&toward));
            const Vector3 point = length > probe ? position + toward * (probe / length) : *listener->position_;
            if (!s->Contains(point, 0.0f)) s = l;
        }
    } else {
        s = l->Contains(position, probe) ? l : FindSpaceAt(position);
    }
    const bool inside = s == l;
    const bool wasInside = (change_mask_ & kInsideListenerSpace) != 0;
    // kRestart forces one pass through the code below even when both spaces are the same as
    // before.
    if (s == space_ && l == listener_space_ && inside == wasInside && !(change_mask_ & kRestart)) return false;
    change_mask_ = static_cast<uint16_t>((change_mask_ & ~(kRestart | kInsideListenerSpace)) |
                                         (inside ? kInsideListenerSpace : 0));
    listener_space_ = l;
    // Must be set before ApplyToSource, which looks up the neighbour factor through the source's
    // space_.
    space_ = s;
    if (notify) l->ApplyToSource(*this, inside);
    return true;
}

void SourceI3DL2Interpolated::UpdateI3DL2(const Listener* listener, const Vector3& position, float probe,
                                          bool smooth) {
    const bool changed = TrackSpace(listener, position, probe, !smooth);
    if (!smooth) {
        interpolation_flags_ = static_cast<uint8_t>(interpolation_flags_ & ~kInterpolating);
        return;
    }
    if (changed) {
        // Here the overload for the interpolated type is chosen, which fills targets_; the call in
        // TrackSpace sees the base type and writes values_.
        listener_space_->ApplyToSource(*this, (change_mask_ & kInsideListenerSpace) != 0);
        interpolation_flags_ |= kInterpolating;
    }
    if (!IsInterpolating()) return;
    bool close = true;
    for (int i = 0; i < kValueCount; ++i) {
        values_[i] += (targets_[i] - values_[i]) * kStep;
        if (std::fabs(targets_[i] - values_[i]) > kClose) close = false;
    }
    change_mask_ = static_cast<uint16_t>(change_mask_ | kValueBits);
    // The values stay where they are, within kClose of the targets, and are not snapped to them.
    if (close) interpolation_flags_ = static_cast<uint8_t>(interpolation_flags_ & ~kInterpolating);
}

}  // namespace Snd
