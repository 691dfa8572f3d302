// pcSpecularLightingShader ("specularlighting"): additive highlights over a
// normal-shader material from the lights of the draw's set that carry the
// specular flag (0x800), and from the material's specular map or the set's
// ambient texture. The normal shader lists the built-in instance
// (GetBuiltinShader(4)) after itself when the material and the video
// settings ask for it; this class reads that instance's specular colour and
// power, maps, flags and texture transforms.
//
//   float w[4]; pcSpecularLightingShader::BandWeights(55.0f, w);   // ~(0, 0.5, 0.5, 0)
//
// Level 0 draws nothing. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcSpecularLightingShader : public pcRedShaderClass<pcSpecularLightingShader> {
public:
    static constexpr const char* kTypeName = "specularlighting";
    static constexpr const char* kDescriptorName = "specularlighting_shader.xml";
    static constexpr int32_t kFlags = 40;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}, {1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }

    // Lights per batch of a technique (0 to 9).
    static uint32_t BatchSize(uint32_t technique);
    // The weights of the four exponent bands that blend a specular power.
    static void BandWeights(float power, float weights[4]);
};
