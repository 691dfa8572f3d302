// The "anmh" reader: hierarchies of a root object and its children into the PAHierarchy tables.
#include "Source/world/LevelAnimationReaders.h"
#include "Source/world/LevelAnimations.h"
#include "Source/world/PAHierarchy.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

// Each INFO child is complete in itself: a count, the root's name, then the children's names. A
// bad record therefore costs at most its own hierarchy, and only a malformed child makes the
// result false.
bool ReadAnimationHierarchyChunk(FileChunk& chunk) {
    ClearLevelAnimationsWithLevel();
    FileChunk child;
    bool malformed = false;
    bool warnedTable = false, warnedChildren = false;
    char name[128];
    while (chunk.NextChild(child, malformed)) {
        if (child.Tag() != ChunkTag("INFO")) continue;
        if (child.Remaining() < 1) {
            SK_LOG(LOG_WARNING, "anmh: hierarchy at offset 0x%X has no count, skipped", child.DataStart() - 8);
            continue;
        }
        const int n = child.ReadU8();
        // The count includes the root, so 0 or 1 means there are no children and no hierarchy is
        // made, without a warning. A count of 3 is a root and two children.
        if (n <= 1) continue;
        if (child.ReadString(name, sizeof name) == nullptr) {
            SK_LOG(LOG_WARNING, "anmh: hierarchy at offset 0x%X has a root name over 127 characters or unterminated, "
                   "skipped", child.DataStart() - 8);
            continue;
        }
        // Added before its children are read: if a later name is broken, the hierarchy stays with
        // the children read so far.
        PAHierarchy* h = PAHierarchy::Add(HashName(name));
        if (h == nullptr) {
            if (!warnedTable)
                SK_LOG(LOG_WARNING, "anmh: more than %d hierarchies, the one of \"%s\" and later ones skipped",
                       PAHierarchy::kMaxHierarchies, name);
            warnedTable = true;
            continue;
        }
        // Starts at 1 because the root was already read as the first of the n names.
        for (int i = 1; i < n; ++i) {
            if (child.ReadString(name, sizeof name) == nullptr) {
                SK_LOG(LOG_WARNING, "anmh: hierarchy child %d has a name over 127 characters or runs past its record, "
                       "the rest of the hierarchy skipped", i);
                break;
            }
            if (!h->AddChild(HashName(name))) {
                // Only this hierarchy stops here. Later ones are still added and try the pool
                // again, but the warning is given once per chunk.
                if (!warnedChildren)
                    SK_LOG(LOG_WARNING, "anmh: the pool of %d hierarchy children is full, later children ignored",
                           PAHierarchy::kMaxChildren);
                warnedChildren = true;
                break;
            }
        }
    }
    if (malformed) {
        SK_LOG(LOG_WARNING, "anmh: chunk ends at a malformed child");
        return false;
    }
    return true;
}
