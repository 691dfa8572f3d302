/*
 * Holds deleted entities in a fixed array until the frame's end. QueueEntityDelete takes an entity
 * out of the lookup tables at once, and FreeQueuedEntities runs the destructors later. A hook on
 * level discard drops entries whose memory goes with the level, so they are not deleted
 * afterwards.
 */
#include "Source/objects/EntityDeleteQueue.h"

#include "Source/objects/EntityEx.h"
#include "Source/objects/LiveEntityTable.h"
#include "Source/objects/ObjectIdTable.h"
#include "base/Log.h"
#include "base/MemHeap.h"

namespace {

constexpr uint32_t kCapacity = 256;
Entity* s_queue[kCapacity] = {};
uint32_t s_count = 0;

// A level's entities go with its heaps, queued ones too.
void DropIn(const void* begin, const void* end) {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < s_count; ++i)
        if (!LiesInSpan(s_queue[i], begin, end)) s_queue[kept++] = s_queue[i];
    s_count = kept;
}

struct InstallLevelDiscardHook {
    InstallLevelDiscardHook() { MemHeapAddLevelDiscardHook(&DropIn); }
} s_installLevelDiscardHook;

}  // namespace

bool QueueEntityDelete(Entity* entity) {
    if (entity == nullptr) return false;
    // Tested before the capacity, so an entity already queued still reports true when the queue is
    // full, and none is entered twice.
    for (uint32_t i = 0; i < s_count; ++i)
        if (s_queue[i] == entity) return true;   // freed at the frame's end already
    if (s_count >= kCapacity) {
        SK_LOG(LOG_WARNING, "entity delete queue full: entity kept");
        return false;
    }
    s_queue[s_count++] = entity;
    if (entity->IsKindOf(EntityEx::kTypeId)) {
        const auto* ex = static_cast<const EntityEx*>(entity);
        if (ex->GetObjectId() != 0) ObjectIdTable::Remove(ex->GetObjectId(), entity);
    }
    LiveEntityTable::Remove(entity);
    return true;
}

void FreeQueuedEntities() {
    // A destructor may queue more: take the queue as it stands first.
    while (s_count > 0) {
        // The entry is popped before the delete, so a destructor may queue into the freed slot.
        // With A and B queued, B goes first; if it queues C, C is freed before A.
        Entity* e = s_queue[--s_count];
        s_queue[s_count] = nullptr;
        delete e;
    }
}

uint32_t GetQueuedEntityCount() { return s_count; }
