// EntityWalker: a vehicle that walks on legs (object kind 3). Its pose sits
// in a bone-matrix table (bone name to matrix) that attachments and the
// cockpit view read: the cockpit follows its eye bone.
//
//   walker->GetBoneMatrixTable().SetBone(HashNameCrc("bone_eye"), eyeMatrix);
//   const Matrix4* eye = walker->GetBoneMatrixTable().Find(EntityWalker::kEyeBone);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/objects/GameObject.h"

class GameObjectClass;

class EntityWalker : public GameObject {
    SK_ENTITY_TYPE(EntityWalker, GameObject)

    // The bone the first-person view and the cockpit follow (the class's default eye bone).
    static constexpr uint32_t kEyeBone = 0x16E27226u;

    EntityWalker(GameObjectClass* cls, const EntityDesc& desc);

    int32_t GetObjectKind() const override { return 3; }
    BoneMatrixTable& GetBoneMatrixTable() { return bones_; }
    const BoneMatrixTable& GetBoneMatrixTable() const { return bones_; }

private:
    BoneMatrixTable bones_;
};
