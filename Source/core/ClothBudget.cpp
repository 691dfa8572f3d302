/*
 * Splits a heap's free bytes into two cloth memory sizes and turns cloth on or off by whether
 * there is enough.
 */
#include "Source/core/ClothBudget.h"

#include <algorithm>

#include "base/MemHeap.h"
#include "Source/objects/EntityCloth.h"

bool ComputeClothBudget(int64_t freeBytes, uint32_t* first, uint32_t* second) {
    const int64_t x = freeBytes - 0x20800;
    if (x <= 0x8000) return false;
    const int64_t a = std::min<int64_t>(0x20000, x);
    // With 0x60800 bytes free, x is 0x40000, a is 0x20000 and b is 0x20000 + 0x10000 = 0x30000.
    const int64_t b = std::min<int64_t>(0x40000, a + (x - a) / 2);
    if (first) *first = static_cast<uint32_t>(a);
    if (second) *second = static_cast<uint32_t>(b);
    return true;
}

void ApplyClothBudget() {
    uint32_t first = 0, second = 0;
    const int runtime = MemHeapFind("Runtime");
    if (runtime >= 0 && ComputeClothBudget(MemHeapFreeBytes(runtime), &first, &second)) {
        ConfigureClothMemory(first, second);
        SetClothEnabled(true);
    } else {
        SetClothEnabled(false);
    }
}
