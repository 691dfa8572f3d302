// Stand-in for the leaf and bird particles until they are built: requests, the bird types and the scripts' sounds
// are recorded, nothing is drawn or played.
#include "Source/effects/LeafParticles.h"

namespace {
// Shared by the leaf and bird requests, so lastPoint holds whichever kind came last.
LeafBirdRecord s_record;
CreatureType s_birdTypes[kMaxCreatureTypes];
int32_t s_birdTypeCount = 0;
float s_flockMinHeight = 0.0f;
SoundRef s_takeOff, s_loop, s_leaf;
}  // namespace

void SetBirdTakeOffSound(const char* name) { SetLevelSoundRef(s_takeOff, name); }
void SetBirdLoopSound(const char* name) { SetLevelSoundRef(s_loop, name); }
void SetLeafSpawnSound(const char* name) { SetLevelSoundRef(s_leaf, name); }
const SoundRef& GetBirdTakeOffSound() { return s_takeOff; }
const SoundRef& GetBirdLoopSound() { return s_loop; }
const SoundRef& GetLeafSpawnSound() { return s_leaf; }

// Only the number of calls and the point are kept; the push is dropped.
void AddFallingLeaves(const Vector3& point, const Vector3&) {
    ++s_record.leafBursts;
    s_record.lastPoint = point;
}

void StartBirds(const Vector3& point, int32_t count) {
    // A negative count adds nothing. Cast directly, -1 would become 4294967295 in the unsigned
    // total.
    s_record.birds += static_cast<uint32_t>(count > 0 ? count : 0);
    s_record.lastPoint = point;
}

const LeafBirdRecord& GetLeafBirdRecord() { return s_record; }
void SetNumBirdTypes(int32_t count) {
    // Lowering the count hides the upper entries without clearing them, so raising it again brings
    // their old values back.
    s_birdTypeCount = count < 0 ? 0 : (count > kMaxCreatureTypes ? kMaxCreatureTypes : count);
}
int32_t GetNumBirdTypes() { return s_birdTypeCount; }

void SetBirdType(int32_t index, uint32_t texture, float value) {
    if (index >= 0 && index < s_birdTypeCount) s_birdTypes[index] = {texture, value};
}
const CreatureType* GetBirdType(int32_t index) {
    // The pointer leads into the static array, so a later SetBirdType or reset shows through it.
    return index >= 0 && index < s_birdTypeCount ? &s_birdTypes[index] : nullptr;
}

void SetBirdFlockMinHeight(float height) { s_flockMinHeight = height; }
float GetBirdFlockMinHeight() { return s_flockMinHeight; }

// Clears the record, the bird types, their count and the flock height; the three sounds keep their
// values.
void ResetLeafBirdRecord() {
    s_record = LeafBirdRecord();
    for (CreatureType& t : s_birdTypes) t = CreatureType();
    s_birdTypeCount = 0;
    s_flockMinHeight = 0.0f;
}
