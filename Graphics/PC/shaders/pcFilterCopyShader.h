// pcFilterCopyShader ("FilterCopy"): copies a texture into a render target
// through a kernel of up to 16 weighted, offset taps, summed additively over
// as many draws as the path needs (N taps a fixed-function draw, four a
// program draw). The draw restores the render target, depth-stencil target
// and viewport it found.
//
//   auto* f = static_cast<pcFilterCopyShader*>(CreateShaderInstance(HashName("FilterCopy"), 0x203, ...));
//   f->SetFilterTarget(source, target);
//   const FilterTap taps[3] = {{0.25f, -1, 0}, {0.5f, 0, 0}, {0.25f, 1, 0}};   // offsets in source texels
//   f->SetFilterTaps(3, taps);
//   SubmitPrimitive(fullScreenQuad, f, ...);
//
// Queue 16. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;
struct RedTexture;

struct FilterTap {
    float weight = 0.0f;   // 0 .. 1
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

class pcFilterCopyShader : public pcRedShaderClass<pcFilterCopyShader> {
public:
    static constexpr const char* kTypeName = "FilterCopy";
    static constexpr const char* kDescriptorName = "filtercopy_shader.xml";
    static constexpr int32_t kFlags = 16;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x11}}};
    static constexpr int32_t kMaxTaps = 16;
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 16; }
    // N: 2 with per-stage constants and multiply-add (and two textures a pass), else 1.
    void ResetStatics() override;
    static uint32_t TapsPerDraw();

    void SetFilterTarget(RedTexture* source, RedTexture* target);
    // Count clamped to 0 .. 16; a weight or offset that is not finite becomes 0.
    void SetFilterTaps(int32_t count, const FilterTap* taps);

    pcRedVertexFormat* format_ = nullptr;
    RedTexture* source_ = nullptr;   // not owned
    RedTexture* target_ = nullptr;   // not owned
    FilterTap taps_[kMaxTaps] = {};
    uint32_t tapCount_ = 0;
    uint32_t nextTap_ = 0;
};
