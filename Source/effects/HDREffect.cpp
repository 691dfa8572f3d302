/*
 * Draws a bloom over the current view and manages the single effect object behind it. Render
 * shrinks the view into the centre of a work texture, blurs it back and forth between that texture
 * and render target 1, then combines the result with the frame. It depends on the shader and work
 * texture that OnLevelLoaded creates, and returns without drawing while either is absent.
 * SetBloomEnabled changes the scene brightness together with the enabled state.
 */
#include "Source/effects/HDREffect.h"

#include <cmath>
#include <new>
#include <utility>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcHDRShader.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/PropertyRecord.h"

namespace {

HDREffect* s_effect = nullptr;

// When the effect lies inside the discarded memory, its shader, texture and quads are released and
// the pointer is cleared without a delete. The next CreateHDREffect then finds null and makes a
// new object.
void DiscardLevelHDREffect(const void* begin, const void* end) {
    if (!LiesInSpan(s_effect, begin, end)) return;
    s_effect->OnLevelUnloaded();
    s_effect = nullptr;
}

void ReadFinite(const PropertyRecord& record, float& out) {
    const float v = record.GetFloat(0);
    if (record.valueCount > 0 && std::isfinite(v)) out = v;
}

// Opaque black over the whole texture's top level, filled in place: the bound
// target, depth and viewport stay as they are.
void ClearTarget(RedTexture* texture) {
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DSurface9* level = texture != nullptr ? texture->KeptTopSurface() : nullptr;
    if (device != nullptr && level != nullptr) device->ColorFill(level, nullptr, 0xFF000000u);
}

}  // namespace

HDREffect* GetHDREffect() { return s_effect; }

void CreateHDREffect() {
    // A static initialiser runs once, so the hook is registered a single time however often the
    // effect is created.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelHDREffect);
    (void)s_hooked;
    if (s_effect == nullptr) s_effect = new (std::nothrow) HDREffect;
}

void DestroyHDREffect() {
    delete s_effect;
    s_effect = nullptr;
}

HDREffect::HDREffect() : OvEffect(9, kNameHash) {
    SetBloomEnabled(false);
    SetSortKey(kSortKey);
}

HDREffect::~HDREffect() { OnLevelUnloaded(); }

void HDREffect::SetBloomEnabled(bool on) {
    SetEnabled(on);
    SetSceneBrightness(on && HasPixelShaders() ? 0.5f : 1.0f);
}

void HDREffect::UpdateDetail() {
    detail_ = GetVideoSettings().hdr;
    SetBloomEnabled(detail_ != 0 && GetViewCount() <= 1);
}

void HDREffect::OnLevelLoaded() {
    ReleaseScreenShader(shader_);
    shader_ = CreateScreenShader(HashName("hdr"), kTargetQuadLayout, 0);
    params_ = Parameters();
    ReleaseTarget();
    // The work texture copies the size and format of render target 1 because the blur swaps the
    // two, and the same fractional rectangles must cover the same texels in both. If creation
    // fails, target_ stays null and Render returns early.
    if (const RedTexture* model = GetRenderTargetTexture(1)) {
        auto* t = new (std::nothrow) RedTexture;
        if (t != nullptr && t->Create(model->width, model->height, model->format, 1, D3DUSAGE_RENDERTARGET,
                                      D3DPOOL_DEFAULT, 0)) {
            target_ = t;
        } else if (t != nullptr) {
            t->Release();
            delete t;
        }
    }
    if (GetViewCount() > 1) SetBloomEnabled(false);
}

void HDREffect::ReleaseTarget() {
    if (target_ == nullptr) return;
    target_->Release();
    delete target_;
    target_ = nullptr;
}

void HDREffect::OnLevelUnloaded() {
    ReleaseScreenShader(shader_);
    ReleaseTarget();
    // This pointer is borrowed: it may name the work texture just deleted or render target 1, so
    // it is cleared and not released.
    lastCombine_ = nullptr;
    brightQuad_.Drop();
    blurQuad_.Drop();
    combineQuad_.Drop();
}

void HDREffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        if (scope.ReadProperty(record) == nullptr) {
            scope.SkipChild();
            continue;
        }
        const float v = record.GetFloat(0);
        switch (record.nameHash) {
            case kScaleKey:
                if (record.valueCount > 0)
                    params_.scale = std::isfinite(v) && v > 0.0f ? std::fmin(v, 1.0f) : 0.25f;
                break;
            case kIntensityKey: ReadFinite(record, params_.intensity); break;
            case kThresholdKey: ReadFinite(record, params_.threshold); break;
            case kSpreadKey: ReadFinite(record, params_.spread); break;
            case kPassesKey:
                if (record.valueCount > 0 && std::isfinite(v))
                    params_.passes = v <= 0.0f ? 0 : static_cast<uint32_t>(std::fmin(std::trunc(v), kMaxPasses));
                break;
            case kEnableKey:
                if (record.valueCount > 0 && std::isfinite(v)) SetBloomEnabled(std::trunc(v) != 0.0f);
                break;
            default: break;
        }
    }
    if (GetViewCount() > 1) SetEnabled(false);
    SetBloomEnabled(GetVideoSettings().hdr != 0);
}

namespace {
// The bloom's copies leave their targets bound; the frame's target, depth
// target and viewport come back once, when the copies are done (or one failed).
class CopyTargets {
public:
    explicit CopyTargets(pcHDRShader* hdr) : hdr_(hdr), target_(GetRenderTarget()), depth_(GetDepthStencilTarget()) {
        GetViewportFractions(viewport_);
        hdr_->keepTarget_ = true;
    }
    ~CopyTargets() { Done(); }
    CopyTargets(const CopyTargets&) = delete;
    CopyTargets& operator=(const CopyTargets&) = delete;

    void Done() {
        // A null hdr_ marks the restore as done, so the destructor does nothing after an explicit
        // call, yet still restores on an early return from Render.
        if (hdr_ == nullptr) return;
        hdr_->keepTarget_ = false;
        hdr_ = nullptr;
        if (GetRenderTarget() == target_ && GetDepthStencilTarget() == depth_) return;
        // The viewport follows the target because Direct3D 9 resets it to the whole surface when a
        // render target is set.
        SetRenderTarget(target_, depth_);
        SetViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    }

private:
    pcHDRShader* hdr_;
    RedTexture* target_;
    IDirect3DSurface9* depth_;
    float viewport_[4] = {};
};
}  // namespace

void HDREffect::Render(uint32_t flags) {
    auto* hdr = shader_ != nullptr && shader_->GetTypeHash() == pcHDRShader::TypeHash()
                    ? static_cast<pcHDRShader*>(shader_)
                    : nullptr;
    RedTexture* copy = GetRenderTargetTexture(1);
    if ((flags & kReflectionPassFlag) != 0 || !HasPixelShaders() || hdr == nullptr || target_ == nullptr ||
        copy == nullptr)
        return;
    float f[4];
    GetViewportFractions(f);
    const float s = params_.scale;
    const float c = (1.0f - s) * 0.5f;
    const float m = static_cast<float>(params_.passes) * 0.015f * (1.0f - s);
    // With scale 0.25, 5 passes and a full view, c is 0.375 and m is 0.05625, so the reduced copy
    // spans 0.375 to 0.625 on both axes.
    const QuadRect reduced{c, c, c + s * f[2], c + s * f[3]};

    // 1-2. A clean work target and the whole back buffer in render target 1.
    ClearTarget(target_);
    UINT width = 0, height = 0;
    GetBackBufferSize(&width, &height);
    CopyBackBufferInto(RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)}, copy, nullptr);
    // 3. Bright pass: the viewport reduced into the centre of the work target.
    CopyTargets copies(hdr);
    // Each Submit draws at once, so the same shader object can be given new inputs for the next
    // pass.
    hdr->source_ = copy;
    hdr->target_ = target_;
    hdr->valueA_ = params_.threshold;
    hdr->mode_ = kBrightPass;
    if (!brightQuad_.Submit(hdr, kTargetQuadLayout, reduced, {f[0], f[1], f[0] + f[2], f[1] + f[3]})) return;
    // 4-5. Ping-pong blur passes over the reduced region and its margin.
    ClearTarget(copy);
    // Position and texture rectangles are the same, so the picture stays in place while the margin
    // gives the blur room. For the example above it spans 0.31875 to 0.68125.
    const QuadRect grown{c - m, c - m, c + s * f[2] + m, c + s * f[3] + m};
    RedTexture* source = target_;
    RedTexture* destination = copy;
    hdr->mode_ = kBlurPass;
    for (uint32_t i = 0; i < params_.passes; ++i) {
        hdr->source_ = source;
        hdr->target_ = destination;
        hdr->spread_ = static_cast<float>(i) + 0.5f;
        // With spread 1.2 and 5 passes this runs from 0.25 in the first pass to 0.41 in the last.
        // Zero passes never reach the division.
        hdr->valueC_ = (params_.spread - 1.0f) * static_cast<float>(i) / static_cast<float>(params_.passes) + 0.25f;
        if (!blurQuad_.Submit(hdr, kTargetQuadLayout, grown, grown)) return;   // every pass draws the same rectangle
        // The last pass does not swap, so destination still names the texture just written when
        // the combine reads it.
        if (i + 1 < params_.passes) std::swap(source, destination);
    }
    // 6. Combine the last destination over the frame's target.
    copies.Done();
    hdr->source_ = destination;
    hdr->target_ = nullptr;
    hdr->valueB_ = params_.intensity;
    hdr->mode_ = kCombinePass;
    lastCombine_ = destination;
    combineQuad_.Submit(hdr, kTargetQuadLayout, {f[0], f[1], f[0] + f[2], f[1] + f[3]}, reduced);
}
