// Fuzz target: arbitrary bytes as the children of a level root; every "sanm"
// chunk is read as soldier animation parameters, whose records and transition
// overrides are then checked and walked.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationParams.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    if (!root.Open(stream, "fuzz")) return 0;
    FileChunk child;
    int budget = 64;
    while (--budget > 0 && root.NextChild(child))
        if (child.Tag() == ChunkTag("sanm")) ReadSoldierAnimationParams(child);
    int pairs = 0;
    for (int i = 0; i < kSoldierParts; ++i) {
        const SoldierAnimationParams* p = GetSoldierAnimationParams(i);
        if (p == nullptr) break;
        if (p->slot != i / 2 || p->aimMode > 3 || p->loopMode > 2) __builtin_trap();
        for (int k = 0; k < p->overrideCount; ++k)
            if (p->overrides[k].target >= kSoldierSlots) __builtin_trap();
        pairs += p->overrideCount;
        (void)TransitionBlendTime(p, GetSoldierAnimationParams(0));
    }
    (void)pairs;
    if (GetSoldierAnimationOverrideUse() > kSoldierAnimationOverridePool) __builtin_trap();
    FreeSoldierAnimationParams();
    DestroySoldierAnimationNameTable();
    return 0;
}
