// pcLightBeamShader ("LightBeam"): light beams (and the debug lines) in the
// vertex colour times the draw colour, fading out with depth through
// "linear_ramp": u = (depth - far-scene start) / (near-scene far clip -
// far-scene start).
//
//   pcRedShader* beam = CreateShaderInstance(HashName("LightBeam"), 0x282, nullptr, 0, 0x40, ...);
//
// Material flag 0x40 additive. Queue 16. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;

class pcLightBeamShader : public pcRedShaderClass<pcLightBeamShader> {
public:
    static constexpr const char* kTypeName = "LightBeam";
    static constexpr const char* kDescriptorName = "lightbeam_shader.xml";
    static constexpr int32_t kFlags = 4;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 16; }
    bool IsTranslucent() override { return true; }

    pcRedVertexFormat* format_ = nullptr;
    uint32_t materialFlags_ = 0;
};
