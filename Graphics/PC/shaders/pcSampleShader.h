// pcSampleShader ("sample"): points that all land on one pixel of the
// target and add up texels of a texture there (additive blending), such as
// the lens-flare visibility test averaging a 16 x 16 grid into one pixel.
// A vertex position (i, j) counts in texels of the texture.
//
//   auto* s = static_cast<pcSampleShader*>(CreateShaderInstance(HashName("sample"), 0x2, ...));
//   s->texture_ = depthCopy; s->x_ = k % 16; s->y_ = k / 16;
//   s->colour_[0] = ... = 1.0f / 256;             // weight of one sample
//
// z and w (texel offsets) reach only the shader programs. Queue 16. Main
// thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;
struct RedTexture;

class pcSampleShader : public pcRedShaderClass<pcSampleShader> {
public:
    static constexpr const char* kTypeName = "sample";
    static constexpr const char* kDescriptorName = "sample_shader.xml";
    static constexpr int32_t kFlags = 0x10;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 16; }

    RedTexture* texture_ = nullptr;
    int32_t x_ = 0;   // target pixel
    int32_t y_ = 0;
    float z_ = 0.0f;
    float w_ = 0.0f;
    float colour_[4] = {};   // red, green, blue, alpha
    uint32_t materialFlags_ = 0;
    pcRedVertexFormat* format_ = nullptr;
};
