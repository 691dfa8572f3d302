// DustEffectRenderData: the render side of a ready dust class, a renderable
// of layer 2. Once per pass it orders the class's particles far to near from
// the current camera and writes one camera-facing quad each into a new
// primitive ("particle" shader, packed positions in the +-400 box on the
// shader path), which every volume and cloud-cluster copy of the class then
// submits (DrawDust). The reflection pass drops the primitive.
//
//   DustEffectRenderData data(cls);   // active
//   data.Render(0);                   // this pass's primitive: data.GetPrimitive()
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"
#include "base/DepthSortHeap.h"
#include "platform/d3d9/D3DXMath.h"

class DustEffectClass;
class pcRedPrimitive;
class pcRedShader;
struct DustParticle;

class DustEffectRenderData : public Renderable {
public:
    static constexpr uint32_t kPackedFormat = 0x9282, kFloatFormat = 0x0282;
    static constexpr float kBox = 400.0f;

    explicit DustEffectRenderData(DustEffectClass* cls);
    ~DustEffectRenderData() override;

    void Render(uint32_t passFlags) override;
    // This pass's primitive: the first `n` particles of the class, one quad each, in the order given.
    void WriteGeometry(const uint32_t* order, int n);

    pcRedPrimitive* GetPrimitive() const { return primitive_; }
    pcRedShader* GetShader() const { return shader_; }
    // The particle indices of the last pass in written order.
    const uint32_t* GetWrittenOrder() const { return order_; }

private:
    bool BeginGeometry(int n);
    void WriteQuad(int slot, const DustParticle& p);
    void WriteIndices(int n);

    DustEffectClass* class_;
    pcRedShader* shader_ = nullptr;
    DepthSortHeap heap_;
    uint32_t* order_ = nullptr;
    pcRedPrimitive* primitive_ = nullptr;
    void* vertices_ = nullptr;
    bool packed_ = false;
    Vector3 up_{0.0f, 1.0f, 0.0f};
    Vector3 right_{1.0f, 0.0f, 0.0f};
};
