// Animation banks for tests, through the level readers: the joints or
// animations given are written as a "zaf_" or "zaa_" chunk and read by
// LoadSkeletonBank or LoadAnimations, as a level load would.
//
//   using J = AnimationChunkWriter::Joint;
//   ASSERT_TRUE(LoadTestSkeletonBank("tst_beast", {{HashNameCrc("root"), 0, Quaternion(), Vector3()},
//                                                  {HashNameCrc("hip"), HashNameCrc("root"), q, Vector3(0, 1, 0)}}));
//   ASSERT_TRUE(LoadTestAnimationBank("tst_beast", {StillAnimation("idle", 31, {HashNameCrc("root")})}));
//   ClearAnimationTable();   // SceneLevelServices.h
//
// Only for test programs that link Graphics/.
#pragma once

#include <vector>

#include "Graphics/scene/SceneChunkReaders.h"
#include "base/AnimationChunkWriter.h"
#include "base/ChunkWriter.h"
#include "base/KtlMemChunk.h"
#include "base/NameHash.h"

// Reads one written chunk with a level reader.
template <class Reader>
inline bool ReadWrittenChunk(const ChunkWriter& w, Reader reader) {
    std::vector<uint8_t> bytes(w.Bytes());
    KtlMemChunk chunk(bytes.data(), bytes.size(), "test");
    return chunk.IsValid() && reader(chunk);
}

inline bool LoadTestSkeletonBank(const char* bank, std::vector<AnimationChunkWriter::Joint> joints) {
    AnimationChunkWriter::LinkJoints(joints);
    ChunkWriter w;
    AnimationChunkWriter::SkeletonBank(w, bank, joints);
    return ReadWrittenChunk(w, [](KtlMemChunk& c) { return LoadSkeletonBank(c); });
}

inline bool LoadTestAnimationBank(const char* bank, const std::vector<AnimationChunkWriter::Animation>& animations,
                                  const std::vector<AnimationChunkWriter::EventList>& events = {}) {
    ChunkWriter w;
    if (!AnimationChunkWriter::AnimationBank(w, bank, animations, events)) return false;
    return ReadWrittenChunk(w, [](KtlMemChunk& c) { return LoadAnimations(c); });
}

// An animation of `frames` frames holding the identity rotation and no position on each joint.
inline AnimationChunkWriter::Animation StillAnimation(const char* name, uint16_t frames,
                                                      const std::vector<uint32_t>& joints) {
    AnimationChunkWriter::Animation a;
    a.name = HashNameCrc(name);
    a.frameCount = frames;
    for (uint32_t joint : joints) {
        AnimationChunkWriter::Channel c;
        c.joint = joint;
        c.rotations.assign(frames, Quaternion());
        a.channels.push_back(c);
    }
    return a;
}
