#include "Source/net/NetUpdateSlotMap.h"

#include <algorithm>
#include <iterator>

namespace {
constexpr int kMaxSlots = 127;
// Handle ids hashed multiplicatively (neighbouring ids land apart) into a
// table at most half full, probed upwards; id 0 marks an empty key.
constexpr int kKeyBits = 8;
constexpr int kKeys = 1 << kKeyBits;
static_assert(kKeys >= 2 * kMaxSlots);
NetUpdateSlot s_records[kMaxSlots];
int s_count = 0;
uint32_t s_keys[kKeys] = {};
uint8_t s_recordOf[kKeys];

int Home(uint32_t handleId) { return static_cast<int>((handleId * 0x9E3779B1u) >> (32 - kKeyBits)); }

// The key slot holding the id, or the empty one where it would go.
int Probe(uint32_t handleId) {
    int i = Home(handleId);
    while (s_keys[i] != handleId && s_keys[i] != 0) i = (i + 1) & (kKeys - 1);
    return i;
}
}  // namespace

void ResetNetUpdateSlotMap() {
    std::fill(std::begin(s_keys), std::end(s_keys), 0u);
    s_count = 0;
}

const NetUpdateSlot* AddNetUpdateSlot(uint32_t handleId, int viewSlot, bool isNew) {
    if (handleId == 0 || viewSlot < 0 || viewSlot >= 63) return nullptr;
    if (s_count >= kMaxSlots) return nullptr;
    const int k = Probe(handleId);
    if (s_keys[k] == handleId) return nullptr;
    s_keys[k] = handleId;
    s_recordOf[k] = static_cast<uint8_t>(s_count);
    NetUpdateSlot& r = s_records[s_count++];
    r.handleId = handleId;
    r.viewSlot = viewSlot;
    r.isNew = isNew;
    return &r;
}

const NetUpdateSlot* FindNetUpdateSlot(uint32_t handleId) {
    if (handleId == 0) return nullptr;
    const int k = Probe(handleId);
    return s_keys[k] == handleId ? &s_records[s_recordOf[k]] : nullptr;
}

int NetUpdateSlotCount() { return s_count; }
