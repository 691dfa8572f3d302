// The surface normals an object was pushed away from during one movement, so
// that the rest of the movement slides along them.
//
//   ContactPlanes planes(10);                // capacity, at most 20
//   planes.Add(contact.normal);              // false when full
//   planes.ClipVelocity(step);               // drop the parts into the planes
//   Vector3 dir = planes.ClipDirection(pushDir, distance);
//   planes.Clear();                          // the owner empties it
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class ContactPlanes {
public:
    static constexpr int kMaxPlanes = 20;
    // Distances above this are never clipped by ClipDirection.
    static constexpr float kClipDistanceLimit = 5.0f;

    explicit ContactPlanes(int capacity = kMaxPlanes);

    // Stores a unit normal pointing away from the surface; false (nothing
    // stored) when the record is full.
    bool Add(const Vector3& normal);
    // One pass over the normals in order: the part of the velocity into each
    // normal is removed (a later normal may undo part of an earlier clip).
    void ClipVelocity(Vector3& velocity) const;
    // Push direction clipped against the normals: each part into a normal is
    // removed and the direction renormalised, the distance divided by the
    // length before renormalising (moving along the clipped direction by the
    // grown distance still separates by the original one). Unchanged when
    // the record is empty or the distance is above 5. A direction clipped to
    // nothing comes back as the zero vector with the distance unchanged.
    Vector3 ClipDirection(const Vector3& direction, float& distance) const;

    void Clear() { count_ = 0; }
    int GetCount() const { return count_; }
    int GetCapacity() const { return capacity_; }
    // Clamped to 0..20; a count above the new capacity is cut to it.
    void SetCapacity(int capacity);
    const Vector3& GetNormal(int index) const { return normals_[index]; }

private:
    Vector3 normals_[kMaxPlanes];
    int32_t count_ = 0;
    int32_t capacity_ = kMaxPlanes;
};
