// Fuzz target: "zaf_" and "zaa_" chunks in memory through their readers, then
// every animation of every bank played, sampled and posed on its skeleton.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Graphics/scene/SceneChunkReaders.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/animation/AnimationChannel64.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/BoneMatrices64.h"
#include "Graphics/scene/animation/BonePose64.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "base/ChunkTag.h"
#include "base/KtlMemChunk.h"
#include "base/NameHash.h"

namespace {

void Play(const RedAnimation& bank) {
    const AnimationSet* set = bank.GetAnimationSet();
    if (set == nullptr) return;
    BoneMatrices64 matrices;
    BonePose64 pose;
    AnimationChannel64 channel;
    matrices.Bind(bank.GetSkeleton(), &pose);
    pose.SetMatrices(&matrices);
    channel.SetTarget(&matrices);
    for (int i = 0; i < set->GetRecordCount(); ++i) {
        channel.looping = (i & 1) != 0;
        channel.reversed = (i & 2) != 0;
        const Animation* animation = set->GetRecord(i);
        channel.Play(animation, 30.0f);
        for (int step = 0; step < 12; ++step) {
            channel.Advance(step == 5 ? 1.7f : 0.21f);
            pose.SampleChannel(channel, true);
            matrices.Compute(Matrix4::Identity());
            Vector3 motion;
            channel.GetRootMotion(&motion);
        }
        for (int c = 0; c < animation->channelCount; ++c) {
            Vector3 p;
            SampleChannelPosition(animation->channels[c], &p, 1000 - 37 * c);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Each chunk is read from a copy freed right after, as the level loader's
    // dispatcher does: a reader keeping a pointer into it would be caught.
    std::vector<uint32_t> banks;
    size_t at = 0;
    while (at + 8 <= size) {
        std::vector<uint8_t> copy(data + at, data + size);
        KtlMemChunk chunk(copy.data(), copy.size(), "fuzz");
        if (!chunk.IsValid()) break;
        const size_t next = at + ((8 + size_t{chunk.Size()} + 3) & ~size_t{3});
        KtlMemChunk name;
        char text[48];
        KtlMemChunk walk = chunk;
        if (walk.NextChild(name) && name.Tag() == ChunkTag("NAME") && name.ReadString(text, sizeof text) != nullptr)
            banks.push_back(HashName(text));
        if (chunk.Tag() == ChunkTag("zaf_")) LoadSkeletonBank(chunk);
        if (chunk.Tag() == ChunkTag("zaa_")) LoadAnimations(chunk);
        at = next;
    }
    for (uint32_t name : banks)
        if (const RedAnimation* bank = FindRedAnimation(name)) Play(*bank);
    ClearAnimationTable();
    return 0;
}
