// pcNormalShader ("Normal"): the shader of ordinary model geometry: every
// segment whose render type names "Normal" or no registered class, and the
// built-in "normal" instance. It decides per draw record whether the item
// is drawn opaque, alpha-tested or translucent, whether it receives the
// shadow texture or the projector light's texture, whether the lighting
// shaders draw with it, and it animates its material (scrolling, atlas
// frames, pulsing colour, colour driven by a named light).
//
//   const uint32_t textures[4] = {HashName("tst_trooper_red"), 0, 0, 0};
//   pcRedShader* s = CreateShaderInstance(HashName("Normal"), 0x222, textures, 4, 0x1, &diffuse, &specular, 32.0f);
//   s->SetMaterialParams({16, 8, 0});       // with material flag 0x4000000: a 4 x 4 atlas at 8 frames a second
//   SubmitPrimitive(segmentPrimitive, s, &world, 0xFFFFFFFF, 0, nullptr, 0, state);
//
// Level 0: five fixed-function techniques (0 outside the scene, 1 opaque,
// 2 alpha-tested, 3 translucent, 4 shadow receiving); level 1: twenty
// techniques of "normal_shader.xml" chosen by a 5-bit code. The scene hands
// the class its shadow reception (ShadowReception.h) and, for light-driven
// colours, a light lookup (SetLightColourLookup). Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"
#include "Graphics/PC/RedShadingState.h"
#include "platform/d3d9/D3DXMath.h"

class pcRedVertexFormat;
struct RedTexture;

// The animation of one instance's material (owned by the instance).
struct MaterialAnimation {
    float baseColour[4] = {1, 1, 1, 1};
    uint32_t lightName = 0;
    const Vector4* lightColour = nullptr;   // looked up once, then kept until the lookup is set again
    uint32_t lookupGeneration = 0;
    uint8_t scrollU = 0, scrollV = 0;
    uint8_t pulseMinimum = 255, pulseSpeed = 0;
    uint8_t atlasRows = 1, atlasColumns = 1, atlasRate = 0;
    uint8_t spare = 0;
};

// The colour of the light of that name (a stable pointer), or null.
using ShaderLightColourLookup = const Vector4* (*)(uint32_t lightNameHash);

class pcNormalShader : public pcRedShaderClass<pcNormalShader> {
public:
    static constexpr const char* kTypeName = "Normal";
    static constexpr const char* kDescriptorName = "normal_shader.xml";
    static constexpr int32_t kFlags = 40;
    // The alpha-tested (2) and shadowed (4) techniques write their colour only; a second pass lays the
    // far-fade alpha over the same pixels, which the sky fog reads to show the near scene.
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x42}}, {1, {0x42}}, {2, {0x42, 0x21}}, {1, {0x42}}, {2, {0x42, 0x21}}};
    static void FillTables(ShaderPathTables& tables);

    ~pcNormalShader() override;
    void Setup(const ShaderCreateArgs& args);

    uint32_t GetDrawQueue(const DrawRecord& record) override;
    RedShadingState* CreateShadingState() override;
    void SetMaterialParams(const ShaderMaterialParams& params) override;
    int32_t GetDepthTechnique() override { return (materialFlags_ & 0x2) != 0 ? 1 : 0; }
    void DrawDepthOnly(DrawRecord& record) override;
    bool IsOpaque() override { return (materialFlags_ & 0x46) == 0; }
    bool IsTranslucent() override { return (materialFlags_ & 0x44) != 0; }
    uint32_t GetShaderList(pcRedShader** list, uint32_t max, DrawRecord& record) override;
    uint32_t GetSortId(DrawRecord& record, uint32_t technique) override;
    void ResetStatics() override;

    // Runs the material animation for the time since the last ResetStatics.
    void UpdateMaterialAnimation();

    // The class's level-1 technique of a code and back (filled by ResetStatics).
    static uint32_t TechniqueOfCode(uint32_t code);
    static uint32_t CodeOfTechnique(uint32_t technique);
    // Also drops every instance's kept light colour (the light manager sets it
    // at start-up and shutdown, so no light pointer crosses a level load).
    static void SetLightColourLookup(ShaderLightColourLookup lookup);

    pcRedVertexFormat* format_ = nullptr;
    pcRedVertexFormat* depthFormat_ = nullptr;
    uint32_t texture0_ = 0;   // diffuse
    uint32_t texture1_ = 0;   // detail (Create's third)
    uint32_t texture2_ = 0;   // Create's second (kept)
    uint32_t texture3_ = 0;   // Create's fourth (kept)
    uint32_t materialFlags_ = 0;
    float diffuse_[4] = {};    // red, green, blue, alpha in 0..1
    float specular_[4] = {};
    float specularPower_ = 0.0f;
    ShadingTransform transform_{};         // the first texture transform
    ShadingTransform detailTransform_{};
    MaterialAnimation* animation_ = nullptr;
    uint8_t perPixelLit_ = 0;
};
