#include "Source/gamesound/FoleyFXSoldier.h"

namespace {
constexpr uint32_t kImpactKey = 0x1e71b297u;
constexpr uint32_t kEntryKeys[FoleyFXSoldier::kEntries] = {
    0x2a9f6673u, 0xe79eb7c2u, 0x640f6efbu, 0xa4df1b00u, 0xb59a8702u, 0x54e8af1fu, HashName("jump"),
    HashName("land"), HashName("roll"), HashName("prone"), HashName("squat"), HashName("stand"), 0x70dc49d0u,
};
static_assert(kEntryKeys[FoleyFXSoldier::kJump] == 0xa73f5c0du && kEntryKeys[FoleyFXSoldier::kRoll] == 0x16ff3d1eu &&
              kEntryKeys[FoleyFXSoldier::kProne] == 0x6dd99a25u && kEntryKeys[FoleyFXSoldier::kStand] == 0x75493323u);
}  // namespace

bool FoleyFXSoldier::SetProperty(uint32_t keyHash, const char* soundName) {
    if (keyHash == kImpactKey) {
        impact.SetFromName(soundName);
        return true;
    }
    for (int i = 0; i < kEntries; ++i)
        if (kEntryKeys[i] == keyHash) {
            entries[i].SetFromName(soundName);
            return true;
        }
    return false;
}
