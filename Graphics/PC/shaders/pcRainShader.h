// pcRainShader ("Rain"): rain streaks whose alpha follows how wide they are
// on screen: the streak width in pixels over the streak's depth, at most the
// width limit.
//
//   pcRedShader* rain = CreateShaderInstance(HashName("Rain"), 0x282, nullptr, 0, 0x4, ...);
//   SubmitPrimitive(streaks, rain, &world, 0x80FFFFFF, 0, nullptr, 0, nullptr);   // alpha x width / depth
//
// Material flag 0x40 additive. Queue 16. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;

class pcRainShader : public pcRedShaderClass<pcRainShader> {
public:
    static constexpr const char* kTypeName = "Rain";
    static constexpr const char* kDescriptorName = "rain_shader.xml";
    static constexpr int32_t kFlags = 4;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 16; }
    bool IsTranslucent() override { return true; }

    // The alpha a draw of record alpha `alpha` gets at depth d with f pixels per unit at distance 1.
    uint32_t StreakAlpha(uint32_t alpha, float depth, float pixelsPerUnit) const;

    pcRedVertexFormat* format_ = nullptr;
    uint32_t materialFlags_ = 0;
    float streakWidth_ = 0.02f;
    float widthLimit_ = 2.0f;
};
