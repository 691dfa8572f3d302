// Stand-in for the leaf and bird particles until they are built: requests are recorded, nothing is drawn.
#include "Source/effects/LeafParticles.h"

namespace {
LeafBirdRecord s_record;
}

void AddFallingLeaves(const Vector3& point, const Vector3&) {
    ++s_record.leafBursts;
    s_record.lastPoint = point;
}

void StartBirds(const Vector3& point, int32_t count) {
    s_record.birds += static_cast<uint32_t>(count > 0 ? count : 0);
    s_record.lastPoint = point;
}

const LeafBirdRecord& GetLeafBirdRecord() { return s_record; }
void ResetLeafBirdRecord() { s_record = LeafBirdRecord(); }
