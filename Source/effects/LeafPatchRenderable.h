// The draw side of a leaf patch class: once per render pass (layer 2) its
// cards are sorted far to near from the current camera and written as
// camera-facing quads (one of ten slight tilts each, the top edge swayed)
// into a fresh vertex range; every patch of the class drawn in that pass
// submits the same geometry with its own matrix, tint and lights. Packed
// 20-byte vertices (format 0xD2A2, positions x 655.35 so that 50 units fill
// 16 bits) on the shader path, 36-byte floats (0x02A2) otherwise.
//
//   RenderLeafPatch(cls, world, passFlags, GetNearSceneFarClip(), tint);   // per patch; false when not drawn
//
// Main thread only, inside the renderer's frame.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"
#include "base/DepthSortHeap.h"
#include "platform/d3d9/D3DXMath.h"

class LeafPatchClass;
struct LeafCard;
class pcRedIndexBuffer;
class pcRedPrimitive;
class pcRedShader;
class pcRedVertexBuffer;

class LeafPatchRenderable : public Renderable {
public:
    static constexpr uint32_t kLayer = 2;
    static constexpr uint32_t kPackedFormat = 0xD2A2;
    static constexpr uint32_t kFloatFormat = 0x02A2;
    static constexpr float kPackedScale = 655.35f;

    explicit LeafPatchRenderable(LeafPatchClass* cls);
    ~LeafPatchRenderable() override;

    void Render(uint32_t passFlags) override;
    // The class's geometry of this pass at `matrix`; nothing when it was built for the other pass or not yet.
    void DrawInstance(const Matrix4& matrix, uint32_t colour, uint32_t flags);

    // Cards written in the last pass, far to near (at most 16,383: four vertices each within 16 bits).
    int GetWrittenCards() const { return written_; }
    bool IsPacked() const { return packed_; }
    pcRedPrimitive* GetPrimitive(bool opaque) const { return opaque ? primitiveA_ : primitiveB_; }

private:
    void BuildFrameMesh();
    void PrepareFrame(int cards);
    void WriteCard(const LeafCard& card, int index);

    float classValue_ = 6.0f;
    pcRedPrimitive* primitiveA_ = nullptr;
    pcRedShader* shader1_ = nullptr;
    pcRedPrimitive* primitiveB_ = nullptr;
    pcRedShader* shader2_ = nullptr;
    pcRedIndexBuffer* indicesR_ = nullptr;
    pcRedIndexBuffer* indicesF_ = nullptr;
    LeafPatchClass* class_;
    DepthSortHeap heap_;
    uint32_t firstF_ = 0, firstR_ = 0;
    pcRedVertexBuffer* vertices_ = nullptr;
    uint8_t* write_ = nullptr;
    Vector3 up_, side_[10], back_;
    uint8_t atlas_ = 0;
    uint8_t passBit_ = 0;
    bool packed_ = false;
    int written_ = 0;
};

bool RenderLeafPatch(LeafPatchClass* cls, const Matrix4& world, uint32_t flags, float farClip, const Vector4& tint);
void SubmitLeafPatchInstance(LeafPatchClass* cls, const Matrix4& matrix, uint32_t flags, const Vector4& tint,
                             float alphaScale);
