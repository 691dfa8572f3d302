// pcSoftwareSkinnedShaderSegment: a model segment skinned on the processor
// (hardware without vertex blending). It keeps the bind-pose vertices and
// their weights; every draw copies the vertices into a dynamic buffer,
// blends positions (and normals, tangents, binormals as the layout holds
// them) by the bone palette, and submits a primitive over that range.
//
//   pcSoftwareSkinnedShaderSegment::Source src{...};        // VDAT, SKIN, counts (owned by the segment)
//   auto* s = new pcSoftwareSkinnedShaderSegment(src, indices, shader, drawFlags);
//   s->Render(&world, palette, n, 0, 0xFFFFFFFF, nullptr);
//   const Matrix4* m = BlendBoneMatrices(2, weights, indices, palette);   // one vertex's matrix
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/RedSegment.h"
#include "platform/d3d9/D3D9.h"

class pcRedIndexBuffer;
class pcRedShader;

class pcSoftwareSkinnedShaderSegment : public RedSegment {
public:
    struct Source {
        uint8_t* vertices = nullptr;   // vertexCount x stride bytes, owned (new[])
        uint8_t* skin = nullptr;       // vertexCount x (2h - 1) bytes, owned (new[])
        uint32_t bonesPerVertex = 1;   // h, 1 to 4
        uint32_t stride = 0;
        uint32_t vertexCount = 0;
        uint32_t layoutFlags = 0;
        D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLESTRIP;
        uint32_t primitiveCount = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        float vertexBox[6] = {};
    };

    // Takes the source arrays and one reference of the index buffer (may be null) and the shader.
    pcSoftwareSkinnedShaderSegment(const Source& source, pcRedIndexBuffer* indices, pcRedShader* shader,
                                   uint32_t drawFlags);
    ~pcSoftwareSkinnedShaderSegment() override;

    void Render(const Matrix4* world, const Matrix4* palette, uint32_t paletteCount, uint32_t flags, uint32_t colour,
                RedShadingState* state) override;
    uint32_t GetShaderTypeHash() const override;
    void ReleaseResources() override;
    RedShadingState* CreateShadingState() override;
    bool IsTranslucent() const override;
    bool IsLit() const override { return (drawFlags_ & kSegmentUnlit) == 0; }
    bool HasVertexColor1() const override { return (source_.layoutFlags & 0x100) != 0; }

    const Source& GetSource() const { return source_; }
    pcRedShader* GetShader() const { return shader_; }
    uint32_t GetDrawFlags() const { return drawFlags_; }

    // Writes the vertices to `out` (vertexCount x stride bytes), blended by the
    // palette as the layout says (a null palette: copied as they are); the
    // draw's own step, open for tests and benchmarks.
    void SkinVertices(uint8_t* out, const Matrix4* palette) const;

private:
    Source source_;
    pcRedIndexBuffer* indices_;
    pcRedShader* shader_;
    uint32_t drawFlags_;
};

// The blended matrix of one vertex with h bones: weights w[0 .. h-2] and
// palette indices i[0 .. h-1]; the last bone takes the rest of 255. Valid
// until the next call (P[i[0]] itself for h = 1 or w[0] = 255).
const Matrix4* BlendBoneMatrices(uint32_t h, const uint8_t* weights, const uint8_t* indices, const Matrix4* palette);
