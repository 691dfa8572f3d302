// SkarrowData: the pose data of a six-legged creature soldier: its rest pose
// and the latest animated pose as bone tables, its two step sounds and four
// spare foot heights. Drawing fills the animated table; collision asks for
// the pose through the soldier's GetPose.
//
//   SkarrowData* d = SkarrowData::Create();   // from the pool "SkarrowData"; null when full
//   d->Bind(skeletonRestBones, count);
//   const BoneMatrixTable* pose = d->GetPose();   // the rest table until drawn
//   SkarrowData::Destroy(d);
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/gamesound/SoundRef.h"
#include "platform/D3DXMath.h"

class SkarrowData {
public:
    struct RestBone {
        uint32_t nameHash;
        Matrix4 matrix;   // rest matrix with the identity world matrix
    };

    static SkarrowData* Create();
    static void Destroy(SkarrowData* data);

    SkarrowData();
    // Enters the rest pose's bone matrices into the rest table.
    void Bind(const RestBone* bones, int count);
    void Release();
    // The animated table once filled, else the rest table.
    const BoneMatrixTable* GetPose() const { return poseValid ? &poseTable : &restTable; }
    void SetPose(const BoneMatrixTable& pose) {
        poseTable = pose;
        poseValid = 1;
    }

    SoundRef stepLeft;
    SoundRef stepRight;
    float footHeights[4] = {};
    BoneMatrixTable restTable;
    BoneMatrixTable poseTable;
    uint8_t poseValid = 0;
};

// Level load: the pool "SkarrowData" reserves nothing until a creature exists.
void ResetSkarrowPool();
