/*
 * Keeps the suns of a level, the targets and shaders they share, and the one sun direction handed
 * to the water shader. CreateClass fills the list from records, OnLevelLoaded makes the resources
 * and enters the sky renderable, and from then on DrawSky and Render walk the same list in their
 * two passes. A level ends in one of two ways: OnLevelUnloaded deletes the suns, while Forget only
 * drops them because their memory goes with the level's heaps. Both finish in EndLevel.
 */
#include "Source/effects/SunFlareEffect.h"

#include <cstring>
#include <new>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/PC/shaders/pcFlareShader.h"
#include "Graphics/PC/shaders/pcSampleShader.h"
#include "Graphics/PC/shaders/pcWaterShader.h"
#include "Graphics/scene/Renderable.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/FlareStrip.h"
#include "Source/effects/QuantizedPosition.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/SunDrawing.h"
#include "Source/effects/SunFlare.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

SunFlareEffect* s_suns = nullptr;

const Vector3 kWaterSunReset(1.0f, 0.0f, 0.0f);

// The suns in the sky pass (layer 1).
class SunSkyRenderable : public Renderable {
public:
    SunSkyRenderable() : Renderable(1) {}
    void Render(uint32_t flags) override {
        if (s_suns != nullptr) s_suns->DrawSky(flags);
    }
};

SunSkyRenderable& SunSky() {
    static SunSkyRenderable s_sky;
    return s_sky;
}

void DiscardLevelSuns(const void* begin, const void* end) {
    if (s_suns == nullptr) return;
    // A manager that itself lies in the discarded memory must not be deleted, so only the pointer
    // is dropped; CreateSunFlareEffect can then make a new one. A manager living elsewhere stays
    // and just loses its suns.
    if (LiesInSpan(s_suns, begin, end) || MemHeapIsLevelHeap(MemHeapOf(s_suns))) {
        s_suns->Forget();
        s_suns = nullptr;
        return;
    }
    s_suns->Forget();
}

template <class T>
T* ShaderOf(pcRedShader* shader) {
    // The type hash is compared before the downcast, so a null shader or one of another class
    // gives null instead of a wrongly typed pointer.
    return shader != nullptr && shader->GetTypeHash() == T::TypeHash() ? static_cast<T*>(shader) : nullptr;
}

}  // namespace

void CreateSunFlareEffect() {
    // The function-local static registers the hook once, however often the manager is destroyed
    // and made again.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelSuns);
    (void)s_hooked;
    if (s_suns == nullptr) s_suns = new (std::nothrow) SunFlareEffect;
}

void DestroySunFlareEffect() {
    delete s_suns;
    s_suns = nullptr;
}

SunFlareEffect* SunFlareEffect::Get() { return s_suns; }

SunFlareEffect::SunFlareEffect() : OvEffect(6, kNameHash) {}

SunFlareEffect::~SunFlareEffect() { OnLevelUnloaded(); }


void SunFlareEffect::OnLevelLoaded() {
    // Releasing first keeps a second load without an unload between from leaking the earlier set.
    // Suns already in the list and the water's direction are left alone.
    ReleaseResources();
    MakeResources();
    SunSky().Activate(0);
}

void SunFlareEffect::OnLevelUnloaded() {
    DestroySuns();
    EndLevel();
}

void SunFlareEffect::EndLevel() {
    ReleaseResources();
    SunSky().Deactivate();
    glareRadius_ = 0.0f;
    // The shader is put back only if a sun of this level had set it.
    if (waterLit_) pcWaterShader::SetSun(kWaterSunReset);
    waterLit_ = false;
}

void SunFlareEffect::Forget() {
    // The level's suns went with its heaps undestroyed; any other forgets this manager.
    suns_.Forget();
    EndLevel();
}

void SunFlareEffect::MakeResources() {
    if (GetD3DDevice() == nullptr) return;   // nothing draws without a device
    const bool packed = GetShaderSupport() != 0;
    const uint32_t layout = SunVertexLayout();
    occlusion_ = MakeFlareTarget(kOcclusionSide);
    visibility_ = MakeFlareTarget(kVisibilitySide);
    grid_ = MakeSampleGrid(packed, float(kOcclusionSide - 1));
    clear_ = CreateScreenShader(HashName("clear"), kPixelQuadLayout, kClearAlphaOnly);
    sample_ = CreateScreenShader(HashName("sample"), packed ? 0x1002u : 0x2u, 0);
    glow_ = CreateScreenShader(HashName("flare"), layout, 0x30000);
    element_ = CreateScreenShader(HashName("flare"), layout, 0x130040);
    disc_ = CreateScreenShader(HashName("flare"), layout, 0x10040);
    // The wiring goes through ShaderOf, so a shader that failed to be made or has another class is
    // passed over here and released below.
    if (auto* s = ShaderOf<pcSampleShader>(sample_)) {
        s->texture_ = occlusion_;
        for (float& c : s->colour_) c = 1.0f / 120.0f;
    }
    if (auto* e = ShaderOf<pcFlareShader>(element_)) e->texture_ = visibility_;
    // Only the instances of their own classes are touched through their members.
    if (ShaderOf<pcClearShader>(clear_) == nullptr) ReleaseScreenShader(clear_);
    if (ShaderOf<pcSampleShader>(sample_) == nullptr) ReleaseScreenShader(sample_);
    if (ShaderOf<pcFlareShader>(glow_) == nullptr) ReleaseScreenShader(glow_);
    if (ShaderOf<pcFlareShader>(element_) == nullptr) ReleaseScreenShader(element_);
    if (ShaderOf<pcFlareShader>(disc_) == nullptr) ReleaseScreenShader(disc_);
}

void SunFlareEffect::ReleaseResources() {
    DropFlareTarget(occlusion_);
    DropFlareTarget(visibility_);
    if (grid_ != nullptr) grid_->Release();
    grid_ = nullptr;
    // The list holds the members' addresses, so each release acts on the member itself and not on
    // a copy of its pointer.
    for (pcRedShader** s : {&clear_, &sample_, &glow_, &element_, &disc_}) ReleaseScreenShader(*s);
}

void SunFlareEffect::DestroySuns() {
    while (suns_.First() != nullptr) delete suns_.First();   // each unlinks itself
}

OvEffectClass* SunFlareEffect::CreateClass(ChunkCursor& scope) {
    auto* sun = new (std::nothrow) SunFlare;
    PropertyRecord record;
    // The record is read to its end even when the sun could not be allocated, so the scope is
    // consumed either way.
    while (scope.HasMore()) {
        if (scope.ReadProperty(record) == nullptr) {
            scope.SkipChild();
            continue;
        }
        if (sun != nullptr) sun->ReadRecord(record);
    }
    if (sun == nullptr) return nullptr;
    sun->Activate();
    // The first sun with a direction wins, since waterLit_ then stays set until EndLevel. The
    // direction points from the viewer to the sun, so the negated one runs from the sun: (0, 1, 0)
    // becomes (0, -1, 0).
    if (!waterLit_ && sun->HasDirection()) {
        waterSun_ = -sun->GetDirection();
        pcWaterShader::SetSun(waterSun_);
        waterLit_ = true;
    }
    return nullptr;   // the manager keeps its suns; nothing enters the class table
}

void SunFlareEffect::Render(uint32_t flags) {
    // The glow and flare elements are left out of reflections; DrawSky has no such test and hands
    // its flags on.
    if ((flags & kReflectionPassFlag) != 0) return;
    for (SunFlare* sun = suns_.First(); sun != nullptr; sun = sun->next_) DrawSunOverScene(*this, *sun);
}

void SunFlareEffect::DrawSky(uint32_t flags) {
    // A display-mode change resets the shader classes' statics.
    if (waterLit_) pcWaterShader::SetSun(waterSun_);
    for (SunFlare* sun = suns_.First(); sun != nullptr; sun = sun->next_) DrawSunSky(*this, *sun, flags);
}
