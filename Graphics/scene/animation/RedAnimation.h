// RedAnimation: an animation bank: what the level files say about one
// animated kind of object: its skeleton and joint sets (from "zaf_"), its
// animations (from "zaa_") and their events. Banks live in a table of 1,024
// by the NameHash of their "NAME" text, filled by LoadSkeletonBank and
// LoadAnimations (SceneChunkReaders.h) and emptied by ClearAnimationTable
// (SceneLevelServices.h) at unload; each part of a bank is filled once.
//
//   const RedAnimation* bank = FindRedAnimation(HashName("tst_trooper"));
//   const Animation* idle = RedAnimation::FindAnimation(bank, "idle");   // by HashNameCrc; null without animations
//   const Animation* walk = RedAnimation::FindClip(bank, "tst_walker", "walk");   // "walk", else "tst_walker_walk"
//   AnimSkeleton* skeleton = bank->GetSkeleton();                        // null when "zaf_" gave none
//
// Main thread only.
#pragma once

#include <cstdint>

class AnimSkeleton;
class AnimationSet;
class AnimationEventTable;
struct Animation;
struct AnimJointSet;
class SkeletonFile;

class RedAnimation {
public:
    explicit RedAnimation(uint32_t name) : name_(name) {}
    virtual ~RedAnimation();
    RedAnimation(const RedAnimation&) = delete;
    RedAnimation& operator=(const RedAnimation&) = delete;

    uint32_t GetName() const { return name_; }
    // The skeleton; null when the bank has none.
    AnimSkeleton* GetSkeleton() const;
    int GetJointSetCount() const;
    // Joint set i; null outside.
    const AnimJointSet* GetJointSet(int i) const;
    const AnimationSet* GetAnimationSet() const { return animations_; }
    // The events of the bank's animations; null when it has none.
    const AnimationEventTable* GetEvents() const { return events_; }

    // Null when the bank (or its animation set) is absent, else the set's
    // animation of HashNameCrc(name).
    static const Animation* FindAnimation(const RedAnimation* bank, const char* name);
    // A clip by its own name, else as the level builder stores it ("<bank>_<clip>"); null when neither.
    static const Animation* FindClip(const RedAnimation* bank, const char* bankName, const char* clip);

    // Each part is taken once (false, nothing taken, when the bank has it);
    // the bank owns what it takes.
    bool TakeSkeleton(SkeletonFile* skeleton);
    bool TakeAnimations(AnimationSet* animations);
    bool TakeEvents(AnimationEventTable* events);

private:
    uint32_t name_;
    SkeletonFile* skeleton_ = nullptr;
    AnimationSet* animations_ = nullptr;
    AnimationEventTable* events_ = nullptr;
};

// The bank of that name (NameHash of its "NAME" text), null when absent.
RedAnimation* FindRedAnimation(uint32_t name);
// Banks entered in the table.
int GetRedAnimationCount();
