// pcShadowQuadShader ("ShadowQuad"): a screen quad drawn wherever the
// stencil count is not zero: at level 0 it darkens the colour by the record
// colour's alpha (texture factor), at level 1 it writes that alpha alone
// (pixel constant c0) into the screen shadow texture. Made by the shadow
// quad renderable for layout 2 (position only), vertices in clip space.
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
    RedShadingState* CreateShadingState() override { return nullptr; }

    pcRedVertexFormat* format_ = nullptr;
};
