// Handle ids and the table of live ids.
#include "base/KtlHandled.h"

#include <vector>

#include "base/MemHeap.h"
#include "base/PlatformAllocator.h"

namespace {

struct HandleRegistry {
    int32_t nextId = 1;
    uint32_t releases = 0;
    // Platform memory: objects are made while a per-load heap is current, and
    // the registry outlives those heaps.
    std::vector<int32_t, PlatformAllocator<int32_t>> slotIds;   // id of the live object in each slot, 0 when free
    std::vector<uint32_t, PlatformAllocator<uint32_t>> freeSlots;
    std::vector<const void*, PlatformAllocator<const void*>> slotOwners;   // the object in each live slot
    std::vector<uint8_t, PlatformAllocator<uint8_t>> slotOfLevel;          // 1: made while a per-load heap was current
};

// Never destroyed: objects with static storage may outlive every other static.
HandleRegistry& Registry() {
    static HandleRegistry* registry = PlatformNew<HandleRegistry>();
    return *registry;
}

// Objects of a level go with its heaps, unless they were made elsewhere.
struct InstallLevelDiscardHook {
    InstallLevelDiscardHook() {
        MemHeapAddLevelDiscardHook([](const void* begin, const void* end) { KtlHandled::DropObjectsIn(begin, end); });
    }
} s_installLevelDiscardHook;

}  // namespace

KtlHandled::KtlHandled() { Register(); }

KtlHandled::KtlHandled(const KtlHandled&) { Register(); }

void KtlHandled::Register() {
    HandleRegistry& r = Registry();
    handleId_ = r.nextId;
    r.nextId = r.nextId == -1 ? 1 : static_cast<int32_t>(static_cast<uint32_t>(r.nextId) + 1u);
    if (!r.freeSlots.empty()) {
        handleSlot_ = r.freeSlots.back();
        r.freeSlots.pop_back();
    } else {
        handleSlot_ = static_cast<uint32_t>(r.slotIds.size());
        r.slotIds.push_back(0);
        r.slotOwners.push_back(nullptr);
        r.slotOfLevel.push_back(0);
    }
    r.slotIds[handleSlot_] = handleId_;
    r.slotOwners[handleSlot_] = this;
    r.slotOfLevel[handleSlot_] = MemHeapIsLevelHeap(MemHeapGetCurrent()) ? 1 : 0;
}

uint32_t KtlHandled::DropObjectsIn(const void* begin, const void* end) {
    HandleRegistry& r = Registry();
    uint32_t dropped = 0;
    for (uint32_t slot = 0; slot < r.slotIds.size(); ++slot) {
        if (r.slotIds[slot] == 0 || (r.slotOfLevel[slot] == 0 && !LiesInSpan(r.slotOwners[slot], begin, end))) continue;
        r.slotIds[slot] = 0;
        r.slotOwners[slot] = nullptr;
        r.freeSlots.push_back(slot);
        ++dropped;
    }
    if (dropped != 0) ++r.releases;
    return dropped;
}

KtlHandled::~KtlHandled() {
    HandleRegistry& r = Registry();
    // A slot dropped with its heap may belong to another object by now.
    if (handleSlot_ < r.slotIds.size() && r.slotIds[handleSlot_] == handleId_ && r.slotOwners[handleSlot_] == this) {
        r.slotIds[handleSlot_] = 0;
        r.slotOwners[handleSlot_] = nullptr;
        r.freeSlots.push_back(handleSlot_);
        ++r.releases;
    }
    handleId_ = 0;
}

int32_t KtlHandled::SetNextId(int32_t id) {
    HandleRegistry& r = Registry();
    const int32_t previous = r.nextId;
    r.nextId = id != 0 ? id : 1;
    return previous;
}

int32_t KtlHandled::GetNextId() { return Registry().nextId; }

bool KtlHandled::IsLive(uint32_t slot, int32_t id, const KtlHandled* object) {
    const HandleRegistry& r = Registry();
    return id != 0 && slot < r.slotIds.size() && r.slotIds[slot] == id && r.slotOwners[slot] == object;
}

uint32_t KtlHandled::GetReleaseCount() { return Registry().releases; }

uint32_t KtlHandled::LiveCount() {
    const HandleRegistry& r = Registry();
    return static_cast<uint32_t>(r.slotIds.size() - r.freeSlots.size());
}
