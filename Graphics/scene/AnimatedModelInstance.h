// AnimatedModelInstance: an animated model drawn at a bone of another pose
// (a soldier's backpack creature, a banner), created bound to a skeleton.
// Its reader takes the model name, the bone name and the animation name;
// Setup looks up its "idle" and "runforward" animations and binds the model.
//
//   auto* m = new (std::nothrow) AnimatedModelInstance(skeleton);
//   m->SetModelName("backpack"); m->SetBoneName("bone_back"); m->SetAnimationName("backpack_anims");
//   m->Setup();
//
// Main thread only.
#pragma once

#include <cstdint>

class AnimSkeleton;

class AnimatedModelInstance {
public:
    explicit AnimatedModelInstance(AnimSkeleton* skeleton);
    ~AnimatedModelInstance();
    AnimatedModelInstance(const AnimatedModelInstance&) = delete;
    AnimatedModelInstance& operator=(const AnimatedModelInstance&) = delete;

    void SetModelName(const char* name);
    // Bones are known by the case-folded CRC of their names.
    void SetBoneName(const char* name);
    void SetAnimationName(const char* name);
    void Setup();

    AnimSkeleton* GetSkeleton() const { return skeleton_; }
    uint32_t GetModelName() const { return model_; }
    uint32_t GetBoneName() const { return bone_; }
    uint32_t GetAnimationName() const { return animation_; }
    bool IsSetUp() const { return setUp_; }

    // Instances alive (tests).
    static int GetLiveCount();

private:
    AnimSkeleton* skeleton_;
    uint32_t model_ = 0;
    uint32_t bone_ = 0;
    uint32_t animation_ = 0;
    bool setUp_ = false;
};
