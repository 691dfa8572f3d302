// pcHDRShader ("hdr"): the passes of the HDR screen effect. In every mode
// but 3 a draw copies the source texture into the target (null: the back
// buffer) through the definition's programs, with luminance weights, texel
// sizes and sample offsets as constants, and puts back the render target,
// depth-stencil target and viewport it found; mode 3 combines the source
// onto the current target (a 2x multiply by "white", then an additive draw).
// With keepTarget_ a copy leaves its target bound instead: the owner puts the
// frame's target back once after a run of copies.
//
//   auto* hdr = static_cast<pcHDRShader*>(CreateShaderInstance(HashName("hdr"), 0x202, ...));
//   hdr->source_ = frameCopy; hdr->target_ = GetRenderTargetTexture(1); hdr->mode_ = 0; hdr->valueA_ = 0.6f;
//   SubmitPrimitive(fullScreenQuad, hdr, ...);
//
// Level 0 draws nothing. Queue 1. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;
struct RedTexture;

class pcHDRShader : public pcRedShaderClass<pcHDRShader> {
public:
    static constexpr const char* kTypeName = "hdr";
    static constexpr const char* kDescriptorName = "hdr_shader.xml";
    static constexpr int32_t kFlags = 0;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x11}}};
    static constexpr uint32_t kModeCombine = 3;
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }

    pcRedVertexFormat* format_ = nullptr;
    RedTexture* source_ = nullptr;   // not owned
    RedTexture* target_ = nullptr;   // not owned; null: the back buffer
    float valueA_ = 0.0f;            // the owner sets it
    float valueB_ = 1.0f;
    float spread_ = 0.5f;
    float valueC_ = 0.25f;
    uint32_t mode_ = 0;
    bool keepTarget_ = false;
};
