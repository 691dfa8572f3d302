// pcNormalMapAdderShader ("NormalMapAdder"): blends one or two normal-map
// textures into a render target: the water's animated normal frames (option
// 0) and the bump rings of splashes (option 1). Draws nothing at level 0.
//
//   auto* n = static_cast<pcNormalMapAdderShader*>(CreateShaderInstance(HashName("NormalMapAdder"), 0x2E2, ...));
//   n->textureA_ = ring; n->blend_ = 0.5f; n->option_ = 1;
//
// Queue 1. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;
struct RedTexture;

class pcNormalMapAdderShader : public pcRedShaderClass<pcNormalMapAdderShader> {
public:
    static constexpr const char* kTypeName = "NormalMapAdder";
    static constexpr const char* kDescriptorName = "normalmapadder_shader.xml";
    static constexpr int32_t kFlags = 16;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x0}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }

    pcRedVertexFormat* formatA_ = nullptr;
    pcRedVertexFormat* formatB_ = nullptr;
    RedTexture* textureA_ = nullptr;
    RedTexture* textureB_ = nullptr;
    ShadingTransform transformA_{};
    ShadingTransform transformB_{};
    float blend_ = 0.5f;
    uint32_t option_ = 0;
};
