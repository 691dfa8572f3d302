// The "anim" reader: animations and their keys into the PAAnimation tables.
#include <cmath>

#include "Source/world/LevelAnimationReaders.h"
#include "Source/world/LevelAnimations.h"
#include "Source/world/PAAnimation.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

// A key takes 41 bytes in the chunk: 4 of time, 12 of value, 1 of interpolation and two tangents
// of 12 each, read in that order with no padding between them.
constexpr uint32_t kKeyBytes = 41;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One statement per component keeps the reads in x, y, z order; as arguments of a single call they
// could be evaluated in any order.
Vector3 ReadVector(FileChunk& c) {
    Vector3 v;
    v.x = c.ReadFloat();
    v.y = c.ReadFloat();
    v.z = c.ReadFloat();
    return v;
}

}  // namespace

// Keys go to the animation of the latest INFO, so the order of the children matters. A record that
// is merely skipped does not fail the read; only a key before any INFO or a malformed child
// returns false, and what was added before that stays in the tables.
bool ReadAnimationChunk(FileChunk& chunk) {
    ClearLevelAnimationsWithLevel();
    FileChunk child;
    bool malformed = false;
    PAAnimation* current = nullptr;
    bool started = false;
    bool warnedKeys = false, warnedTable = false;
    while (chunk.NextChild(child, malformed)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("INFO")) {
            started = true;
            // Cleared before the checks, so the keys behind a skipped INFO are dropped instead of
            // joining the animation before it.
            current = nullptr;
            char name[128];
            // The 6 bytes behind the name are the duration (4) and the two flag bytes.
            if (child.ReadString(name, sizeof name) == nullptr || child.Remaining() < 6) {
                SK_LOG(LOG_WARNING, "anim: animation at offset 0x%X has a name over 127 characters or a short record, "
                       "skipped", child.DataStart() - 8);
                continue;
            }
            const float duration = child.ReadFloat();
            const bool looping = child.ReadU8() != 0;
            const bool relative = child.ReadU8() != 0;
            const uint32_t id = HashName(name);
            // The first animation of a name wins, and the keys of the second are dropped with it.
            if (PAAnimation::Find(id) != nullptr) {
                SK_LOG(LOG_WARNING, "anim: animation \"%s\" read twice, the second skipped", name);
                continue;
            }
            current = PAAnimation::Add(id, duration, looping, relative);
            if (current == nullptr && !warnedTable) {
                SK_LOG(LOG_WARNING, "anim: more than %d animations, \"%s\" and later ones skipped",
                       PAAnimation::kMaxAnimations, name);
                warnedTable = true;
            }
        } else if (tag == ChunkTag("POSK") || tag == ChunkTag("ROTK")) {
            // Tests started, not current: after a skipped INFO current is null as well, but then
            // only its keys are passed over and reading goes on.
            if (!started) {
                SK_LOG(LOG_WARNING, "anim: key before any INFO, rest of the chunk skipped");
                return false;
            }
            if (current == nullptr) continue;
            if (child.Remaining() < kKeyBytes) {
                SK_LOG(LOG_WARNING, "anim: key of %u bytes is too short, skipped", child.Size());
                continue;
            }
            PAKey key;
            key.time = child.ReadFloat();
            key.value = ReadVector(child);
            const uint8_t interpolation = child.ReadU8();
            // Any byte other than 1 or 2 gives a step key.
            key.interpolation = interpolation == 1 ? PAKey::kLinear : (interpolation == 2 ? PAKey::kSpline : PAKey::kStep);
            key.tangentA = ReadVector(child);
            key.tangentB = ReadVector(child);
            if (!std::isfinite(key.time) || !Finite(key.value) || !Finite(key.tangentA) || !Finite(key.tangentB)) {
                SK_LOG(LOG_WARNING, "anim: key with a value that is not a finite number, skipped");
                continue;
            }
            // ROTK puts the key among the rotations, POSK among the positions. A full pool is
            // reported once and the loop goes on, so later animations are still added.
            if (!current->AddKey(tag == ChunkTag("ROTK"), key) && !warnedKeys) {
                SK_LOG(LOG_WARNING, "anim: the pool of %d keys is full, later keys ignored", PAAnimation::kMaxKeys);
                warnedKeys = true;
            }
        }
    }
    if (malformed) {
        SK_LOG(LOG_WARNING, "anim: chunk ends at a malformed child");
        return false;
    }
    return true;
}
