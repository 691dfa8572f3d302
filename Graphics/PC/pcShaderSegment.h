// pcShaderSegment: a model segment whose primitive lives in static shared
// vertex and index buffers; drawing submits it with the segment's shader.
//
//   auto* s = new pcShaderSegment(primitive, shader, kSegmentUnlit);   // takes both references
//   s->Render(&world, nullptr, 0, 0, 0xFFFFFFFF, nullptr);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/RedSegment.h"

class pcRedPrimitive;
class pcRedShader;

class pcShaderSegment : public RedSegment {
public:
    // Takes one reference of each (either may be null: such a segment draws nothing).
    pcShaderSegment(pcRedPrimitive* primitive, pcRedShader* shader, uint32_t drawFlags);
    ~pcShaderSegment() override;

    // SubmitPrimitive with flags | the segment's draw flags; the palette only
    // when the segment has a bone map.
    void Render(const Matrix4* world, const Matrix4* palette, uint32_t paletteCount, uint32_t flags, uint32_t colour,
                RedShadingState* state) override;
    uint32_t GetShaderTypeHash() const override;
    void ReleaseResources() override;
    RedShadingState* CreateShadingState() override;
    bool IsTranslucent() const override;
    bool IsLit() const override { return (drawFlags_ & kSegmentUnlit) == 0; }
    bool HasVertexColor1() const override;

    pcRedPrimitive* GetPrimitive() const { return primitive_; }
    pcRedShader* GetShader() const { return shader_; }
    uint32_t GetDrawFlags() const { return drawFlags_; }

private:
    pcRedPrimitive* primitive_;
    pcRedShader* shader_;
    uint32_t drawFlags_;
};
