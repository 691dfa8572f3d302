// Stand-in for the fish until fish schools are built: a scatter request and the fish types are recorded, and no fish
// is made.
#include "Source/effects/FishParticles.h"

namespace {
FishScatterRecord s_record;
CreatureType s_fishTypes[kMaxCreatureTypes];
int32_t s_fishTypeCount = 0;
}  // namespace

void ScatterFish(const Vector3& centre, int32_t count, float radius) {
    ++s_record.calls;
    s_record.lastCentre = centre;
    s_record.lastCount = count;
    s_record.lastRadius = radius;
}

const FishScatterRecord& GetFishScatterRecord() { return s_record; }
void SetNumFishTypes(int32_t count) {
    s_fishTypeCount = count < 0 ? 0 : (count > kMaxCreatureTypes ? kMaxCreatureTypes : count);
}
int32_t GetNumFishTypes() { return s_fishTypeCount; }

void SetFishType(int32_t index, uint32_t texture, float value) {
    if (index >= 0 && index < s_fishTypeCount) s_fishTypes[index] = {texture, value};
}
const CreatureType* GetFishType(int32_t index) {
    return index >= 0 && index < s_fishTypeCount ? &s_fishTypes[index] : nullptr;
}

void ResetFishScatterRecord() {
    s_record = FishScatterRecord();
    for (CreatureType& t : s_fishTypes) t = CreatureType();
    s_fishTypeCount = 0;
}
