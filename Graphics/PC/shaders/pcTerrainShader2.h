// pcTerrainShader2 ("Terrain2"): the shader-only terrain path: three layers
// and the detail texture at three scales in one pass, then the shadow texture
// and the shadow-casting light in a second. It draws only while the Terrain2
// switch is on (SetTerrain2Enabled, pcTerrainShader.h), which reads as off on
// a fixed-function GPU: there its level-0 path draws nothing. Its textures
// and planes are TerrainShaderState's layers2 and detail2.
//
//   pcRedShader* s = CreateShaderInstance(HashName("Terrain2"), 0x5122, layers, 3, 0, &white, &black, 32.0f);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;

class pcTerrainShader2 : public pcRedShaderClass<pcTerrainShader2> {
public:
    static constexpr const char* kTypeName = "Terrain2";
    static constexpr const char* kDescriptorName = "normal_terrain_shader.xml";
    static constexpr int32_t kFlags = 0x10;
    // No built-in definition: a fixed-function GPU's stays empty.
    static constexpr ShaderTechniqueRow kRows[] = {{0, {}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }
    int32_t GetDepthTechnique() override { return 0; }
    void DrawDepthOnly(DrawRecord& record) override;
    uint32_t GetShaderList(pcRedShader** list, uint32_t max, DrawRecord& record) override;
    void BuildDefaultDefinition() override {}
    void ResetStatics() override;

    uint8_t slots_[4] = {255, 255, 255, 255};
    uint8_t litFirst_ = 0;
    pcRedVertexFormat* format_ = nullptr;
    pcRedVertexFormat* positionFormat_ = nullptr;
};
