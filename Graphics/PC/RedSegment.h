// RedSegment: one mesh of a RedModel with one material and one shader
// instance, read from a "segm" chunk by ReadSegment. Two kinds draw:
// pcShaderSegment (a primitive in static shared buffers) and
// pcSoftwareSkinnedShaderSegment (vertices blended on the processor into a
// dynamic buffer at every draw). Either hands a primitive and its shader to
// SubmitPrimitive.
//
//   SegmentReadContext context{model name, text, vertex box, skeleton, index};
//   RedSegment* s = ReadSegment(chunk, context);     // null: nothing drawable (warned)
//   s->Render(&world, palette, n, flags, 0xFFFFFFFF, state);
//   s->ReleaseResources(); delete s;
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class FileChunk;
class ModelSkeleton;
class RedShadingState;

// Segment draw flags the reader derives from the material.
constexpr uint32_t kSegmentDepthCopy = 0x8000000;     // material flag 0x1000
constexpr uint32_t kSegmentNoPrepass = 0x10000000;    // material flag 0x2000
constexpr uint32_t kSegmentUnlit = 0x10;              // material flag 1 clear

class RedSegment {
public:
    RedSegment() = default;
    virtual ~RedSegment();
    RedSegment(const RedSegment&) = delete;
    RedSegment& operator=(const RedSegment&) = delete;

    // world: the segment's world matrix; palette: count bone matrices or null;
    // colour: an ARGB word; state: the draw's shading state or null.
    virtual void Render(const Matrix4* world, const Matrix4* palette, uint32_t paletteCount, uint32_t flags,
                        uint32_t colour, RedShadingState* state);
    virtual uint32_t GetShaderTypeHash() const { return 0; }
    // Drops buffers, data and shader.
    virtual void ReleaseResources() {}
    // A new state seeded by the shader (one reference), or null.
    virtual RedShadingState* CreateShadingState() { return nullptr; }
    virtual bool IsTranslucent() const { return false; }
    virtual bool IsLit() const { return true; }
    virtual bool HasVertexColor1() const { return false; }

    uint32_t GetName() const { return name_; }
    uint32_t GetAttachmentBone() const { return attachmentBone_; }
    uint32_t GetBoneMapCount() const { return boneMapCount_; }
    const uint8_t* GetBoneMap() const { return boneMap_; }
    bool HasBoneMap() const { return boneMapCount_ != 0; }
    // Minimum x, y, z, maximum x, y, z.
    const float* GetBox() const { return box_; }

    // Reader use.
    void SetCommon(uint32_t name, uint32_t attachmentBone, uint8_t* boneMap, uint32_t boneMapCount, const float box[6]);

protected:
    uint32_t name_ = 0;
    uint32_t attachmentBone_ = 0;
    uint32_t boneMapCount_ = 0;
    uint8_t* boneMap_ = nullptr;   // owned
    float box_[6] = {};
};

// What the segment reader needs of the model it reads for.
struct SegmentReadContext {
    uint32_t modelName = 0;           // NameHash of the model's name
    const char* modelText = "";       // for messages
    const char* file = "level";       // for messages
    float vertexBox[6] = {};          // INFO's vertex box
    const ModelSkeleton* skeleton = nullptr;
    uint32_t index = 0;               // the segment's place in the model
};

// Reads one "segm" chunk (Graphics/PC/ModelSegmentReader.cpp). Null, with
// one warning naming the model, when the segment has no drawable vertex data
// or its counts do not hold.
RedSegment* ReadSegment(FileChunk& chunk, const SegmentReadContext& context);
