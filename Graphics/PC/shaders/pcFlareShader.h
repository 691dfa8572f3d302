// pcFlareShader ("flare"): lens-flare sprites: the vertex colour, the sprite
// texture's alpha and the instance colour scaled by the draw colour.
//
//   auto* f = static_cast<pcFlareShader*>(CreateShaderInstance(HashName("flare"), 0x282, nullptr, 0, 0x20040, &c, ...));
//   f->texture_ = RedTexture::Find(HashName("tst_flare"));   // the flare effect's
//
// Material flags: 0x40 additive, 0x20000 no depth test (drawn over
// everything), 0x100000 point filtering. Queue 16. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;
struct RedTexture;

class pcFlareShader : public pcRedShaderClass<pcFlareShader> {
public:
    static constexpr const char* kTypeName = "flare";
    static constexpr const char* kDescriptorName = "flare_shader.xml";
    static constexpr int32_t kFlags = 36;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 16; }
    bool IsTranslucent() override { return true; }

    RedTexture* texture_ = nullptr;   // not owned
    uint32_t materialFlags_ = 0;
    uint32_t colour_ = 0xFFFFFFFFu;   // ARGB
    pcRedVertexFormat* format_ = nullptr;
};
