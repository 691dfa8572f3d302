/*
 * Keeps one blur effect for the level and runs its three drawing steps. OnLevelLoaded makes the
 * two shaders that Render needs, and OnLevelUnloaded gives them up together with the kept quads;
 * the destructor and the level discard hook both go through that same release. SetProperty changes
 * just the strength and scale, which the next Render picks up. Render stops before drawing if a
 * shader or a render target is missing.
 */
#include "Source/effects/BlurEffect.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/PC/shaders/pcFilterCopyShader.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

BlurEffect* s_blur = nullptr;

// The eight weights of 0.125 add up to 1, so the filter keeps the overall brightness, and the
// offsets cancel out on both axes, so the picture does not drift sideways.
constexpr FilterTap kBlurTaps[8] = {{0.125f, -0.5f, -0.5f}, {0.125f, -0.5f, 0.5f}, {0.125f, 0.5f, 0.5f},
                                    {0.125f, 0.5f, -0.5f},  {0.125f, -1.5f, 0.0f}, {0.125f, 0.0f, -1.5f},
                                    {0.125f, 1.5f, 0.0f},   {0.125f, 0.0f, 1.5f}};

// A manager made in the level's heaps lets go of its device resources when they go undestroyed.
void DiscardLevelBlurEffect(const void* begin, const void* end) {
    if (!LiesInSpan(s_blur, begin, end)) return;
    s_blur->OnLevelUnloaded();
    // The object's memory goes with the heap, so it is not deleted here; the null pointer lets
    // CreateBlurEffect make a new one for the next level.
    s_blur = nullptr;
}

}  // namespace

void CreateBlurEffect() {
    // A function's static is initialised once, so the hook is registered a single time however
    // many levels create the effect.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelBlurEffect);
    (void)s_hooked;
    if (s_blur == nullptr) s_blur = new (std::nothrow) BlurEffect;
}

void DestroyBlurEffect() {
    delete s_blur;
    s_blur = nullptr;
}

BlurEffect* BlurEffect::Get() { return s_blur; }

BlurEffect::BlurEffect() : OvEffect(7, kNameHash) {
    SetSortKey(kBlurSortKey);
    SetEnabled(false);
}

BlurEffect::~BlurEffect() { OnLevelUnloaded(); }

void BlurEffect::OnLevelLoaded() {
    strength_ = kDefaultStrength;
    scale_ = kDefaultScale;
    // Released before they are made again, so a second load with no unload between does not leave
    // the earlier instances held.
    ReleaseScreenShader(filter_);
    ReleaseScreenShader(composite_);
    filter_ = CreateScreenShader(HashName("FilterCopy"), kClipQuadLayout, 0);
    composite_ = CreateScreenShader(HashName("clear"), kPixelQuadLayout, kClearStartsBlended);
    // The kernel is the same every frame: the instance is the blur's own.
    if (filter_ != nullptr) static_cast<pcFilterCopyShader*>(filter_)->SetFilterTaps(8, kBlurTaps);
}

void BlurEffect::OnLevelUnloaded() {
    ReleaseScreenShader(filter_);
    ReleaseScreenShader(composite_);
    filterQuad_.Drop();
    compositeQuad_.Drop();
}

void BlurEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        if (scope.ReadProperty(record) == nullptr) {
            scope.SkipChild();
            continue;
        }
        if (ReadEnableRecord(record, this)) continue;
        const float value = record.GetFloat(0);
        if (record.nameHash == kStrengthKey && record.valueCount > 0) {
            // A strength outside 0..1 would wrap the composite's alpha byte.
            if (std::isfinite(value)) strength_ = std::clamp(value, 0.0f, 1.0f);
        } else if (record.nameHash == kScaleKey && record.valueCount > 0) {
            // A bad scale returns to 0.25, whereas a bad strength leaves the earlier value in
            // place. There is no upper limit here because FittedScale lowers the scale to what the
            // targets can hold.
            scale_ = std::isfinite(value) && value > 0.0f ? value : kDefaultScale;
        }
    }
}

// Takes the smallest of the wanted scale and each target's size over the viewport's. A view 1280
// wide with a target 256 wide gives 256 / 1280 = 0.2, which replaces the default 0.25. One scale
// serves both axes, so the picture keeps its proportions.
float BlurEffect::FittedScale(float width, float height) const {
    float scale = scale_;
    for (int i = 0; i < 2; ++i) {
        const RedTexture* target = GetRenderTargetTexture(i);
        if (target == nullptr) return 0.0f;
        if (width > 0.0f) scale = std::min(scale, static_cast<float>(target->width) / width);
        if (height > 0.0f) scale = std::min(scale, static_cast<float>(target->height) / height);
    }
    return scale;
}

void BlurEffect::Render(uint32_t flags) {
    if ((flags & kReflectionPassFlag) != 0 || !HasPixelShaders()) return;
    auto* filter = static_cast<pcFilterCopyShader*>(filter_);
    auto* composite = static_cast<pcClearShader*>(composite_);
    RedTexture* small = GetRenderTargetTexture(0);
    RedTexture* scratch = GetRenderTargetTexture(1);
    if (filter == nullptr || composite == nullptr || small == nullptr || scratch == nullptr) return;
    // These sizes are divisors below, so an empty target has to stop the draw here.
    if (small->width == 0 || small->height == 0 || scratch->width == 0 || scratch->height == 0) return;
    const QuadRect view = ViewportPixels();
    const float w = view.right - view.left, h = view.bottom - view.top;
    const float scale = FittedScale(w, h);
    const float sw = w * scale, sh = h * scale;
    if (sw < 1.0f || sh < 1.0f) return;

    // 1. The viewport shrunk into target 0.
    const RECT from{static_cast<LONG>(view.left), static_cast<LONG>(view.top), static_cast<LONG>(view.right),
                    static_cast<LONG>(view.bottom)};
    const RECT to{0, 0, static_cast<LONG>(sw), static_cast<LONG>(sh)};
    CopyBackBufferInto(from, small, &to);

    // 2. Filtered into target 1.
    const float bx = sw / static_cast<float>(scratch->width), by = sh / static_cast<float>(scratch->height);
    const float su = sw / static_cast<float>(small->width), sv = sh / static_cast<float>(small->height);
    filter->SetFilterTarget(small, scratch);
    // The quad covers just the used corner of the target, in clip space with y pointing up. With
    // sw 256 in a target 1024 wide, bx is 0.25 and the right edge lies at 2 x 0.25 - 1 = -0.5.
    if (!filterQuad_.Submit(filter, kClipQuadLayout, {-1.0f, 1.0f, 2.0f * bx - 1.0f, 1.0f - 2.0f * by},
                            {0.0f, 0.0f, su, sv}))
        return;

    // 3. Laid over the viewport by the strength alone.
    composite->texture0_ = scratch;
    composite->blendMode_ = 4;
    // The default strength 0.25 gives 63.75, cut to 63, so the colour becomes 0x3FFFFFFF.
    // SetProperty holds the strength to 0..1, which keeps the value within the top byte.
    const uint32_t alpha = static_cast<uint32_t>(strength_ * 255.0f);
    compositeQuad_.Submit(composite, kPixelQuadLayout, view, {0.0f, 0.0f, bx, by}, (alpha << 24) | 0x00FFFFFFu);
}
