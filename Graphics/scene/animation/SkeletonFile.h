// SkeletonFile: what a "ZAFF" skeleton file (the payload of a "zaf_" BIN_)
// holds: the skeleton, its joint sets and the counts the readers keep.
//
//   const char* why = nullptr;
//   SkeletonFile* file = SkeletonFile::Read(bin.Data(), bin.Size(), &why);   // null: refused, why says so
//   AnimSkeleton& skeleton = file->GetSkeleton();                             // root at joint 0
//   SkeletonFile::Destroy(file);
//
// The file's tags are big-endian words, its children in the order VERS (8.0),
// SIZE (seven i32: material, joint-set, skin and joint counts, three kept
// values), MTLS, JSTS (JSET children), SKNS, SKEL (JONT children of 48
// bytes); each count must match the children present. Nothing of the bytes
// is kept. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/animation/AnimSkeleton.h"

class SkeletonFile {
public:
    static SkeletonFile* Read(const uint8_t* data, uint32_t size, const char** why);
    static void Destroy(SkeletonFile* file);

    AnimSkeleton& GetSkeleton() { return skeleton_; }
    const AnimSkeleton& GetSkeleton() const { return skeleton_; }
    int GetJointSetCount() const { return jointSetCount_; }
    const AnimJointSet* GetJointSet(int i) const {
        return i >= 0 && i < jointSetCount_ ? &jointSets_[i] : nullptr;
    }
    int GetMaterialCount() const { return materialCount_; }
    int GetSkinCount() const { return skinCount_; }
    // The three SIZE values no reader uses.
    int32_t GetSizeValue(int i) const { return i >= 0 && i < 3 ? sizeValues_[i] : 0; }

private:
    SkeletonFile() = default;

    AnimSkeleton skeleton_;
    AnimJointSet* jointSets_ = nullptr;   // in the same block, after this record
    int jointSetCount_ = 0;
    int materialCount_ = 0;
    int skinCount_ = 0;
    int32_t sizeValues_[3] = {};
};
