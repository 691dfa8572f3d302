// The path follower's replicated state over any bit stream of the
// WeaponNetBits face: the path and node, the curve parameter, the control
// points, the direction and the speed factor. EntityPathFollower's virtual
// WriteNetState / ReadNetState run it on the face; the network layer runs it
// on its own final stream class, so every bit goes in without a virtual call.
//
//   #include "Source/vehicles/EntityPathFollowerNetState.h"
//   StreamNetBits bits(stream);
//   follower.WriteNetStateTo(bits, speedMin, speedMax);
//
// Main thread only.
#pragma once

#include <bit>
#include <cmath>

#include "Source/vehicles/EntityPathFollower.h"
#include "Source/weapons/WeaponNetBits.h"
#include "Source/world/EntityPath.h"
#include "base/VectorMath.h"

namespace path_follower_net {

constexpr float kProgressMax = 1.01f;   // a segment's progress as it travels

template <class Bits>
void WriteVector(Bits& out, const Vector3& v) {
    WriteRawFloat(out, v.x);
    WriteRawFloat(out, v.y);
    WriteRawFloat(out, v.z);
}

// The three raw floats; false when one is not finite.
template <class Bits>
bool ReadVector(Bits& in, Vector3* v) {
    const float nan = std::nanf("");
    v->x = ReadRawFloat(in, nan);
    v->y = ReadRawFloat(in, nan);
    v->z = ReadRawFloat(in, nan);
    return IsFinite(*v);
}

}  // namespace path_follower_net

template <class Bits>
void EntityPathFollower::WriteNetStateTo(Bits& out, float speedMin, float speedMax) const {
    int32_t index = -1;
    if (path_ != nullptr) {
        int32_t i = 0;
        for (KtlList<EntityPath>::Iterator it(GetEntityPathList()); it.Get() != nullptr; it.Next(), ++i)
            if (it.Get() == path_) {
                index = i;
                break;
            }
    }
    const bool held = index >= 0 && index < 256 && node_ >= 0 && node_ < 256;
    out.WriteBits(held ? 1u : 0u, 1);
    if (held) {
        out.WriteBits(static_cast<uint32_t>(index), 8);
        out.WriteBits(static_cast<uint32_t>(node_), 8);
    }
    WriteQuantised(out, t_, 0.0f, path_follower_net::kProgressMax, 16);
    out.WriteBits(valid_ & 0xFu, 4);
    for (uint32_t left = valid_ & 0xFu; left != 0; left &= left - 1u)
        path_follower_net::WriteVector(out, points_[std::countr_zero(left)]);
    out.WriteBits(direction_ > 0 ? 1u : 0u, 1);
    WriteQuantised(out, speedFactor_, speedMin, speedMax, 16);
}

template <class Bits>
bool EntityPathFollower::ReadNetStateFrom(Bits& in, float speedMin, float speedMax) {
    // Without a path bit the path becomes none and the node keeps its value; an index past the level's
    // paths keeps the current path.
    EntityPath* path = nullptr;
    int32_t node = node_;
    if (in.ReadBits(1) != 0) {
        const uint32_t index = in.ReadBits(8);
        node = static_cast<int32_t>(in.ReadBits(8));
        path = path_;
        uint32_t i = 0;
        for (KtlList<EntityPath>::Iterator it(GetEntityPathList()); it.Get() != nullptr; it.Next(), ++i)
            if (i == index) {
                path = it.Get();
                break;
            }
        // A node beyond that path's nodes: no path either.
        if (path != nullptr && static_cast<uint32_t>(node) >= path->GetNodeCount()) path = nullptr;
        if (path == nullptr) node = 0;
    }
    const float t = ReadQuantised(in, 0.0f, path_follower_net::kProgressMax, 16);
    const uint8_t mask = static_cast<uint8_t>(in.ReadBits(4) & 0xFu);
    // The points in the record, kept aside until the whole record is known good.
    Vector3 points[4];
    for (uint32_t left = mask; left != 0; left &= left - 1u)
        if (!path_follower_net::ReadVector(in, &points[std::countr_zero(left)])) [[unlikely]]
            return false;
    const int8_t direction = in.ReadBits(1) != 0 ? 1 : -1;
    const float speed = ReadQuantised(in, speedMin, speedMax, 16);
    if (!std::isfinite(t) || !std::isfinite(speed)) [[unlikely]]
        return false;
    if (path != path_) ReleasePath();   // a place held here is given back (a client holds none)
    path_ = path;
    node_ = node;
    SetPathHash(path != nullptr ? path->GetNameHash() : 0);
    t_ = t;
    valid_ = mask;
    for (uint32_t left = mask; left != 0; left &= left - 1u) {
        const int i = std::countr_zero(left);
        points_[i] = points[i];
    }
    direction_ = direction;
    speedFactor_ = speed;
    return true;
}
