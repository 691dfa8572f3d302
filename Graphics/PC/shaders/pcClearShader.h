// pcClearShader ("clear"): full-screen blits and clears with one of five
// blend modes: 0 opaque, 1 alpha blend, 2 additive by alpha, 3 multiply by
// the destination, 4 alpha blend by the colour's alpha alone. Always its
// built-in definition and its one fixed-function path. The screen effects
// set the textures and the blend mode after Create.
//
//   auto* c = static_cast<pcClearShader*>(CreateShaderInstance(HashName("clear"), 0x203, nullptr, 0, 0x4, ...));
//   c->texture0_ = GetRenderTargetTexture(2);        // blend mode 1 from material flag 0x4
//
// Material flags: 0x200000 clamps texture 0, 0x80000 writes alpha only.
// Queue 1. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;
struct RedTexture;

constexpr uint32_t kClearStartsBlended = 0x4;
constexpr uint32_t kClearAlphaOnly = 0x80000;
constexpr uint32_t kClearClampTexture = 0x200000;

class pcClearShader : public pcRedShaderClass<pcClearShader> {
public:
    static constexpr const char* kTypeName = "clear";
    static constexpr const char* kDescriptorName = nullptr;
    static constexpr int32_t kFlags = 0x00;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x11}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }

    pcRedVertexFormat* format_ = nullptr;
    RedTexture* texture0_ = nullptr;
    RedTexture* texture1_ = nullptr;
    uint32_t materialFlags_ = 0;
    uint32_t blendMode_ = 0;   // 0-4
};
