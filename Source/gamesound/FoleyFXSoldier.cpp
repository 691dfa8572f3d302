/*
 * Matches a hashed property key to one of a soldier's foley sounds. Both setters search the same
 * key table, whose position is the entry index, so its order must agree with the Entry enum. The
 * record setter passes unmatched keys to the impact base class, while the name setter handles the
 * impact key itself and reports failure for the rest.
 */
#include "Source/gamesound/FoleyFXSoldier.h"

#include "base/NameHash.h"

namespace {
constexpr uint32_t kImpactKey = HashName("impact");
constexpr uint32_t kEntryKeys[FoleyFXSoldier::kEntries] = {
    0x2a9f6673u, 0xe79eb7c2u, 0x640f6efbu, 0xa4df1b00u, 0xb59a8702u, 0x54e8af1fu, HashName("jump"),
    HashName("land"), HashName("roll"), HashName("prone"), HashName("squat"), HashName("stand"), 0x70dc49d0u,
};
// Reordering the table so that one of these four roles moves fails the build.
static_assert(kEntryKeys[FoleyFXSoldier::kJump] == HashName("jump") &&
              kEntryKeys[FoleyFXSoldier::kRoll] == HashName("roll") &&
              kEntryKeys[FoleyFXSoldier::kProne] == HashName("prone") &&
              kEntryKeys[FoleyFXSoldier::kStand] == HashName("stand"));
}  // namespace

bool FoleyFXSoldier::SetProperty(uint32_t key, uint32_t value) {
    for (int i = 0; i < kEntries; ++i)
        if (kEntryKeys[i] == key) {
            entries[i].Resolve(value);
            return true;
        }
    return FoleyFXImpact::SetProperty(key, value);
}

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
