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
#include <cstdint>

#include "Source/vehicles/EntityPathFollower.h"
#include "Source/weapons/WeaponNetBits.h"
#include "Source/world/EntityPath.h"
#include "base/VectorMath.h"

namespace path_follower_net {

constexpr float kProgressMax = 1.01f;   // a segment's progress as it travels
constexpr int kProgressBits = 16;
constexpr int kSpeedBits = 16;

// n bits (1-64) of v, which has none above them: one piece on a stream that takes
// pieces (WritePiece / ReadPiece), else fields of at most 32 bits, the low ones first.
template <class Bits>
[[gnu::always_inline]] inline void WritePiece(Bits& out, uint64_t v, int n) {
    if constexpr (requires { out.WritePiece(v, n); }) {
        out.WritePiece(v, n);
    } else {
        if (n > 32) {
            out.WriteBits(static_cast<uint32_t>(v), 32);
            v >>= 32;
            n -= 32;
        }
        out.WriteBits(static_cast<uint32_t>(v), n);
    }
}
template <class Bits>
[[gnu::always_inline]] inline uint64_t ReadPiece(Bits& in, int n) {
    if constexpr (requires { in.ReadPiece(n); }) {
        return in.ReadPiece(n);
    } else {
        if (n <= 32) return in.ReadBits(n);
        const uint64_t low = in.ReadBits(32);
        return low | uint64_t{in.ReadBits(n - 32)} << 32;
    }
}

// A point's three raw floats: x and y as one piece, then z.
template <class Bits>
[[gnu::always_inline]] inline void WriteVector(Bits& out, const Vector3& v) {
    WritePiece(out, std::bit_cast<uint32_t>(v.x) | uint64_t{std::bit_cast<uint32_t>(v.y)} << 32, 64);
    out.WriteBits(std::bit_cast<uint32_t>(v.z), 32);
}

// False when one of the floats is not finite.
template <class Bits>
[[gnu::always_inline]] inline bool ReadVector(Bits& in, Vector3* v) {
    const uint64_t xy = ReadPiece(in, 64);
    v->x = std::bit_cast<float>(static_cast<uint32_t>(xy));
    v->y = std::bit_cast<float>(static_cast<uint32_t>(xy >> 32));
    v->z = std::bit_cast<float>(static_cast<uint32_t>(in.ReadBits(32)));
    return IsFinite(*v);
}

}  // namespace path_follower_net

// The record, least significant bit first: the held bit (then the path's index and the node, 8 bits
// each), the progress (16 bits), the point mask (4 bits), each set point's x, y and z (32 bits each),
// the direction bit and the speed factor (16 bits). Written as three pieces around the points.
template <class Bits>
void EntityPathFollower::WriteNetStateTo(Bits& out, float speedMin, float speedMax) const {
    using namespace path_follower_net;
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
    const uint32_t mask = valid_ & 0xFu;
    const uint64_t progress = QuantisedCode(t_, 0.0f, kProgressMax, kProgressBits) | mask << kProgressBits;
    if (held)
        WritePiece(out, 1u | static_cast<uint64_t>(index) << 1 | static_cast<uint64_t>(node_) << 9 | progress << 17, 37);
    else
        WritePiece(out, progress << 1, 21);
    for (uint32_t left = mask; left != 0; left &= left - 1u) WriteVector(out, points_[std::countr_zero(left)]);
    WritePiece(out, (direction_ > 0 ? 1u : 0u) | uint64_t{QuantisedCode(speedFactor_, speedMin, speedMax, kSpeedBits)} << 1,
               1 + kSpeedBits);
}

template <class Bits>
bool EntityPathFollower::ReadNetStateFrom(Bits& in, float speedMin, float speedMax) {
    using namespace path_follower_net;
    // Without a path bit the path becomes none and the node keeps its value; an index past the level's
    // paths keeps the current path.
    EntityPath* path = nullptr;
    int32_t node = node_;
    // The 21 bits without a path; with one, its index, the node and the progress's low 4 bits, the rest next.
    const uint64_t head = ReadPiece(in, 21);
    uint64_t progress = head >> 1;   // the progress and the mask
    if ((head & 1u) != 0) {
        const uint32_t index = static_cast<uint32_t>(head >> 1) & 0xFFu;
        node = static_cast<int32_t>(head >> 9) & 0xFF;
        progress = head >> 17 | ReadPiece(in, 16) << 4;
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
    const float t = QuantisedValue(static_cast<uint32_t>(progress) & 0xFFFFu, 0.0f, kProgressMax, kProgressBits);
    const uint8_t mask = static_cast<uint8_t>(progress >> kProgressBits & 0xFu);
    // The points in the record, kept aside until the whole record is known good.
    Vector3 points[4];
    for (uint32_t left = mask; left != 0; left &= left - 1u)
        if (!ReadVector(in, &points[std::countr_zero(left)])) [[unlikely]]
            return false;
    const uint64_t tail = ReadPiece(in, 1 + kSpeedBits);
    const int8_t direction = (tail & 1u) != 0 ? 1 : -1;
    const float speed = QuantisedValue(static_cast<uint32_t>(tail >> 1) & 0xFFFFu, speedMin, speedMax, kSpeedBits);
    if (!std::isfinite(speed)) [[unlikely]]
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
