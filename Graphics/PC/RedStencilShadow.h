// RedStencilShadow: a model's stencil-shadow volumes, one part per "shdw"
// chunk that produced data. A part keeps the form the GPU suits: the GPU
// volume (extruded by the stencil-shadow shader) when word 5 of the GPU
// feature record is set, else the processor-built volume (ShadowVolume.h).
// The model reader makes it at the first "shdw" (RedModel::GetStencilShadow);
// the scene draws it (Graphics/scene/StencilShadows.h).
//
//   if (!model->GetStencilShadow()->Read(chunk, file, name)) ...   // INFORM per chunk
//   model->GetStencilShadow()->Draw(world, boneCache, pose, near);   // the scene's side
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class FileChunk;
class RedModel;
class ShadowVolume;
class pcRedPrimitive;
class pcRedShader;

// One "shdw" chunk's data.
struct StencilShadowPart {
    KtlList<StencilShadowPart>::Node link{this};
    pcRedPrimitive* primitive = nullptr;   // GPU form (a reference), null without
    uint8_t* boneMap = nullptr;            // palette entry k uses model bone boneMap[k]
    uint32_t boneMapCount = 0;
    ShadowVolume* volume = nullptr;        // processor form, null without
    pcRedShader* gpuShader = nullptr;      // "stencilshadow" instances (references)
    pcRedShader* volumeShader = nullptr;
    uint32_t attachmentBone = 0;           // from BNAM; used without a bone map
    uint8_t boneSpace = 0;                 // vertices stored relative to their bones
    uint32_t volumeKind = 0;               // the shader's volume kind: 0 processor, 1 - 5 GPU

    StencilShadowPart() = default;
    ~StencilShadowPart();
    StencilShadowPart(const StencilShadowPart&) = delete;
    StencilShadowPart& operator=(const StencilShadowPart&) = delete;
};

class RedStencilShadow {
public:
    explicit RedStencilShadow(const RedModel* model) : model_(model) {}
    virtual ~RedStencilShadow();   // unlinks and deletes every part
    RedStencilShadow(const RedStencilShadow&) = delete;
    RedStencilShadow& operator=(const RedStencilShadow&) = delete;

    // One "shdw" chunk into a new part, kept when it produced a GPU primitive
    // or a processor volume; logs one INFORM line naming the model. `file`
    // and `modelName` name the data in warnings.
    bool Read(FileChunk& shdw, const char* file, const char* modelName);
    // Every part's volume (Graphics/scene/StencilShadows.cpp): nothing while
    // stencil shadows are off. boneCache (may be null) holds one pooled
    // matrix per bone for this draw; pose (may be null) the animated bones.
    void Draw(const Matrix4* world, const Matrix4** boneCache, const BoneMatrixTable* pose, bool near);

    uint32_t GetPartCount() const { return parts_.Count(); }
    const KtlList<StencilShadowPart>& Parts() const { return parts_; }
    const RedModel* GetModel() const { return model_; }

private:
    const RedModel* model_;
    KtlList<StencilShadowPart> parts_;
};
