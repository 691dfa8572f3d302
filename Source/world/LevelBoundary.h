// LevelBoundary: the playable area of the level, convex polygons in the
// ground plane drawn from level paths (the "bnd_" chunk names them). A point
// inside none of them is out of bounds, and units there too long are killed
// (Character::UpdateOutOfBounds); a level without polygons has no outside.
// It also holds the out-of-bounds voice-overs of teams 1 and 2.
//
//   GetLevelBoundary().Read(chunk);            // "bnd_", after the paths it names
//   if (LevelBoundary::IsOutside(position)) ...
//   LevelBoundary::SetVoiceOver(1, "tst_vo_return");   // "SetOutOfBoundsVoiceOver"
//   DestroyLevelBoundary();                    // level end
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/d3d9/D3DXMath.h"

class FileChunk;

// A convex polygon: edges of a point (x, z) and an outward normal (nx, nz).
struct BoundaryPolygon {
    struct Edge {
        float x, z, nx, nz;
    };
    std::vector<Edge> edges;
};

// On or inside every edge; a polygon with no edges holds every point.
bool PointInBoundaryPolygon(const BoundaryPolygon& polygon, float x, float z);

class LevelBoundary {
public:
    static constexpr uint32_t kBoundaryBlock = 0x54EACCA7u;
    static constexpr uint32_t kPathEntry = 0x84874D36u;

    // A "bnd_" chunk: every path entry of its boundary blocks adds a polygon. Counts that do not fit
    // their record are skipped with a warning.
    bool Read(FileChunk& chunk);
    // The polygon of the path (at least 3 nodes); false when there is no such path or fewer nodes.
    static bool AddPolygon(uint32_t pathNameHash);
    static bool IsOutside(const Vector3& position);
    static int GetPolygonCount();
    // A polygon of the box's ground rectangle (tests).
    static void SetBox(const Vector3& minimum, const Vector3& maximum);
    // Teams 1 and 2 only; other teams do nothing.
    static void SetVoiceOver(int32_t team, const char* soundText);
    static void PlayVoiceOver(int32_t team);
    static bool HasVoiceOver(int32_t team);
    // No polygons, no voice-overs.
    static void Clear();
};
LevelBoundary& GetLevelBoundary();
