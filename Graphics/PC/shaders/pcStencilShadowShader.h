// pcStencilShadowShader ("StencilShadow"): draws shadow volumes into the
// stencil buffer without touching colour or depth: front faces increment,
// back faces decrement (two passes). The stencil shadow code creates it as
// "stencilshadow" and sets the volume kind (0 processor-built, 1 - 5 the GPU
// volume layouts). Only its fixed-function path is built (level 0): the
// level-1 programs that extrude the GPU volumes are not.
//
//   auto* s = static_cast<pcStencilShadowShader*>(CreateShaderInstance(HashName("stencilshadow"), 2, ...));
//   s->SetVolumeKind(0);
//
// Queue 4. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;

class pcStencilShadowShader : public pcRedShaderClass<pcStencilShadowShader> {
public:
    static constexpr const char* kTypeName = "StencilShadow";
    static constexpr const char* kDescriptorName = nullptr;   // built in: no level carries its definition
    static constexpr int32_t kFlags = 0;
    static constexpr ShaderTechniqueRow kRows[] = {{2, {0x21, 0}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 4; }
    // Stores the kind; the preset layouts of kinds 2 - 5 are not registered yet, so the format stays.
    void SetVolumeKind(uint32_t kind) { volumeKind_ = kind; }
    uint32_t GetVolumeKind() const { return volumeKind_; }

    pcRedVertexFormat* format_ = nullptr;
    uint32_t volumeKind_ = 1;
};
