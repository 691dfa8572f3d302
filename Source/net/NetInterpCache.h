// A client's cache of the last two samples of a position and a matrix for up
// to 64 users (remote shots, mounted turrets): each new tick stores one
// sample, drawing reads the blend of the last two by the tick fraction.
// Slots are handed out round robin by key; a user keeps its slot index
// between ticks (starting at -1) and acquires it again before every put and
// get, so a user whose slot was taken gets a fresh, empty one.
//
//   NetInterpCache& c = GetNetInterpCache();
//   c.AcquireSlot(slot_, 0, shotId);  c.PutPosition(slot_, &position);   // each new tick
//   c.AcquireSlot(slot_, 0, shotId);  c.GetPosition(slot_, &drawn);      // each frame
//
// A negative slot makes every put and get a no-op; a get on an empty slot
// leaves its output untouched. Samples that are not finite are not stored.
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class NetInterpCache {
public:
    static constexpr int kSlots = 64;

    // Always true; `slot` names the user's slot afterwards.
    bool AcquireSlot(int32_t& slot, uint32_t keyKind, uint32_t keyId);
    // Null empties the slot.
    void PutPosition(int32_t slot, const Vector3* position);
    void PutMatrix(int32_t slot, const Matrix4* matrix);
    // One sample count less (not below 0): a matrix and a position stored for one tick share a half.
    void StepBack(int32_t slot);
    // Blends by fraction (0 the older sample, 1 the newer).
    void GetPosition(int32_t slot, Vector3* out, float fraction) const;
    void GetMatrix(int32_t slot, Matrix4* out, float fraction) const;
    // The same by the current tick fraction (GetNetTickFraction).
    void GetPosition(int32_t slot, Vector3* out) const;
    void GetMatrix(int32_t slot, Matrix4* out) const;
    int32_t GetSampleCount(int32_t slot) const { return Valid(slot) ? sampleCount_[slot] : 0; }
    bool IsKeyedBy(int32_t slot, uint32_t keyKind, uint32_t keyId) const {
        return Valid(slot) && keyKind_[slot] == keyKind && keyId_[slot] == keyId;
    }

private:
    static bool Valid(int32_t slot) { return slot >= 0 && slot < kSlots; }

    uint32_t keyKind_[kSlots] = {};
    uint32_t keyId_[kSlots] = {};
    int32_t nextSlot_ = 0;
    int32_t sampleCount_[kSlots] = {};
    Vector3 positions_[kSlots][2] = {};
    Matrix4 matrices_[kSlots][2] = {};
};

NetInterpCache& GetNetInterpCache();
