// pcZPrepassShader ("zprepass"): depth without colour, ahead of the colour
// passes. The device makes one built-in instance "zprepass" (layout 0x1002)
// at start-up; the depth pre-pass and the occlusion proxies
// (DrawRecordDepthOnly) begin its pass, then the item's own shader draws
// with its DrawDepthOnly.
//
//   pcRedShader* z = GetBuiltinShader(1);     // pcRedRenderer.h
//
// Technique 0 opaque depth, 1 alpha-tested depth. Queue 1. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;

class pcZPrepassShader : public pcRedShaderClass<pcZPrepassShader> {
public:
    static constexpr const char* kTypeName = "zprepass";
    static constexpr const char* kDescriptorName = "zprepass_shader.xml";
    static constexpr int32_t kFlags = 40;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}, {1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }

    pcRedVertexFormat* format_ = nullptr;
    uint32_t materialFlags_ = 0;
};
