#include "Source/net/NetUpdateSlotMap.h"

#include "Source/net/IndexList.h"
#include "base/IdTable.h"

namespace {
// The id table keeps one key slot empty so that every probe ends.
constexpr int kMaxSlots = 127;
IndexList128<NetUpdateSlot> s_records;
IdTable<uint32_t, 128> s_byId;   // handle id -> record index + 1
}  // namespace

void ResetNetUpdateSlotMap() {
    s_records.Clear();
    s_byId.Clear();
}

const NetUpdateSlot* AddNetUpdateSlot(uint32_t handleId, int viewSlot, bool isNew) {
    // (Insert refuses a handle id already mapped.)
    if (handleId == 0 || viewSlot < 0 || viewSlot >= 63) return nullptr;
    if (s_records.Count() >= kMaxSlots) return nullptr;
    const int index = s_records.Take();
    if (index < 0 || !s_byId.Insert(handleId, static_cast<uint32_t>(index) + 1)) {
        s_records.Return(index);
        return nullptr;
    }
    NetUpdateSlot& r = s_records[index];
    r.handleId = handleId;
    r.viewSlot = viewSlot;
    r.isNew = isNew;
    return &r;
}

const NetUpdateSlot* FindNetUpdateSlot(uint32_t handleId) {
    const uint32_t v = s_byId.Find(handleId);
    return v == 0 ? nullptr : s_records.Get(static_cast<int>(v) - 1);
}

int NetUpdateSlotCount() { return s_records.Count(); }
