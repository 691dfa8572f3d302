// Sound trigger groups and sets: the sounds a "soundtrigger" region plays,
// read from the level's "tsr_" chunk. A group holds up to eight sound name
// hashes (slots 1 to 4 come from the data) and a threshold; a set orders the
// groups it names, highest threshold first. A region's sound for a value is
// slot `index` of the first enabled group of its set whose threshold is at
// most the value.
//
//   ReadTriggerSoundChunk(chunk);                            // level load, before the regions
//   const TriggerSoundSet* set = FindTriggerSoundSet(HashName("cp2_alarm"));
//   uint32_t sound = TriggerSoundGroup::SelectSound(set, 0.4f, 1);   // 0: none
//   EnableTriggerSoundGroup(HashName("cp2_calm"), false);   // "ScriptCB_TriggerSoundRegionEnable"
//   ClearTriggerSoundGroups();                               // sound unload (ClearTriggerSounds)
//
// Groups and sets come from the pools "TriggerSoundRegion::Group" and
// "TriggerSoundRegion::Properties" (32 each unless a mission sized them; a
// full pool refuses with one warning). Main thread only.
#pragma once

#include <cstdint>

#include "Source/world/WorldChunkReaders.h"
#include "base/KtlList.h"

struct TriggerSoundSet;

class TriggerSoundGroup {
public:
    static constexpr int kSlots = 8;
    static constexpr uint32_t kGroupRecord = 0x5FB91E8Cu;
    static constexpr uint32_t kSetRecord = 0x031AFE7Du;

    explicit TriggerSoundGroup(uint32_t id) : id_(id) {}

    uint32_t GetId() const { return id_; }
    void SetId(uint32_t id) { id_ = id; }
    float GetThreshold() const { return threshold_; }
    void SetThreshold(float threshold) { threshold_ = threshold; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    // The sound name hash of a slot (0: empty or outside 0 .. 7).
    uint32_t GetSound(int slot) const { return slot >= 0 && slot < kSlots ? sounds_[slot] : 0u; }
    void SetSound(int slot, uint32_t nameHash) {
        if (slot >= 0 && slot < kSlots) sounds_[slot] = nameHash;
    }

    // Slot `index` of the first enabled group of the set, in its order, whose threshold is at most `value`;
    // 0 when none (or no set).
    static uint32_t SelectSound(const TriggerSoundSet* set, float value, int index);

    KtlList<TriggerSoundGroup>::Node& GetLink() { return link_; }

private:
    uint32_t id_;
    uint32_t sounds_[kSlots] = {};
    float threshold_ = 0.0f;
    bool enabled_ = true;
    KtlList<TriggerSoundGroup>::Node link_{this};
};

// A named, ordered list of groups (highest threshold first; equal thresholds in reading order).
struct TriggerSoundSet {
    static constexpr int kMaxGroups = 32;

    explicit TriggerSoundSet(uint32_t setId) : id(setId) {}
    // Before the first group with a lower threshold; false when the set is full or the group is there already.
    bool Insert(TriggerSoundGroup* group);

    uint32_t id;
    TriggerSoundGroup* groups[kMaxGroups] = {};
    int count = 0;
    KtlList<TriggerSoundSet>::Node link{this};
};

// ReadTriggerSoundChunk (WorldChunkReaders.h) reads a "tsr_" chunk: DATA
// children of {u32 hash, u8 count}; a group or set header's count is the
// number of records that follow for it, each {u32 hash, u8 value count,
// values}. A set naming a group not read yet leaves it out. False when the
// chunk ends inside an item or a record does not fit.

TriggerSoundGroup* FindTriggerSoundGroup(uint32_t id);
TriggerSoundSet* FindTriggerSoundSet(uint32_t id);
// The enabled flag of every group of that id; false when there is none.
bool EnableTriggerSoundGroup(uint32_t id, bool on);
int GetTriggerSoundGroupCount();
// The pools "TriggerSoundRegion::Group" and "TriggerSoundRegion::Properties".
class MemoryPool;
MemoryPool& GetTriggerSoundGroupPool();
MemoryPool& GetTriggerSoundSetPool();
// An element of one of the three pools: 32 unless a mission sized it; null, with one warning until the next
// clear, when it is full.
void* TakeTriggerSoundElement(MemoryPool& pool, bool& warned);
int GetTriggerSoundSetCount();
// Frees every set and group.
void ClearTriggerSoundGroups();
