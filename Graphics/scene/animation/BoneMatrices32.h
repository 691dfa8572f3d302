// BoneMatrices32: a matrix per joint of a skeleton of up to 32 joints
// (BoneMatricesTwin.h has the interface); BoneMatrices64 is its twin.
//
//   BoneMatrices32 matrices;
//   BonePose32 pose;
//   matrices.Bind(bank->GetSkeleton(), &pose);
//   pose.SetMatrices(&matrices);
//   pose.SetBindPose();
//   matrices.Compute(world);
//   table.AddBones(matrices);          // BoneMatrixTable: joint name -> matrix
#pragma once

#include "Graphics/scene/animation/BoneMatricesTwin.h"

class BoneMatrices32 final : public BoneMatricesTwin<32> {};
