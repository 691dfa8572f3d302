// Animation sources of the level builder: the animations of a glTF 2.0 asset
// sampled at 30 frames a second and written as a skeleton bank ("zaf_": the
// skin's joints in their bind pose) and an animation bank ("zaa_") of that name.
//
//   animation "models/tst_trooper.gltf" "human_rifle"                      // every clip
//   animation "models/tst_trooper.gltf" "human" "stand_idle_emote"          // the clips named
//
// An animation is stored under HashNameCrc("<bank>_<clip>"): the bank
// "human_rifle" and the clip "stand_runforward" give "human_rifle_stand_runforward".
// Joints and their CRC names are the bones of the asset's model (ModelSource),
// so a "skel" and a "zaf_" of one asset agree bone by bone. Every joint gets a
// channel of a key per frame, encoded by AnimationChunkWriter (rotations to
// 1/2047, moving positions over 16 bits of their range). Scale keys are not kept.
#pragma once

#include <string>
#include <vector>

#include "base/AnimationChunkWriter.h"
#include "tools/lvlbuild/GltfScene.h"

class ChunkWriter;

class AnimationSource {
public:
    static constexpr float kFramesPerSecond = 30.0f;
    static constexpr int kMaxJoints = 64;
    static constexpr int kMaxAnimations = 256;
    static constexpr size_t kMaxBankName = 47;

    // The clips of `scene` (all when `clips` is empty) for `bank`; false with
    // `error` naming the clip or joint and the limit.
    bool Build(const GltfScene& scene, const std::string& bank, const std::vector<std::string>& clips, std::string& error);
    // False (with `error`) when the writer refuses an animation.
    bool Write(ChunkWriter& w, std::string& error) const;

    const std::vector<AnimationChunkWriter::Joint>& Joints() const { return joints_; }
    const std::vector<AnimationChunkWriter::Animation>& Animations() const { return animations_; }
    const std::vector<std::string>& Names() const { return names_; }   // "<bank>_<clip>" of each animation

private:
    std::string bank_;
    std::vector<AnimationChunkWriter::Joint> joints_;
    std::vector<AnimationChunkWriter::Animation> animations_;
    std::vector<std::string> names_;
};
