// ModelSkeleton: the bone hierarchy of a skinned model in its bind pose, read
// from a "skel" chunk. Every bone has a name (HashNameCrc), a parent, a
// model-space matrix and its inverse. The skeleton read last is the current
// one: every model read after it takes it (RedModel.h).
//
//   ModelSkeleton* s = LoadSkeleton(chunk);                 // RenderChunkReaders.h; null when refused
//   const Matrix4* hand = s->FindBone(HashNameCrc("bone_r_hand"));
//   s->FillPaletteFromInverses(palette, boneMap, n);        // unanimated skinning palette
//   s->AddBonesToTable(table);                             // name -> bind matrix, for bone tables
//
// Skeletons belong to the level: ClearModelTable (RenderLevelServices.h)
// frees them and forgets the current one. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class FileChunk;

// Parent, first child and next sibling of one bone; -1 for none.
struct ModelBoneLinks {
    int8_t parent = -1;
    int8_t firstChild = -1;
    int8_t nextSibling = -1;
};

class ModelSkeleton {
public:
    static constexpr uint32_t kMaxBones = 128;

    ModelSkeleton(uint32_t name, uint32_t boneCount);
    ~ModelSkeleton();
    ModelSkeleton(const ModelSkeleton&) = delete;
    ModelSkeleton& operator=(const ModelSkeleton&) = delete;

    // The bind matrix (or its inverse) of the first bone of that name; null when absent.
    const Matrix4* FindBone(uint32_t boneName) const;
    const Matrix4* FindInverseBone(uint32_t boneName) const;
    // Index of the first bone of that name, -1 when absent (name 0 included).
    int FindBoneIndex(uint32_t boneName) const;
    // Entry k = the inverse matrix of bone boneMap[k]; an index past the
    // bones gives the identity.
    void FillPaletteFromInverses(Matrix4* out, const uint8_t* boneMap, uint32_t n) const;
    // Enters name -> bind matrix for every named bone not yet in the table;
    // yields the number entered (Graphics/scene: the table is the scene's).
    int AddBonesToTable(BoneMatrixTable& table) const;

    uint32_t GetName() const { return name_; }
    uint32_t GetBoneCount() const { return count_; }
    // Bone i (0 <= i < count): its name, links, bind matrix and inverse.
    uint32_t GetBoneName(uint32_t i) const { return names_[i]; }
    const ModelBoneLinks& GetLinks(uint32_t i) const { return links_[i]; }
    const Matrix4& GetBoneMatrix(uint32_t i) const { return matrices_[i]; }
    const Matrix4& GetInverseMatrix(uint32_t i) const { return inverses_[i]; }

    // Reader use: names, parents (by index, -1 for a root) and local
    // matrices, then Compose links the hierarchy and builds the bind pose.
    uint32_t* Names() { return names_; }
    Matrix4* Matrices() { return matrices_; }
    // Links children in reverse order of appearance; a self-parent or a bone
    // on a parent cycle becomes a root. Matrices hold the local transforms
    // before and the model-space bind pose after; every bone is composed,
    // roots outside bone 0's tree as roots of their own.
    void Compose(const int* parents);

private:
    Matrix4* matrices_;
    Matrix4* inverses_;
    ModelBoneLinks* links_;
    uint32_t* names_;
    uint32_t count_;
    uint32_t name_;
};

// The skeleton the next model takes (null when none or the last was refused).
ModelSkeleton* GetCurrentSkeleton();
