// The grappling hook's cable shader instance: one global reference, made at mission start and dropped at
// every level unload (and forgotten when the level's heaps go without an unload).
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedShader.h"
#include "Source/effects/EffectLevelServices.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kParticleShader = HashName("particle");
constexpr uint32_t kShaderFlags = 0x10004u;

pcRedShader* s_cable = nullptr;
// The cable's texture name; nothing sets it, so the cable is drawn untextured.
uint32_t s_cableTexture = 0;

void DiscardLevelCableShader(const void* begin, const void* end) {
    if (LiesInSpan(s_cable, begin, end)) s_cable = nullptr;
}

}  // namespace

void CreateGrapplingHookShader() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelCableShader);
    (void)s_hooked;
    ReleaseGrapplingHookShader();
    const uint32_t format = GetShaderSupport() != 0 ? 0x9282u : 0x0282u;
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    // A texture name of 0 is no texture, not a look-up of hash 0.
    const uint32_t textureCount = s_cableTexture != 0 ? 1u : 0u;
    s_cable = CreateShaderInstance(kParticleShader, format, textureCount != 0 ? &s_cableTexture : nullptr,
                                   textureCount, kShaderFlags, &white, &black, 32.0f);
}

void ReleaseGrapplingHookShader() {
    ReleaseShaderInstance(s_cable);
    s_cable = nullptr;
}

pcRedShader* GetGrapplingHookShader() { return s_cable; }
