// pcSkyFogShader ("SkyFog"): a full-screen layer that blends the fog texture
// in where the destination alpha is low (the normal shader writes a depth
// ramp into the destination alpha). The sky effect sets the texture.
//
//   auto* f = static_cast<pcSkyFogShader*>(CreateShaderInstance(HashName("SkyFog"), 0x202, ...));
//   f->fogTexture_ = RedTexture::Find(HashName("skyfog"));
//
// Queue 16. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;
struct RedTexture;

class pcSkyFogShader : public pcRedShaderClass<pcSkyFogShader> {
public:
    static constexpr const char* kTypeName = "SkyFog";
    static constexpr const char* kDescriptorName = "skyfog_shader.xml";
    static constexpr int32_t kFlags = 0x10;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 16; }

    RedTexture* fogTexture_ = nullptr;
    pcRedVertexFormat* format_ = nullptr;
};
