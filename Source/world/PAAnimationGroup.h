// PAAnimationGroup: a keyframed level animation as the mission script plays
// it, by the NameHash of its name: a playing flag, a stop time (-1: none),
// flags, and its slots (from one pool of 255 shared by every group), each
// binding an animation to a named level object with that object's time and
// base matrix.
//
//   PAAnimationGroup* g = PAAnimationGroup::Find(HashName("door_open"));   // null: none
//   g->Pause(); g->SetTime(2.0f); g->SetStopTime(5.0f); g->Play();
//   PAAnimationGroup::RunAll(dt);   // the level-animation manager's step
//
// A listening host keeps a second copy of the playing flags and of the
// slots' objects and times for its client-side view (SelectWorld).
//
// At most 32 groups, emptied when the level-animation manager goes
// (DestroyPAManager). Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CollisionObject;

class PAAnimationGroup {
public:
    static constexpr int kMaxGroups = 32;
    static constexpr int kMaxSlots = 255;
    static constexpr uint8_t kHoldWhileTeamed = 1;
    static constexpr uint8_t kNoHierarchy = 2;

    struct Slot {
        uint32_t animation = 0;   // NameHash of the animation
        uint32_t object = 0;      // NameHash of the object's name
        CollisionObject* bound = nullptr;   // of the world in use
        float time = 0.0f;
        Matrix4 base = Matrix4::Identity();
        CollisionObject* otherBound = nullptr;   // of the other world
        float otherTime = 0.0f;
        // A network client's correction: the host's time for the slot, taken before the next interpolated step.
        bool hasPending = false;
        float pendingTime = 0.0f;
    };

    static PAAnimationGroup* Find(uint32_t nameHash);
    // A new group of that name with `slots` empty slots; null when the name exists, 32 do, or the pool is short.
    static PAAnimationGroup* Add(uint32_t nameHash, int slots);
    static void ClearAll();
    // The groups in table order.
    static int GetCount();
    static PAAnimationGroup* Get(int index);
    // A slot of the last group added (slots of one group lie together); false when the pool is full.
    bool AddSlot(uint32_t animationHash, uint32_t objectHash);
    // Every slot of every group naming the object.
    static void BindObject(uint32_t objectHash, CollisionObject* object, const Matrix4& matrix);
    static void UnbindObject(const CollisionObject* object);
    static void RebindObject(uint32_t objectHash, CollisionObject* object);
    // A host's two worlds: which copy of the playing flags and of the slots'
    // objects and times is in use (0 the host's, 1 its client-side view's).
    static void SelectWorld(int copy);
    static int GetSelectedWorld();
    // Runs every group in table order.
    static void RunAll(float dt);
    void Run(float dt);

    uint32_t GetNameHash() const { return name_; }
    void Play() { playing_ = true; }
    void Pause() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    // Every slot's playback time.
    void SetTime(float seconds);
    float GetSlotTime(int slot) const;
    void SetSlotTime(int slot, float seconds);
    // The host's time for a slot, applied by the next ApplyPendingCorrections (a later one replaces it).
    void SetPendingSlotTime(int slot, float seconds);
    // Every slot's pending host time, reached by a step of the difference (backwards too; a looping
    // animation's the shorter way round), its object placed there.
    static void ApplyPendingCorrections();
    int GetSlotCount() const { return count_; }
    const Slot* GetSlot(int slot) const;
    void SetStopTime(float seconds) { stopTime_ = seconds; }
    float GetStopTime() const { return stopTime_; }
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    // Each bound object's current matrix becomes its slot's base.
    void CaptureStartPoint();
    uint32_t GetCaptureCount() const { return captures_; }

private:
    uint32_t name_ = 0;
    bool playing_ = false;
    bool otherPlaying_ = false;
    float stopTime_ = -1.0f;
    uint8_t first_ = 0;
    uint8_t count_ = 0;
    uint8_t flags_ = 0;
    uint32_t captures_ = 0;
};
