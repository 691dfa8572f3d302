// pcPreReflectionShader ("PreReflection"): depth only, with the depth test
// off, where the water plane lies before its reflection is drawn.
//
//   CreateShaderInstance(HashName("PreReflection"), 0x222, nullptr, 0, 0, &white, &black, 32.0f);
//
// Queue 1. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;

class pcPreReflectionShader : public pcRedShaderClass<pcPreReflectionShader> {
public:
    static constexpr const char* kTypeName = "PreReflection";
    static constexpr const char* kDescriptorName = "prereflection_shader.xml";
    static constexpr int32_t kFlags = 0;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x11}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }

    uint32_t materialFlags_ = 0;
    uint32_t unused_ = 0;
    pcRedVertexFormat* format_ = nullptr;
    uint32_t planeId_ = 0;   // the reflection plane the marker belongs to (the water renderer's)
};
