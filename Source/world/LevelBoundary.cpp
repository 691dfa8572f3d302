/*
 * Turns level paths into convex polygons on the ground plane and tells whether a position lies
 * outside all of them. Read walks the chunk for path entries, AddPolygon fetches the nodes of the
 * path, and AddPoints turns them into edges with normals that IsOutside tests by sign. The paths
 * must be loaded before Read, because they are looked up by name hash at that moment. Polygons and
 * voice-over hashes are shared state that Clear empties, at level end or when the level's heaps
 * are discarded.
 */
#include "Source/world/LevelBoundary.h"

#include <cmath>
#include <vector>

#include "Source/gamesound/GameSoundServices.h"
#include "Source/world/RedPath.h"
#include "Source/world/WorldLevelServices.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

// In the application heap: the level's heaps may go before the level's end clears them.
std::vector<BoundaryPolygon>& Polygons() {
    static std::vector<BoundaryPolygon> list;
    return list;
}

uint32_t s_voiceOvers[2] = {0, 0};   // sound name hashes

// The boundary is the level's: when its heaps go, so do the polygons and voice-overs.
void ForgetOnDiscard(const void*, const void*) { LevelBoundary::Clear(); }

bool AddPoints(const std::vector<Vector3>& points) {
    const size_t n = points.size();
    if (n < 3) return false;
    static const bool hooked = MemHeapAddLevelDiscardHook(&ForgetOnDiscard);
    (void)hooked;
    // Selected before the polygon allocates, so both its edges and the growth of the list land in
    // the application heap; the caller's heap is selected again below.
    const int previous = MemHeapSelect(kHeapApplication);
    BoundaryPolygon polygon;
    polygon.edges.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // The first edge closes the ring, running from the last point to point 0.
        const Vector3& a = points[i == 0 ? n - 1 : i - 1];
        const Vector3& b = points[i];
        // The normal is the edge turned a quarter, not scaled to unit length. From (0, 0) to (0,
        // 10) it is (-10, 0): x = 5 gives -50, inside, and x = -1 gives 10, outside. It points
        // outward for points in the order SetBox uses; the reverse order turns it inward.
        polygon.edges.push_back({a.x, a.z, a.z - b.z, b.x - a.x});
    }
    Polygons().push_back(std::move(polygon));
    MemHeapSelect(previous);
    return true;
}

}  // namespace

bool PointInBoundaryPolygon(const BoundaryPolygon& polygon, float x, float z) {
    for (const BoundaryPolygon::Edge& e : polygon.edges)
        if ((x - e.x) * e.nx + (z - e.z) * e.nz > 0.0f) return false;
    return true;
}

bool LevelBoundary::Read(FileChunk& chunk) {
    ChunkCursor cursor(0, chunk);
    PropertyRecord record;
    while (cursor.HasMore()) {
        if (cursor.PeekTag() == ChunkTag("SCOP")) {
            cursor.SkipChild();
            continue;
        }
        if (cursor.ReadProperty(record) == nullptr) continue;
        // The block name counts only when its scope follows directly; a scope after another
        // property is skipped on the next turn of the loop.
        if (record.nameHash != kBoundaryBlock || cursor.PeekTag() != ChunkTag("SCOP")) continue;
        ChunkCursor block;
        if (!cursor.EnterScope(block)) continue;
        while (block.HasMore()) {
            if (block.PeekTag() == ChunkTag("SCOP")) {
                block.SkipChild();
                continue;
            }
            if (block.ReadProperty(record) == nullptr) continue;
            if (record.nameHash != kPathEntry || record.valueCount < 1) continue;
            // A path that fails is logged and passed over, so the remaining entries still add
            // their polygons.
            if (!AddPolygon(record.GetU32(0)))
                SK_LOG(LOG_WARNING, "level boundary: path 0x%08X is not read or has fewer than 3 nodes",
                       record.GetU32(0));
        }
    }
    SK_LOG(LOG_INFORM, "level boundary: %d polygons", GetPolygonCount());
    return true;
}

bool LevelBoundary::AddPolygon(uint32_t pathNameHash) {
    const RedPath* path = FindPath(pathNameHash);
    if (path == nullptr) return false;
    std::vector<Vector3> points;
    for (uint32_t i = 0; i < path->GetNodeCount(); ++i) points.push_back(path->GetNodePosition(i));
    return AddPoints(points);
}

bool LevelBoundary::IsOutside(const Vector3& p) {
    // Without this test a level with no polygons would count every position as outside.
    if (Polygons().empty()) return false;
    // The polygons form a union: being in one is enough, so overlapping ones can cover an area
    // that is not convex.
    for (const BoundaryPolygon& polygon : Polygons())
        if (PointInBoundaryPolygon(polygon, p.x, p.z)) return false;
    return true;
}

int LevelBoundary::GetPolygonCount() { return static_cast<int>(Polygons().size()); }

void LevelBoundary::SetBox(const Vector3& minimum, const Vector3& maximum) {
    // Corners run from minimum x, minimum z along z first, which makes the edge normals point
    // outward. Height plays no part in the test, so y is 0.
    AddPoints({Vector3(minimum.x, 0, minimum.z), Vector3(minimum.x, 0, maximum.z), Vector3(maximum.x, 0, maximum.z),
               Vector3(maximum.x, 0, minimum.z)});
}

void LevelBoundary::SetVoiceOver(int32_t team, const char* soundText) {
    // Teams 1 and 2 map to entries 0 and 1. A null text leaves the earlier sound in place.
    if ((team == 1 || team == 2) && soundText != nullptr) s_voiceOvers[team - 1] = HashName(soundText);
}

void LevelBoundary::PlayVoiceOver(int32_t team) {
    if (team == 1 || team == 2) PlaySoundByHash(s_voiceOvers[team - 1], nullptr);
}

bool LevelBoundary::HasVoiceOver(int32_t team) {
    return (team == 1 || team == 2) && s_voiceOvers[team - 1] != 0;
}

void LevelBoundary::Clear() {
    const int previous = MemHeapSelect(kHeapApplication);
    // Swapping with an empty vector gives up the storage too, where clear() would keep the
    // capacity.
    std::vector<BoundaryPolygon>().swap(Polygons());
    MemHeapSelect(previous);
    s_voiceOvers[0] = s_voiceOvers[1] = 0;
}

LevelBoundary& GetLevelBoundary() {
    static LevelBoundary boundary;
    return boundary;
}

// The polygons come with the level's "bnd_" chunk, read before the mission starts: they stay until the level ends.
void CreateLevelBoundary() {}
void DestroyLevelBoundary() { LevelBoundary::Clear(); }
