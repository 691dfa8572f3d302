// The "anmg" reader: animation groups and their slots into the PAAnimationGroup tables.
#include "Source/world/LevelAnimationReaders.h"
#include "Source/world/LevelAnimations.h"
#include "Source/world/PAAnimationGroup.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/NameHash.h"

// Each ANIM or NOHI child applies to the group of the latest INFO. Skipped groups and slots still
// let the read return true; an ANIM before any INFO or a malformed child ends it with false, and
// groups read until then remain.
bool ReadAnimationGroupChunk(FileChunk& chunk) {
    ClearLevelAnimationsWithLevel();
    FileChunk child;
    bool malformed = false;
    PAAnimationGroup* current = nullptr;
    bool started = false, warnedSlots = false, warnedTable = false;
    char name[128], object[128];
    while (chunk.NextChild(child, malformed)) {
        const uint32_t tag = child.Tag();
        if (tag == ChunkTag("INFO")) {
            started = true;
            // Null until the new group is really added, so the slots of a skipped group cannot end
            // up in the previous one.
            current = nullptr;
            // Two single-byte flags follow the name: whether to play at once, and whether to hold
            // while teamed.
            if (child.ReadString(name, sizeof name) == nullptr || child.Remaining() < 2) {
                SK_LOG(LOG_WARNING, "anmg: group at offset 0x%X has a name over 127 characters or a short record, "
                       "skipped", child.DataStart() - 8);
                continue;
            }
            const bool play = child.ReadU8() != 0;
            const uint8_t flags = child.ReadU8() != 0 ? PAAnimationGroup::kHoldWhileTeamed : 0;
            // The first group of a name is kept; the slots of a repeated one are passed over.
            if (PAAnimationGroup::Find(HashName(name)) != nullptr) {
                SK_LOG(LOG_WARNING, "anmg: group \"%s\" read twice, the second skipped", name);
                continue;
            }
            current = PAAnimationGroup::Add(HashName(name), 0);
            if (current == nullptr) {
                if (!warnedTable)
                    SK_LOG(LOG_WARNING, "anmg: more than %d groups, \"%s\" and later ones skipped",
                           PAAnimationGroup::kMaxGroups, name);
                warnedTable = true;
                continue;
            }
            current->SetFlags(flags);
            // Play runs before any of the group's ANIM children are read, so its slots are added
            // to a group already told to play.
            if (play) current->Play();
        } else if (tag == ChunkTag("ANIM")) {
            if (!started) {
                SK_LOG(LOG_WARNING, "anmg: ANIM before any INFO, rest of the chunk skipped");
                return false;
            }
            if (current == nullptr) continue;
            if (child.ReadString(name, sizeof name) == nullptr || child.ReadString(object, sizeof object) == nullptr) {
                SK_LOG(LOG_WARNING, "anmg: slot with a name over 127 characters or unterminated, skipped");
                continue;
            }
            // A slot pairs the hash of an animation name with that of an object name. Neither is
            // looked up here, so a name that matches nothing raises no warning at this point.
            if (!current->AddSlot(HashName(name), HashName(object)) && !warnedSlots) {
                SK_LOG(LOG_WARNING, "anmg: the pool of %d slots is full, later slots ignored", PAAnimationGroup::kMaxSlots);
                warnedSlots = true;
            }
        } else if (tag == ChunkTag("NOHI")) {
            // Added to the flags, so the hold flag from INFO survives. Without a current group
            // NOHI is ignored silently, where an ANIM before any INFO would end the read.
            if (current != nullptr) current->SetFlags(current->GetFlags() | PAAnimationGroup::kNoHierarchy);
        }
    }
    if (malformed) {
        SK_LOG(LOG_WARNING, "anmg: chunk ends at a malformed child");
        return false;
    }
    return true;
}
