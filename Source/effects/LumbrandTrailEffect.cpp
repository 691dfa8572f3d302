/*
 * Keeps one manager object whose shader instance and vertex format are chosen together at level
 * load and read by the ribbon drawing. Creating it twice keeps the first, and destroying it
 * releases the shader through the unload path.
 */
#include "Source/effects/LumbrandTrailEffect.h"

#include <new>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Source/effects/EffectManagers.h"
#include "base/MemHeap.h"

namespace {

constexpr uint32_t kLightBeamShader = HashName("LightBeam");
constexpr uint32_t kShaderFlags = 0x10040u;

LumbrandTrailEffect* s_manager = nullptr;

// The object's memory goes with the level's span, so the pointer is only cleared; a delete here
// would free it a second time.
void DiscardLevelTrailEffect(const void* begin, const void* end) {
    if (LiesInSpan(s_manager, begin, end)) s_manager = nullptr;
}

}  // namespace

void CreateLumbrandTrailEffect() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelTrailEffect);
    (void)s_hooked;
    if (s_manager == nullptr) s_manager = new (std::nothrow) LumbrandTrailEffect;
}

void DestroyLumbrandTrailEffect() {
    delete s_manager;
    s_manager = nullptr;
}

LumbrandTrailEffect* LumbrandTrailEffect::Get() { return s_manager; }

LumbrandTrailEffect::LumbrandTrailEffect() : OvEffect(3, kNameHash) {}

LumbrandTrailEffect::~LumbrandTrailEffect() { OnLevelUnloaded(); }

void LumbrandTrailEffect::OnLevelLoaded() {
    OnLevelUnloaded();
    // Chosen before the shader, which is created for this format; the drawing code takes its
    // vertex stride from it too.
    format_ = GetShaderSupport() != 0 ? kPackedFormat : kFloatFormat;
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    shader_ = CreateShaderInstance(kLightBeamShader, format_, nullptr, 0, kShaderFlags, &white, &black, 32.0f);
}

void LumbrandTrailEffect::OnLevelUnloaded() {
    ReleaseShaderInstance(shader_);
    shader_ = nullptr;
}
