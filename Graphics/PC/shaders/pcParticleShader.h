// pcParticleShader ("Particle"): the particle renderer's batches and other
// particle geometry of the effects. Technique 0 modulates the vertex colour,
// the texture and the draw colour; technique 1 (screen projection on) also
// samples a copy of the screen at the point each vertex's normal carries
// (heat distortion).
//
//   const uint32_t texture = HashName("tst_spark");
//   auto* p = static_cast<pcParticleShader*>(CreateShaderInstance(HashName("Particle"), 0x282, &texture, 1, 0x44, ...));
//   p->screenProjection_ = 1;                          // a distortion batch (layout 0x2A2)
//   p->screenTexture_ = GetRenderTargetTexture(2);
//
// Material flags: 0x2 alpha-tested, 0x40 additive, 0x40000 depth write,
// 0x44 translucent (queue 16). Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;
struct RedTexture;

class pcParticleShader : public pcRedShaderClass<pcParticleShader> {
public:
    static constexpr const char* kTypeName = "Particle";
    static constexpr const char* kDescriptorName = "particle_shader.xml";
    static constexpr int32_t kFlags = 20;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}, {1, {0x41}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord& record) override;
    bool IsTranslucent() override { return (materialFlags_ & 0x44) != 0; }

    uint32_t texture_ = 0;   // name hash, looked up at each draw
    uint32_t materialFlags_ = 0;
    uint8_t depthFade_ = 0;
    float sizeScale_ = 1.0f;
    float spareFloat_ = 1.0f;
    uint32_t spareWord_ = 0;
    uint8_t screenProjection_ = 0;
    RedTexture* screenTexture_ = nullptr;   // not owned
    uint8_t alphaOnly_ = 0;                 // level 1: darkens the destination alpha only
    pcRedVertexFormat* format_ = nullptr;
};
