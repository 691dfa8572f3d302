// Stand-in for the fish until fish schools are built: a scatter request is recorded, and no fish is made.
#include "Source/effects/FishParticles.h"

namespace {
FishScatterRecord s_record;
}

void ScatterFish(const Vector3& centre, int32_t count, float radius) {
    ++s_record.calls;
    s_record.lastCentre = centre;
    s_record.lastCount = count;
    s_record.lastRadius = radius;
}

const FishScatterRecord& GetFishScatterRecord() { return s_record; }
void ResetFishScatterRecord() { s_record = FishScatterRecord(); }
