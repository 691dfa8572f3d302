// PAAnimationGroup: a keyframed level animation as the mission script plays
// it, by the NameHash of its name: a playing flag, the time of each of its
// object slots, a stop time (-1: none) and the start points of the objects
// it drives.
//
//   PAAnimationGroup* g = PAAnimationGroup::Find(HashName("door_open"));   // null: none
//   g->Pause(); g->SetTime(2.0f); g->SetStopTime(5.0f); g->Play();
//
// At most 32 groups, emptied when the level-animation manager goes
// (DestroyPAManager). Main thread only.
#pragma once

#include <cstdint>

class PAAnimationGroup {
public:
    static constexpr int kMaxGroups = 32;
    static constexpr int kMaxSlots = 8;

    static PAAnimationGroup* Find(uint32_t nameHash);
    // A new group of that name with `slots` object slots (at most 8); null when the name exists or 32 do.
    static PAAnimationGroup* Add(uint32_t nameHash, int slots);
    static void ClearAll();

    uint32_t GetNameHash() const { return name_; }
    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    // Every slot's playback time.
    void SetTime(float seconds);
    float GetSlotTime(int slot) const { return slot >= 0 && slot < slots_ ? times_[slot] : 0.0f; }
    int GetSlotCount() const { return slots_; }
    void SetStopTime(float seconds) { stopTime_ = seconds; }
    float GetStopTime() const { return stopTime_; }
    // Each driven object's current matrix becomes its start matrix.
    void CaptureStartPoint();
    uint32_t GetCaptureCount() const { return captures_; }

private:
    uint32_t name_ = 0;
    bool playing_ = false;
    float stopTime_ = -1.0f;
    int slots_ = 0;
    float times_[kMaxSlots] = {};
    uint32_t captures_ = 0;
};
