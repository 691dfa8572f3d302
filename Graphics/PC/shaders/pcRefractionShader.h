// pcRefractionShader ("Refraction"): translucent model surfaces that show the
// scene behind them (the scene copy, render-target texture 2, unless a source
// is set) displaced by a bump map. An opaque one is drawn by the built-in
// "normal" instance instead. Without pixel shaders and without the bump
// environment operation it falls back to a plain blended pass.
//
//   auto* r = static_cast<pcRefractionShader*>(CreateShaderInstance(HashName("Refraction"), 0x222, tex, 2, 0x44, ...));
//   r->SetBumpScale(0.02f);
//
// Queue 16. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/pcRedShaderClass.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DXMath.h"

class pcRedVertexFormat;
struct RedTexture;

class pcRefractionShader : public pcRedShaderClass<pcRefractionShader> {
public:
    static constexpr const char* kTypeName = "Refraction";
    static constexpr const char* kDescriptorName = "refration_shader.xml";
    static constexpr int32_t kFlags = 24;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x42}}, {2, {0x21, 0x42}}, {1, {0x42}}, {1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);
    // Code (bit 2 refraction, bit 4 base texture, bit 8 bump map) to technique and back.
    static uint32_t TechniqueOfCode(uint32_t code);
    static uint32_t CodeOfTechnique(uint32_t technique);

    struct Statics {
        D3DMATERIAL9 material{};
        float bump[4] = {1, 0, 0, 1};
        Matrix4 refraction = Matrix4::Identity();
        uint8_t projectedBump = 0;
        uint8_t refractionSupported = 0;
    };
    static Statics& S();

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 16; }
    RedShadingState* CreateShadingState() override;
    int32_t GetDepthTechnique() override { return (materialFlags_ & 0x2) != 0 ? 1 : 0; }
    void DrawDepthOnly(DrawRecord& record) override;
    bool IsOpaque() override { return false; }
    bool IsTranslucent() override { return true; }
    uint32_t GetShaderList(pcRedShader** list, uint32_t max, DrawRecord& record) override;
    void ResetStatics() override;

    void SetBaseTexture(uint32_t nameHash, const ShadingTransform* transform);
    void SetBumpTexture(uint32_t nameHash, const ShadingTransform* transform);
    void SetBumpScale(float scale) { bumpScale_ = scale; }
    void SetRefractionSource(RedTexture* texture) { source_ = texture; }

    pcRedVertexFormat* format_ = nullptr;
    pcRedVertexFormat* depthFormat_ = nullptr;
    RedTexture* source_ = nullptr;
    ShadingTransform bumpTransform_{};
    uint32_t colour_ = 0x00FFFFFFu;
    float bumpScale_ = 0.015f;
    uint32_t texture0_ = 0, texture2_ = 0, texture1_ = 0, texture3_ = 0;
    uint32_t materialFlags_ = 0;
    float diffuse_[4] = {1, 1, 1, 1};
    float specular_[4] = {0, 0, 0, 1};
    float power_ = 32.0f;
    ShadingTransform baseTransform_{};
    ShadingTransform storedTransform_{};
    uint32_t spare_ = 0;
};
