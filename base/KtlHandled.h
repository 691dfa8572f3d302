// Handle ids: a 32-bit id that scripts, events, the network code and other
// objects use to refer to an object (see KtlHandleRef for the weak reference).
//
//   class GameObject : public Entity, public KtlHandled { ... };
//   int32_t id = object->GetHandleId();     // never 0 while the object lives
//
// Ids come from a global counter that starts at 1 and skips 0 (from -1 it
// goes to 1); a destroyed object's id is 0. SetNextId moves the counter (the
// network code keeps host and client ids in step with it).
//
// Every live object also holds a slot in a global table of live ids, so a
// weak reference can check that its object still lives without reading the
// object's memory (which may have been freed). Main thread only.
#pragma once

#include <cstdint>

class KtlHandled {
public:
    KtlHandled();
    KtlHandled(const KtlHandled&);                           // a copy is a new object: new id
    KtlHandled& operator=(const KtlHandled&) { return *this; }   // keeps its own id
    virtual ~KtlHandled();

    int32_t GetHandleId() const { return handleId_; }
    uint32_t GetHandleSlot() const { return handleSlot_; }

    // Sets the counter (0 is taken as 1); yields its previous value.
    static int32_t SetNextId(int32_t id);
    static int32_t GetNextId();
    // True while `object`, which took `id` in `slot`, has not been destroyed
    // (the object's memory is not read). Ids restart with every level, so the
    // slot's owner is compared as well.
    static bool IsLive(uint32_t slot, int32_t id, const KtlHandled* object);
    // Number of live handled objects.
    static uint32_t LiveCount();
    // Grows whenever a live object's handle goes (destroyed or dropped): while it keeps its value, every
    // reference that was live still is.
    static uint32_t GetReleaseCount();
    // Forgets the level's objects (made while a per-load heap was current, or
    // lying in [begin, end)): they went with the discarded heaps without being
    // destroyed. Yields how many. Installed as a level-discard hook of the
    // heaps (MemHeap.h).
    static uint32_t DropObjectsIn(const void* begin, const void* end);

private:
    void Register();

    int32_t handleId_ = 0;
    uint32_t handleSlot_ = 0;
};
