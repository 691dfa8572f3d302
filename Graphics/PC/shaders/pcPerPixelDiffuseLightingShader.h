// pcPerPixelDiffuseLightingShader ("perpixeldiffuselighting"): per-pixel
// diffuse light over a normal-shader material, with a normalisation cube map
// or the material's bump map: pass 0 draws the ambient colours and the
// directional and omni lights in batches of one to three, pass 1 adds the
// spot light and the light that projects a texture. The normal shader lists
// the built-in instance (GetBuiltinShader(3)) before itself when its material
// and the video settings ask for it, and this class reads that instance's
// material (bump map, flags, texture transforms).
//
// Level 0 draws nothing. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcPerPixelDiffuseLightingShader : public pcRedShaderClass<pcPerPixelDiffuseLightingShader> {
public:
    static constexpr const char* kTypeName = "perpixeldiffuselighting";
    static constexpr const char* kDescriptorName = "perpixeldiffuselighting_shader.xml";
    static constexpr int32_t kFlags = 40;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}, {1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }

    // Lights per batch of a technique: 3, 2 or 1.
    static uint32_t BatchSize(uint32_t technique) { return 3 - technique % 3; }
};
