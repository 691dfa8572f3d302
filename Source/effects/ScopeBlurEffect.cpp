/*
 * Lays a masked overlay on a view while its scope strength is above 0. The overlay is a streaked
 * copy of the picture, or a dark surround when that copy cannot be made. OnLevelLoaded makes the
 * shaders and the private target that Render uses, and unloading or destruction releases them.
 * Render reads the strength of the current view, so it has to be set before the view is drawn.
 */
#include "Source/effects/ScopeBlurEffect.h"

#include <new>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/PC/shaders/pcFilterCopyShader.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

ScopeBlurEffect* s_scope = nullptr;
// Kept outside the manager, so they can be set while none exists, but its constructor clears them.
uint32_t s_strength[ScopeBlurEffect::kViews] = {};

// A streak along one diagonal, the centre weighted 0.
constexpr FilterTap kScopeTaps[9] = {{0.125f, -3, 3}, {0.125f, -2, 2}, {0.125f, -1, 1},
                                     {0.125f, 3, -3}, {0.0f, 0, 0},    {0.125f, -4, 4},
                                     {0.125f, 1, -1}, {0.125f, 2, -2}, {0.125f, 4, -4}};

bool IsView(int view) { return view >= 0 && view < ScopeBlurEffect::kViews; }

// A manager made in the level's heaps lets go of its device resources when they go undestroyed.
void DiscardLevelScopeBlurEffect(const void* begin, const void* end) {
    if (!LiesInSpan(s_scope, begin, end)) return;
    s_scope->OnLevelUnloaded();
    s_scope = nullptr;
}

}  // namespace

void ScopeBlurEffect::SetScopeStrength(int view, uint32_t strength) {
    // Render shifts the strength into the top byte of a colour, where 256 would wrap to 0, so it
    // stops at 255.
    if (IsView(view)) s_strength[view] = strength > 255u ? 255u : strength;
}

uint32_t ScopeBlurEffect::GetScopeStrength(int view) { return IsView(view) ? s_strength[view] : 0u; }

void CreateScopeBlurEffect() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelScopeBlurEffect);
    (void)s_hooked;
    if (s_scope == nullptr) s_scope = new (std::nothrow) ScopeBlurEffect;
}

void DestroyScopeBlurEffect() {
    delete s_scope;
    s_scope = nullptr;
}

ScopeBlurEffect* ScopeBlurEffect::Get() { return s_scope; }

// A scope left open by the last mission does not blur the next one.
ScopeBlurEffect::ScopeBlurEffect() : OvEffect(9, kNameHash) {
    SetSortKey(kScopeBlurSortKey);
    for (uint32_t& s : s_strength) s = 0;
}

ScopeBlurEffect::~ScopeBlurEffect() { ReleaseResources(); }

void ScopeBlurEffect::OnLevelLoaded() {
    // A load that follows another with no unload between them would otherwise lose the old target.
    ReleaseResources();
    composite_ = CreateScreenShader(HashName("clear"), kPixelQuad2Layout, kClearStartsBlended);
    filter_ = CreateScreenShader(HashName("FilterCopy"), kClipQuadLayout, 0);
    target_ = new (std::nothrow) RedTexture;
    if (target_ != nullptr &&
        !target_->Create(kTargetSide, kTargetSide, D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0)) {
        target_->Release();   // a refused record still joined the default-pool list
        delete target_;
        target_ = nullptr;
    }
}

void ScopeBlurEffect::OnLevelUnloaded() { ReleaseResources(); }

void ScopeBlurEffect::ReleaseResources() {
    ReleaseScreenShader(composite_);
    ReleaseScreenShader(filter_);
    // The pointer is nulled because the destructor can run after OnLevelUnloaded and would delete
    // the target twice.
    if (target_ != nullptr) {
        target_->Release();
        delete target_;
        target_ = nullptr;
    }
}

void ScopeBlurEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        // A child that does not read as a property is skipped so that the loop moves on.
        if (scope.ReadProperty(record) == nullptr) scope.SkipChild();
        else ReadEnableRecord(record, this);
    }
}

void ScopeBlurEffect::Render(uint32_t flags) {
    const uint32_t strength = GetScopeStrength(GetCurrentViewIndex());
    auto* composite = static_cast<pcClearShader*>(composite_);
    if ((flags & kReflectionPassFlag) != 0 || strength == 0 || composite == nullptr) return;
    const QuadRect view = ViewportPixels();
    uint32_t colour = 0xFFFFFFFFu;
    float su = 1.0f, sv = 1.0f;
    auto* filter = static_cast<pcFilterCopyShader*>(filter_);
    RedTexture* blurred = GetRenderTargetTexture(0);
    // The size tests guard the divisions below. When one of these conditions fails, the dark
    // surround is drawn instead.
    if (CanStretchFromTextures() && ArePostEffectsOn() && filter != nullptr && target_ != nullptr &&
        blurred != nullptr && blurred->width != 0 && blurred->height != 0) {
        // 1. The viewport onto the whole private target, streaked into target 0.
        const RECT from{static_cast<LONG>(view.left), static_cast<LONG>(view.top), static_cast<LONG>(view.right),
                        static_cast<LONG>(view.bottom)};
        CopyBackBufferInto(from, target_, nullptr);
        // The streaked copy starts at the top left corner of target 0. If the private target's
        // side is a quarter of that texture's width and height, fx and fy are 0.25 and the quad
        // runs from -1 to -0.5 across and from 1 down to 0.5.
        const float fx = static_cast<float>(kTargetSide) / static_cast<float>(blurred->width);
        const float fy = static_cast<float>(kTargetSide) / static_cast<float>(blurred->height);
        filter->SetFilterTarget(target_, blurred);
        // The eight weights of 0.125 add up to 1, so the streak keeps the picture's overall
        // brightness.
        filter->SetFilterTaps(9, kScopeTaps);
        if (!SubmitClipQuad(filter, {-1.0f, 1.0f, 2.0f * fx - 1.0f, 1.0f - 2.0f * fy}, {0.0f, 0.0f, 1.0f, 1.0f}))
            return;
        composite->texture0_ = blurred;
        su = fx;
        sv = fy;
        // The strength becomes the alpha: 128 gives 0x80FFFFFF.
        colour = (strength << 24) | 0x00FFFFFFu;
    } else {
        // 2. A dark surround.
        composite->texture0_ = RedTexture::Find(HashName("white"));
        // Black at no more than 60% alpha: a strength of 200 gives 120, so 0x78000000.
        colour = static_cast<uint32_t>(static_cast<float>(strength) * 0.6f) << 24;
    }
    // 3. Through the screen mask, over the viewport.
    composite->texture1_ = RedTexture::Find(kMaskTexture);
    float f[4];
    GetViewportFractions(f);
    const QuadRect uv{f[0] * su, f[1] * sv, (f[0] + f[2]) * su, (f[1] + f[3]) * sv};
    SubmitPixelQuad2(composite, view, uv, {0.0f, 0.0f, 1.0f, 1.0f}, colour);
}
