#include "Source/objects/LiveEntityTable.h"

#include "base/LiveAddressSet.h"
#include "base/MemHeap.h"

namespace {

// Constant-initialized with a trivial destructor: entities may come and go
// during static construction and destruction.
LiveAddressSet s_table;

LiveAddressSet& Table() { return s_table; }

// Entities of a level go with its heaps: their destructors never run.
struct InstallLevelDiscardHook {
    InstallLevelDiscardHook() {
        MemHeapAddLevelDiscardHook([](const void* begin, const void* end) { LiveEntityTable::DropIn(begin, end); });
    }
} s_installLevelDiscardHook;

}  // namespace

uint32_t LiveEntityTable::DropIn(const void* begin, const void* end) { return Table().DropIn(begin, end); }

void LiveEntityTable::Add(const Entity* entity) { Table().Add(entity, "entity"); }

void LiveEntityTable::Remove(const Entity* entity) { Table().Remove(entity); }

bool LiveEntityTable::Contains(const void* address) { return Table().Contains(address); }

uint32_t LiveEntityTable::Count() { return Table().Count(); }

bool IsLiveEntity(const void* address) { return LiveEntityTable::Contains(address); }

Entity* FindLiveEntity(const void* address) {
    // The pointer is only converted once the table says an Entity lives there.
    return LiveEntityTable::Contains(address) ? static_cast<Entity*>(const_cast<void*>(address)) : nullptr;
}
