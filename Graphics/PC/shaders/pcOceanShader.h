// pcOceanShader ("Ocean"): the open-sea surface of water mode 1 with two
// scrolling maps; at level 0 a colour pass, then in the scene pass the
// far-fade ramp into the destination alpha.
//
//   auto* o = static_cast<pcOceanShader*>(CreateShaderInstance(HashName("Ocean"), 0x2A2, ...));
//   o->mapA_ = first; o->transformA_ = t1; o->mapB_ = second; o->transformB_ = t2;
//
// Queue 1. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;
struct RedTexture;

class pcOceanShader : public pcRedShaderClass<pcOceanShader> {
public:
    static constexpr const char* kTypeName = "Ocean";
    static constexpr const char* kDescriptorName = "ocean_shader.xml";
    static constexpr int32_t kFlags = 20;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x42}}, {2, {0x42, 0x21}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }
    int32_t GetDepthTechnique() override { return 0; }
    void DrawDepthOnly(DrawRecord& record) override;

    pcRedVertexFormat* format_ = nullptr;
    pcRedVertexFormat* depthFormat_ = nullptr;
    uint32_t unused_ = 0;
    RedTexture* mapB_ = nullptr;
    RedTexture* mapA_ = nullptr;
    ShadingTransform transformA_{};
    ShadingTransform transformB_{};
    float spare_[4] = {};
};
