// pcStencilShadowShader ("StencilShadow"): draws shadow volumes into the
// stencil buffer without touching colour or depth: front faces increment,
// back faces decrement. The stencil shadow code creates it as
// "stencilshadow" and sets the volume kind: 0 a processor-built volume,
// 1 - 5 the GPU volume layouts, of which kinds 2 - 5 draw with the preset
// formats that ResetStatics declares once per device (layout 0x5800).
//
//   auto* s = static_cast<pcStencilShadowShader*>(CreateShaderInstance(HashName("stencilshadow"), 2, ...));
//   s->SetVolumeKind(0);
//
// Level 0: two passes (increment with cull mode 1, decrement with 2). Level
// 1: per shadow-casting light of the record's set c40/c41 for the programs
// and one volume draw (two-sided stencil) or two (increment first); the
// technique is k, k + 5 or k + 10 by the set's light kinds. Queue 4. Main
// thread only.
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
    static constexpr uint32_t kPresetLayout = 0x5800;
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 4; }
    // Declares the preset formats (once per device) and reads the two-sided stencil cap.
    void ResetStatics() override;

    // Stores the kind; kinds 2 - 5 switch to that kind's preset format.
    void SetVolumeKind(uint32_t kind);
    uint32_t GetVolumeKind() const { return volumeKind_; }
    // The preset format of kind 2 - 5 (declared on first use), else null.
    static pcRedVertexFormat* PresetFormat(uint32_t kind);
    static bool HasTwoSidedStencil();
    // The level-1 technique of a record: the kind, + 5 with point or spot lights, + 10 with both kinds.
    static uint32_t TechniqueFor(uint32_t kind, const DrawRecord& record);

    pcRedVertexFormat* format_ = nullptr;
    uint32_t volumeKind_ = 1;
};
