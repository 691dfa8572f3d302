// pcWaterShader ("Water"): the water surface. Fixed function (level 0): the
// base map twice with opposite scrolls through the frame blend, then, at
// water detail 2, the animated frames' blend into the destination alpha and
// the sun's specular glint added through it. Level 1: shader programs with
// projected-bump or plain reflection; level 2: pixel shader 2.0 reflection
// with a rotating bump matrix. The water renderer sets the instance's pairs
// and textures and the class statics before each frame.
//
//   auto* w = static_cast<pcWaterShader*>(CreateShaderInstance(HashName("Water"), 0x222, ...));
//   w->SetBasePair(map, &t1, map, &t2, 0.5f);
//   pcWaterShader::SetColours(first, second);  pcWaterShader::SetFade(0.2f, 0.9f);
//
// Queue 8. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/pcRedShaderClass.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DXMath.h"

class pcRedVertexFormat;
struct RedTexture;

class pcWaterShader : public pcRedShaderClass<pcWaterShader> {
public:
    static constexpr const char* kTypeName = "Water";
    static constexpr const char* kDescriptorName = "water_shader.xml";
    static constexpr int32_t kFlags = 16;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x42}}, {1, {0x41}}, {3, {0x41, 0x41, 0x41}}};
    static void FillTables(ShaderPathTables& tables);

    struct TexturePair {
        RedTexture* a = nullptr;
        RedTexture* b = nullptr;
        ShadingTransform transformA{};
        ShadingTransform transformB{};
        float blend = 0.0f;
    };
    struct Statics {
        Vector4 colour{1, 1, 1, 1};    // first water colour
        Vector4 colour2{1, 1, 1, 1};   // second water colour
        Vector4 fade{0, 0, 0, 1};      // (0, 0, a, b)
        Vector3 sun{1, 0, 0};
        uint8_t option = 1;
        uint8_t projectedBump = 0;
        Matrix4 bump = Matrix4::Identity();
        D3DMATERIAL9 material{};
        uint32_t cubeNormalization = HashName("cube_normalizationmap");
        uint32_t linearRamp = HashName("linear_ramp");
    };
    static Statics& S();

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 8; }
    void ResetStatics() override;

    // Each: textures A and B, their transforms (null: not in use) and the blend.
    void SetNormalFramesPair(RedTexture* a, const ShadingTransform* ta, RedTexture* b, const ShadingTransform* tb,
                             float blend);
    void SetSecondPair(RedTexture* a, const ShadingTransform* ta, RedTexture* b, const ShadingTransform* tb,
                       float blend);
    void SetBasePair(RedTexture* a, const ShadingTransform* ta, RedTexture* b, const ShadingTransform* tb, float blend);
    void SetAnimatedPair(RedTexture* a, const ShadingTransform* ta, RedTexture* b, const ShadingTransform* tb,
                         float blend);
    // The element of the 3 x 2 matrix (rows m00 m01 / m10 m11 / tu tv); identity when not in use.
    static float GetTransformElement(const ShadingTransform& t, int row, int column);

    static void SetColours(const Vector4& first, const Vector4& second);
    // The fade pair, each clamped to 0 .. 1.
    static void SetFade(float a, float b);
    static void SetSun(const Vector3& sun) { S().sun = sun; }
    static void SetOption(bool on) { S().option = on ? 1 : 0; }

    pcRedVertexFormat* format_ = nullptr;
    RedTexture* reflection_ = nullptr;
    RedTexture* normalMap_ = nullptr;
    TexturePair pairs_[4];   // normal frames, second, base, animated
};
