/*
 * Keeps creature pose data in a capped pool and fills its rest table from a skeleton's bind pose,
 * so that a pose can be had before an animated one is set.
 */
#include "Source/soldier/SkarrowData.h"

#include <new>

#include "Source/soldier/CappedPool.h"

namespace {
CappedPool s_pool("SkarrowData", sizeof(SkarrowData));
}

SkarrowData* SkarrowData::Create() {
    void* memory = s_pool.Allocate();
    return memory != nullptr ? new (memory) SkarrowData : nullptr;
}

void SkarrowData::Destroy(SkarrowData* data) {
    if (data == nullptr) return;
    data->Release();
    // The object was built by placement new in pool memory, so its destructor is called by hand
    // before the memory goes back.
    data->~SkarrowData();
    s_pool.Free(data);
}

SkarrowData::SkarrowData() {
    stepLeft.SetFromName("skarrowstepleft");
    stepRight.SetFromName("skarrowstepright");
}

void SkarrowData::Bind(const AnimSkeleton* skeleton) {
    if (skeleton == nullptr) return;
    if (!matrices.Bind(skeleton, &restPose)) return;
    restPose.SetMatrices(&matrices);
    restPose.SetBindPose();
    matrices.Compute(Matrix4::Identity());
    restTable.AddBones(matrices);
}

void SkarrowData::Release() {
    matrices.Clear();
    restPose.Clear();
    restTable.Clear();
    poseTable.Clear();
    poseValid = 0;
}

void ResetSkarrowPool() { s_pool.Pool().SetLayout(0, s_pool.Pool().GetElementSize(), s_pool.Pool().GetGrowth()); }
