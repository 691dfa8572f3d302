// pcPerVertexDiffuseLightingShader ("pervertexdiffuselighting"): one pass that
// lights geometry in the vertex program from the draw's light set (ambient,
// two directional, up to four omni lights or two and a spot). It draws no
// material of its own: the built-in instance (GetBuiltinShader(2)) is a
// lighting pass over geometry another shader also draws.
//
//   pcRedShader* s = GetBuiltinShader(2);
//   SubmitPrimitive(primitive, s, &world, colour, 0, nullptr, 0, nullptr);
//
// Level 0 writes depth only and draws nothing; level 1 fills registers 19-37
// (and the spot's stages) when the light set changes. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

struct LightSet;

class pcPerVertexDiffuseLightingShader : public pcRedShaderClass<pcPerVertexDiffuseLightingShader> {
public:
    static constexpr const char* kTypeName = "pervertexdiffuselighting";
    static constexpr const char* kDescriptorName = "pervertexdiffuselighting_shader.xml";
    static constexpr int32_t kFlags = 40;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}, {1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }

    // The set whose constants are in the registers, and the draw-constant serial they were written at.
    const LightSet* lastLightSet_ = nullptr;
    uint32_t lastLightSerial_ = 0;
};
