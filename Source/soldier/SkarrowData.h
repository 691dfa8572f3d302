// SkarrowData: the pose data of a six-legged creature soldier: its rest pose
// and the latest animated pose as bone tables, its two step sounds and four
// spare foot heights. Drawing fills the animated table; collision asks for
// the pose through the soldier's GetPose.
//
//   SkarrowData* d = SkarrowData::Create();   // from the pool "SkarrowData"; null when full
//   d->Bind(cls->Skeleton);                 // the rest pose's bone matrices into the rest table
//   const BoneMatrixTable* pose = d->GetPose();   // the rest table until drawn
//   SkarrowData::Destroy(d);
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "Source/gamesound/SoundRef.h"
#include "platform/d3d9/D3DXMath.h"

class AnimSkeleton;

class SkarrowData {
public:
    static SkarrowData* Create();
    static void Destroy(SkarrowData* data);

    SkarrowData();
    // Binds the matrices to the skeleton and the bind pose, computes them with the identity world matrix
    // and enters them into the rest table (nothing without a skeleton or past 32 joints).
    void Bind(const AnimSkeleton* skeleton);
    void Release();
    // The animated table once filled, else the rest table.
    const BoneMatrixTable* GetPose() const { return poseValid ? &poseTable : &restTable; }
    // The table's matrices must outlive the soldier's use of it.
    void SetPose(const BoneMatrixTable& pose) {
        poseTable = pose;
        poseValid = 1;
    }

    SoundRef stepLeft;
    SoundRef stepRight;
    float footHeights[4] = {};
    BoneMatrices32 matrices;
    BonePose32 restPose;
    BoneMatrixTable restTable;
    BoneMatrixTable poseTable;
    uint8_t poseValid = 0;
};

// Level load: the pool "SkarrowData" reserves nothing until a creature exists.
void ResetSkarrowPool();
