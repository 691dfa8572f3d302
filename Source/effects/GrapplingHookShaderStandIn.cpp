// Stand-in for the effect files' grappling-hook shader hooks until they are built: the one "particle" instance, untextured.
#include "Source/effects/GrapplingHookShader.h"

#include <cstdint>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "base/NameHash.h"

namespace {
pcRedShader* s_hookShader = nullptr;
const uint32_t s_hookTextures[1] = {0u};
}  // namespace

void CreateGrapplingHookShader() {
    if (s_hookShader != nullptr) return;
    const uint32_t diffuse = 0xFFFFFFFFu, specular = 0xFF000000u;
    s_hookShader = CreateShaderInstance(HashName("particle"), GetShaderSupport() != 0 ? 0x9282u : 0x0282u, s_hookTextures, 1,
                                        0x10004u, &diffuse, &specular, 32.0f);
}

void ReleaseGrapplingHookShader() {
    ReleaseShaderInstance(s_hookShader);
    s_hookShader = nullptr;
}

pcRedShader* GetGrapplingHookShader() { return s_hookShader; }
