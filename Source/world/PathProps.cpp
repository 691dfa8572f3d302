/*
 * Reads blocks of prop settings and stands objects along the path each block belongs to. The scope
 * reader pairs a path record with the chunk right after it, and the placer reads that whole chunk
 * before it looks up the path and walks its nodes. Classes are found and objects made through the
 * installed hooks; without them the records are still read but nothing is placed.
 */
#include "Source/world/PathProps.h"

#include <cmath>

#include "Source/world/PropRecordsLocal.h"
#include "Source/world/RedPath.h"
#include "Source/world/WorldLevelServices.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kKeyPath = 0x84874D36u;
constexpr uint32_t kKeyFlip = 0xBAD71C66u;
constexpr uint32_t kKeySpacing = 0x2EB31462u;
constexpr uint32_t kKeyClass = 0x6850ACC6u;
constexpr int kMaxClasses = 10;

PathPropHooks s_hooks;

}  // namespace

void SetPathPropHooks(const PathPropHooks& hooks) { s_hooks = hooks; }

void ReadPathPropScope(FileChunk& scope) {
    FileChunk child;
    while (scope.NextChild(child)) {
        // Any tag is taken for a record here.
        PropRecord r;
        if (!ReadPropRecordHeadOfAnyTag(child, r)) continue;
        if (r.keyword != kKeyPath || r.count < 1 || !PropValuesFit(child, r)) continue;
        const uint32_t path = ReadPropName(child);
        // The block is the record's next sibling and is consumed here, so the loop does not take
        // it for a record of its own.
        FileChunk block;
        if (!scope.NextChild(block)) break;
        PlacePropsAlongPath(path, block);
    }
}

void PlacePropsAlongPath(uint32_t pathName, FileChunk& scope) {
    float spacing = 18.0f, side = 1.0f;
    void* classes[kMaxClasses] = {};
    int classCount = 0;
    FileChunk child;
    while (scope.NextChild(child)) {
        PropRecord r;
        if (!ReadPropRecordHeadOfAnyTag(child, r) || !PropValuesFit(child, r)) continue;
        float f = 0.0f;
        if (r.keyword == kKeyFlip) {
            side = -1.0f;
        } else if (r.keyword == kKeySpacing && r.count >= 1 && ReadPropFloat(child, f)) {
            // Taken unchecked; the test after the loop turns away zero, negative and NaN values.
            spacing = f;
        } else if (r.keyword == kKeyClass && r.count >= 1) {
            const uint32_t name = ReadPropName(child);
            void* cls = s_hooks.findClass != nullptr ? s_hooks.findClass(name) : nullptr;
            // An unknown class takes up none of the ten places.
            if (cls == nullptr) continue;
            if (classCount >= kMaxClasses) {
                SK_LOG(LOG_WARNING, "props: a path holds at most %d classes; one more is left out", kMaxClasses);
                continue;
            }
            classes[classCount++] = cls;
        }
    }
    // A spacing not above 0 would never finish the walk.
    if (!(spacing > 0.0f)) return;
    const RedPath* path = FindPath(pathName);
    if (path == nullptr || path->GetNodeCount() == 0) return;
    Vector3 p = path->GetNodePosition(0);
    for (uint32_t i = 1; i < path->GetNodeCount(); ++i) {
        const Vector3 t = path->GetNodePosition(i);
        // The walk point carries over from node to node. With spacing 18 and nodes at x 0 and 40,
        // objects stand at 9 and 27 and the point stops at 36; the next steps head from there
        // straight to the following node, cutting the corner.
        for (Vector3 to = t - p; Dot(to, to) > spacing * spacing; to = t - p) {
            const Vector3 d = to / std::sqrt(Dot(to, to));
            if (classCount > 0 && s_hooks.create != nullptr) {
                // The step direction turned a quarter in the ground plane: a step along +x faces
                // +z, or -z when flipped.
                const Vector3 forward(-d.z * side, 0.0f, d.x * side);
                Matrix4 frame;
                MakeFrameFromForward(&frame, forward, Vector3(0, 1, 0), p + d * (spacing * 0.5f));
                s_hooks.create(classes[RandomNext() % static_cast<uint32_t>(classCount)], frame);
            }
            p = p + d * spacing;
        }
    }
}
