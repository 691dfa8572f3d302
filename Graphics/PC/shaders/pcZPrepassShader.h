// pcZPrepassShader ("zprepass"): depth without colour, ahead of the colour
// passes. The device makes one built-in instance "zprepass" (layout 0x1002)
// at start-up. The depth pre-pass and the occlusion proxies
// (DrawRecordDepthOnly) begin its pass, then the item's own shader draws
// with its DrawDepthOnly; a translucent item's depth-only copy (draw flag
// 0x8000000) is drawn through this class's DrawPass: at level 0 by the
// instance itself, at level 1 again by the item's DrawDepthOnly.
//
//   pcRedShader* z = GetBuiltinShader(1);     // pcRedRenderer.h
//
// Technique 0 opaque depth, 1 alpha-tested depth (chosen by texture 0).
// Always built in: no level carries its definition, and on a shader card an
// instance waiting for one would never draw. Queue 1. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/pcRedShaderClass.h"

class pcRedVertexFormat;

class pcZPrepassShader : public pcRedShaderClass<pcZPrepassShader> {
public:
    static constexpr const char* kTypeName = "zprepass";
    static constexpr const char* kDescriptorName = nullptr;
    static constexpr int32_t kFlags = 40;
    static constexpr ShaderTechniqueRow kRows[] = {{1, {0x21}}, {1, {0x21}}};
    static void FillTables(ShaderPathTables& tables);

    void Setup(const ShaderCreateArgs& args);
    uint32_t GetDrawQueue(const DrawRecord&) override { return 1; }

    // The material layout of the normal shader; only texture 0, the flags,
    // the texture transform and the format are used.
    uint32_t texture0_ = 0;
    uint32_t texture2_ = 0;
    uint32_t texture1_ = 0;
    uint32_t texture3_ = 0;
    uint32_t materialFlags_ = 0;
    float diffuse_[4] = {};
    float specular_[4] = {};
    float specularPower_ = 0.0f;
    ShadingTransform transform_{};
    ShadingTransform detailTransform_{};
    uint32_t spare_ = 0;
    pcRedVertexFormat* format_ = nullptr;
};
