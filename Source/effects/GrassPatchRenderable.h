// GrassPatchRenderable: the render side of a grass patch class, a renderable
// of layer 2. Once per pass it orders the class's blades far to near from the
// current camera and writes their quads (swaying billboards or oriented
// cards, cut off below y = 0) into this pass's vertex range, over two fixed
// index orders: far to near (primitive A) and near to far (primitive B).
// Every patch of the class drawn in that pass submits the same geometry with
// its own matrix, light set and fade (DrawInstance). A patch that leaves some
// of the class's blades out has a renderable of its own over the rest.
//
//   GrassPatchRenderable r(cls);   // active; made by GrassPatchClass::CreateRenderable
//   GrassPatchRenderable s(cls, kept, n);   // blades kept[0..n) only
//   r.Render(0);                   // the pass's geometry
//   r.DrawInstance(world, 0xFFFFFFFF, 0);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"
#include "base/DepthSortHeap.h"
#include "platform/d3d9/D3DXMath.h"

class GrassPatchClass;
class pcRedIndexBuffer;
class pcRedPrimitive;
class pcRedShader;
class pcRedVertexBuffer;
struct GrassBlade;

class GrassPatchRenderable : public Renderable {
public:
    static constexpr uint32_t kPackedFormat = 0xD2A2, kFloatFormat = 0x02A2;
    static constexpr float kPackedScale = 327.675f;
    static constexpr float kBox = 100.0f;

    // Every blade of the class, or only the `subsetCount` blades `subset` lists (copied).
    explicit GrassPatchRenderable(GrassPatchClass* cls, const uint32_t* subset = nullptr, int subsetCount = 0);
    ~GrassPatchRenderable() override;

    void Render(uint32_t passFlags) override;
    // One patch at the matrix with the packed ARGB colour; nothing when the geometry is of the other kind of pass.
    void DrawInstance(const Matrix4& world, uint32_t colour, uint32_t passFlags);

    pcRedPrimitive* GetFarToNear() const { return primitiveA_; }
    pcRedPrimitive* GetNearToFar() const { return primitiveB_; }
    pcRedShader* GetShader(int k) const { return shaders_[k]; }
    bool IsPacked() const { return packed_; }
    // The blade indices of the last pass in written order.
    const uint32_t* GetWrittenOrder() const { return order_; }
    uint32_t GetFillCount() const { return fills_; }
    // The blades drawn: all the class's, or the subset's.
    int GetDrawnCount() const;

    // The class's chain of patch renderables.
    GrassPatchRenderable* chainNext = nullptr;

private:
    void BuildGeometry();
    bool BeginGeometry(int n);
    void WriteBlade(const GrassBlade& b, uint32_t index, int slot);

    GrassPatchClass* class_;
    pcRedPrimitive* primitiveA_ = nullptr;
    pcRedPrimitive* primitiveB_ = nullptr;
    pcRedIndexBuffer* indicesR_ = nullptr;
    pcRedIndexBuffer* indicesF_ = nullptr;
    pcRedShader* shaders_[3] = {};
    DepthSortHeap heap_;
    uint32_t* order_ = nullptr;
    uint32_t* subset_ = nullptr;
    int subsetCount_ = -1;   // -1: every blade of the class
    pcRedVertexBuffer* vertexBuffer_ = nullptr;
    uint32_t firstIndexF_ = 0, firstIndexR_ = 0;
    void* vertices_ = nullptr;
    Vector3 up_;
    Vector3 sides_[10];
    Vector3 view_;
    int layoutRow_ = 0;
    bool packed_ = false;
    float scale_ = 1.0f;
    uint8_t passBit_ = 0;
    uint32_t fills_ = 0;
};
