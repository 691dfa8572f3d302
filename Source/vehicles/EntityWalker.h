// EntityWalker: a vehicle that walks on legs (object kind 3). Its pose sits
// in a bone-matrix table (bone name to matrix) that attachments and the
// cockpit view read: the cockpit follows its eye bone. Its feet (twice its leg
// pairs) each have three state bits in one word (bits n, n + 8 and n + 16 for
// foot n) and a value, which the engine sound and its debug page read.
//
//   walker->GetBoneMatrixTable().SetBone(HashNameCrc("bone_eye"), eyeMatrix);
//   const Matrix4* eye = walker->GetBoneMatrixTable().Find(EntityWalker::kEyeBone);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/objects/GameObject.h"

class EntityWalkerClass;
class GameObjectClass;

class EntityWalker : public GameObject {
    SK_ENTITY_TYPE(EntityWalker, GameObject)

    // The bone the first-person view and the cockpit follow (the class's default eye bone).
    static constexpr uint32_t kEyeBone = 0x16E27226u;

    // A walker of the class placed by the description; null when the pool "EntityWalker" is full.
    static EntityWalker* Create(EntityWalkerClass* cls, const EntityDesc& desc);

    EntityWalker(GameObjectClass* cls, const EntityDesc& desc);

    int32_t GetObjectKind() const override { return 3; }
    BoneMatrixTable& GetBoneMatrixTable() { return bones_; }
    const BoneMatrixTable& GetBoneMatrixTable() const { return bones_; }

    static constexpr int kMaxFeet = 8;
    int GetFootCount() const { return footCount_; }
    uint32_t GetFootStates() const { return footStates_; }
    // 0 outside 0..foot count - 1.
    float GetFootValue(int foot) const { return foot >= 0 && foot < footCount_ ? footValues_[foot] : 0.0f; }

private:
    BoneMatrixTable bones_;
    int footCount_ = 0;
    uint32_t footStates_ = 0;
    float footValues_[kMaxFeet] = {};
};
