// Obstacle: an oriented box in the ground plane that the AI plans its
// movement around (buildings, hovering and flying vehicles, the level's
// barriers). Every test works in x and z; r grows the box on every side.
// Obstacles live in the ObstacleGrid (ObstacleGrid.h), which makes, finds
// and queries them.
//
//   if (o->Blocks(sizeBit) && o->ContainsPoint(p, radius)) ...
//   o->GetSilhouetteCorners(from, to, radius, &left, &right);
//
// Main thread only.
#pragma once

#include <cmath>
#include <cstdint>

#include "Source/collision/TreeGridObject.h"
#include "platform/d3d9/D3DXMath.h"

// A straight way with its midpoint and half length.
struct ObstacleSegment {
    Vector3 start, end, mid;
    float halfLength = 0.0f;
    static ObstacleSegment Make(const Vector3& start, const Vector3& end) {
        ObstacleSegment s;
        s.start = start;
        s.end = end;
        s.mid = (start + end) * 0.5f;
        const Vector3 d = end - start;
        s.halfLength = 0.5f * std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        return s;
    }
};

class Obstacle : public TreeGridObject {
public:
    static constexpr uint8_t kSizeClasses = 0x1F;
    static constexpr uint8_t kActive = 0x20;
    static constexpr uint32_t kTagVehicle = 0;
    static constexpr uint32_t kTagBuilding = 1;

    // Takes the matrix's forward row (x, z, not renormalised) and translation.
    void Place(const Matrix4& matrix, float halfAcross, float halfAlong);
    void SetFlags(uint8_t flags) { flags_ = flags; }
    uint8_t GetFlags() const { return flags_; }
    void SetTag(uint32_t tag) { tag_ = tag; }
    uint32_t GetTag() const { return tag_; }

    bool IsActive() const { return (flags_ & kActive) != 0; }
    void SetActive(bool on) { flags_ = static_cast<uint8_t>(on ? flags_ | kActive : flags_ & ~kActive); }
    void ToggleActive() { flags_ = static_cast<uint8_t>(flags_ ^ kActive); }
    bool Blocks(uint32_t sizeMask) const { return IsActive() && (flags_ & sizeMask & kSizeClasses) != 0; }

    // Strictly inside the box grown by r (false when inactive).
    bool ContainsPoint(const Vector3& p, float r) const;
    // Corner i (0 +across +forward, 1 +across -forward, 2 -across -forward,
    // 3 -across +forward) of the box grown by r + extra, y 0.
    Vector3 GetCorner(int i, float r, float extra) const;
    // The nearest crossing of an edge of the box grown by r; counts one full
    // test of planner work when the quick rejects pass.
    bool IntersectSegment(const ObstacleSegment& segment, float r, float* distanceSq, Vector3* normal,
                          Vector3* edgeStart, Vector3* edgeEnd) const;
    // The corners (box grown by r + 0.5) that pass the box on the left and on
    // the right of the way; an output no corner fills keeps its contents.
    void GetSilhouetteCorners(const Vector3& from, const Vector3& to, float r, Vector3* left, Vector3* right) const;
    // Squared distance from p to edge i of the box grown by r; out: the
    // nearest point moved 0.1 m out of the box.
    float NearestEdgePoint(float r, const Vector3& p, int i, Vector3* out) const;

    Vector3 GetCentre() const { return Vector3(centreX_, 0.0f, centreZ_); }
    Vector3 GetForward() const { return Vector3(forwardX_, 0.0f, forwardZ_); }
    float GetHalfAcross() const { return halfAcross_; }
    float GetHalfAlong() const { return halfAlong_; }
    float GetRadius() const { return radius_; }

private:
    float forwardX_ = 0.0f, forwardZ_ = 1.0f;
    float centreX_ = 0.0f, centreZ_ = 0.0f;
    float halfAcross_ = 0.0f, halfAlong_ = 0.0f;
    float radius_ = 0.0f;
    uint32_t tag_ = 0;
    uint8_t flags_ = 0;
};
