// Soldier animation banks for tests, read through the level readers: a small
// soldier skeleton with the bones the animation tables, masks and reference
// points name, clips of weapon banks ("human_rifle_stand_runforward"), and the
// tables built from them as a mission start does.
//
//   ASSERT_TRUE(LoadSoldierSkeleton("human"));
//   ASSERT_TRUE(LoadSoldierClips("human_rifle", {SoldierClip("human_rifle_stand_runforward", 31, 4.0f)}));
//   BuildSoldierAnimationTables();
//   ...
//   UnloadSoldierAnimations();   // the manager and the banks go
#pragma once

#include <cmath>
#include <vector>

#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "support/AnimationBankFixture.h"

namespace soldier_test {

inline constexpr uint32_t kPelvis = 0x16E27226u;
inline constexpr uint32_t kHips = 0xE6E47876u;
inline constexpr uint32_t kThighLeft = 0xC496176Du;
inline constexpr uint32_t kSpine = 0x5DE52389u;
inline constexpr uint32_t kChest = 0x8C1C9BBAu;
inline constexpr uint32_t kBack = 0xE5B51072u;
inline constexpr uint32_t kHead = 0x8AFDF5E4u;
inline constexpr uint32_t kHand = 0xD2AFB28Au;

inline std::vector<AnimationChunkWriter::Joint> SoldierSkeletonJoints() {
    using J = AnimationChunkWriter::Joint;
    const uint32_t root = HashNameCrc("tst_root"), dummy = HashNameCrc("DummyRoot");
    return {J{root, 0, {}, {}},
            J{dummy, root, {}, {}},
            J{kPelvis, dummy, {}, {0, 1.0f, 0}},
            J{kHips, kPelvis, {}, {0, -0.1f, 0}},
            J{kThighLeft, kHips, {}, {0.1f, -0.1f, 0}},
            J{kSpine, kPelvis, {}, {0, 0.15f, 0}},
            J{kChest, kSpine, {}, {0, 0.15f, 0}},
            J{kBack, kChest, {}, {0, 0.15f, 0}},
            J{kHead, kBack, {}, {0, 0.2f, 0}},
            J{kHand, kBack, {}, {-0.3f, -0.3f, 0.2f}}};
}

inline bool LoadSoldierSkeleton(const char* name) { return LoadTestSkeletonBank(name, SoldierSkeletonJoints()); }

// A clip of `frames` frames whose root moves `speed` metres a second forward
// (negative: backward) and whose head nods by `nod` radians over its length.
inline AnimationChunkWriter::Animation SoldierClip(const char* name, uint16_t frames, float speed = 0.0f,
                                                   float nod = 0.0f) {
    AnimationChunkWriter::Animation a;
    a.name = HashNameCrc(name);
    a.frameCount = frames;
    AnimationChunkWriter::Channel rootChannel;
    rootChannel.joint = HashNameCrc("DummyRoot");
    for (int f = 0; f < frames; ++f) {
        rootChannel.rotations.push_back(Quaternion());
        rootChannel.positions.push_back(Vector3(0, 0, speed * f / 30.0f));
    }
    a.channels.push_back(rootChannel);
    AnimationChunkWriter::Channel head;
    head.joint = kHead;
    for (int f = 0; f < frames; ++f) {
        const float angle = frames > 1 ? nod * f / (frames - 1) : 0.0f;
        head.rotations.push_back(Quaternion(std::sin(angle / 2), 0, 0, std::cos(angle / 2)));
    }
    // Every joint at its bind position.
    for (const AnimationChunkWriter::Joint& j : SoldierSkeletonJoints()) {
        if (j.name == kHead) {
            head.position = j.position;
            continue;
        }
        if (j.parent == 0 || j.name == rootChannel.joint) continue;
        AnimationChunkWriter::Channel c;
        c.joint = j.name;
        c.rotations.assign(frames, Quaternion());
        c.position = j.position;
        a.channels.push_back(c);
    }
    a.channels.push_back(head);
    return a;
}

inline bool LoadSoldierClips(const char* bank, const std::vector<AnimationChunkWriter::Animation>& clips) {
    return LoadTestAnimationBank(bank, clips);
}

// The skeleton "human" with the rifle bank's clips, and the tables built.
inline bool BuildSoldierTables(const std::vector<AnimationChunkWriter::Animation>& rifleClips) {
    if (FindRedAnimation(HashName("human")) == nullptr && !LoadSoldierSkeleton("human")) return false;
    if (!rifleClips.empty() && !LoadSoldierClips("human_rifle", rifleClips)) return false;
    BuildSoldierAnimationTables();
    return SoldierAnimationTablesBuilt();
}

// The HashNameCrc name of a resolved animation's clip, 0 for none.
inline uint32_t ClipName(const SoldierAnimation* a) {
    return a != nullptr && a->animation != nullptr ? a->animation->name : 0;
}

inline void UnloadSoldierAnimations() {
    DestroySoldierAnimationManager();
    ClearAnimationTable();
}

}  // namespace soldier_test
