// pcInterfaceShader ("Interface"): 2D interface quads and text in screen
// space, optionally drawn twice with a drop shadow first. The interface
// elements set the fields after Create; the mode picks the technique.
//
//   pcRedShader* s = CreateShaderInstance(HashName("Interface"), 0x202, &texture, 1, 0, nullptr, nullptr, 32.0f);
//   auto* ui = static_cast<pcInterfaceShader*>(s);
//   ui->dropShadow_ = 1;                       // black at half the alpha, offset (1.5, -1.5)
//   SubmitPrimitive(quad, s, &world, 0xFFFFFFFF, kDrawNow, nullptr, 0, nullptr);
//
// Modes: 0 two textures modulated by the colour (format C), 1 vertex colours
// (format D), 2 one texture (format A) or the colour alone (format B);
// material flag 0x40 blends additively. Queue 16. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;

constexpr uint32_t kInterfaceAdditive = 0x40;

class pcInterfaceShader : public pcRedShaderClass<pcInterfaceShader> {
public:
    static constexpr const char* kTypeName = "Interface";
    static constexpr const char* kDescriptorName = "interface_shader.xml";
    static constexpr int32_t kFlags = 0x28;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x11}}, {1, {0x11}}, {1, {0x11}}, {1, {0x11}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 16; }
    void ResetStatics() override;

    // The four formats: A position and one coordinate set, B position only,
    // C two coordinate sets, D position and colour (rebuilt by ResetStatics).
    static pcRedVertexFormat* Format(int index);

    uint32_t texture0_ = 0;   // NameHash ids, 0 for none
    uint32_t texture1_ = 0;
    uint8_t dropShadow_ = 0;
    uint32_t mode_ = 2;
    uint32_t materialFlags_ = 0;
};
