// pcShadowQuadShader ("ShadowQuad"): a screen quad drawn wherever the
// stencil count is not zero, darkening the colour by the record colour's
// alpha (fixed-function path, level 0; the level-1 path that writes the
// screen shadow texture's alpha is not built). Made by the shadow quad
// renderable for layout 2 (position only), vertices in clip space.
//
// Queue 16. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;

class pcShadowQuadShader : public pcRedShaderClass<pcShadowQuadShader> {
public:
    static constexpr const char* kTypeName = "ShadowQuad";
    static constexpr const char* kDescriptorName = nullptr;   // built in: no level carries its definition
    static constexpr int32_t kFlags = 0;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 16; }

    pcRedVertexFormat* format_ = nullptr;
};
