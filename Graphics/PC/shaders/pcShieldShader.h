// pcShieldShader ("Shield"): energy shields, an additive shell whose texture
// scrolls, lit by a highlight of the scene's first default sun and faded by
// camera distance through "linear_ramp".
//
//   const uint32_t texture = HashName("tst_shield");
//   auto* s = static_cast<pcShieldShader*>(CreateShaderInstance(HashName("Shield"), 0x282, &texture, 1, 0,
//                                                                &diffuse, &specular, 32.0f));
//   s->animation_[0] += du;                  // scroll u, v; [2] transparency; [3] to the programs
//   pcShieldShader::fadeStart_ = 40.0f;      // class-wide, written every frame
//   pcShieldShader::fadeEnd_ = 80.0f;
//
// Level 0 takes technique 1 when the vertices carry a texture set, else 0
// (no shield texture). Every Create clears the class state. Queue 16. Main
// thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;

class pcShieldShader : public pcRedShaderClass<pcShieldShader> {
public:
    static constexpr const char* kTypeName = "Shield";
    static constexpr const char* kDescriptorName = "shield_shader.xml";
    static constexpr int32_t kFlags = 0x28;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x141}}, {1, {0x241}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 16; }

    // The fade ramp (A, B) of u = depth x A + B: rising from start to end for
    // a far-scene draw, falling otherwise; (0, 1) for an empty range (end <=
    // start) and, on the program path, for a start at or below 0.
    static void FadeRamp(bool rising, bool programPath, float* a, float* b);
    // Times the level-1 light-space basis was derived from a new sun direction since the last Create.
    static uint32_t BasisUpdateCount();

    static inline float fadeStart_ = 0.0f;
    static inline float fadeEnd_ = 0.0f;

    pcRedVertexFormat* format_ = nullptr;
    uint32_t texture_ = 0;   // name hash, looked up at each draw
    uint32_t diffuse_ = 0xFFFFFFFFu;
    uint32_t specular_ = 0xFF000000u;
    float power_ = 32.0f;
    float k_ = 0.0f;   // sqrt(power) x 0.3
    float animation_[4] = {};
};
