// pcDecalShader ("Decal"): decals blended into the scene with a 2x
// multiplicative blend (destination x source x 2), so a texel of mid grey
// leaves the surface unchanged. The texture fades to mid grey by its own
// alpha and by the vertex alpha.
//
//   const uint32_t textures[2] = {HashName("tst_scorch"), 0};
//   pcRedShader* decal = CreateShaderInstance(HashName("Decal"), 0x282, textures, 2, 0, ...);
//
// Level 0 draws only with texture 0; level 1 takes technique 1 with both
// textures, 2 with texture 1 alone. Queue 1. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;

class pcDecalShader : public pcRedShaderClass<pcDecalShader> {
public:
    static constexpr const char* kTypeName = "Decal";
    static constexpr const char* kDescriptorName = "decal_shader.xml";
    static constexpr int32_t kFlags = 16;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }

    uint32_t texture0_ = 0;   // name hashes, looked up at each draw
    uint32_t texture1_ = 0;
    uint32_t materialFlags_ = 0;
    pcRedVertexFormat* format_ = nullptr;
};
