/*
 * Lays the previous frame over the current view as one blended quad, with a strength asked for per
 * view. Requests sit in a static array apart from the manager, so they can be made before it
 * exists. Render reads the current view's amount but doesn't clear it; a request stands until it
 * is cancelled, replaced or reset by a level load.
 */
#include "Source/effects/MotionBlurEffect.h"

#include <cmath>
#include <new>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

struct BlurRequest {
    float amount = 0.0f;
    bool set = false;
};

BlurRequest s_requests[MotionBlurEffect::kViews];
MotionBlurEffect* s_motionBlur = nullptr;

bool IsView(int view) { return view >= 0 && view < MotionBlurEffect::kViews; }

void DiscardLevelMotionBlurEffect(const void* begin, const void* end) {
    if (!LiesInSpan(s_motionBlur, begin, end)) return;
    // The shader is released by hand because the object's memory goes with the level and its
    // destructor isn't run here.
    s_motionBlur->OnLevelUnloaded();
    s_motionBlur = nullptr;
}

}  // namespace

void CreateMotionBlurEffect() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelMotionBlurEffect);
    (void)s_hooked;
    if (s_motionBlur == nullptr) s_motionBlur = new (std::nothrow) MotionBlurEffect;
}

void DestroyMotionBlurEffect() {
    delete s_motionBlur;
    s_motionBlur = nullptr;
}

void ReleaseMotionBlurResources() {
    if (s_motionBlur != nullptr) s_motionBlur->OnLevelUnloaded();
}

void MotionBlurEffect::Request(int view, float amount) {
    // An amount that isn't finite is stored as 0 but still counts as set, so IsRequested is true
    // while Render draws nothing.
    if (IsView(view)) s_requests[view] = BlurRequest{std::isfinite(amount) ? amount : 0.0f, true};
}

void MotionBlurEffect::Cancel(int view) {
    if (IsView(view)) s_requests[view] = BlurRequest{};
}

float MotionBlurEffect::GetAmount(int view) { return IsView(view) ? s_requests[view].amount : 0.0f; }
bool MotionBlurEffect::IsRequested(int view) { return IsView(view) && s_requests[view].set; }

MotionBlurEffect* MotionBlurEffect::Get() { return s_motionBlur; }

MotionBlurEffect::MotionBlurEffect() : OvEffect(9, kNameHash) { SetSortKey(kSortKey); }

MotionBlurEffect::~MotionBlurEffect() { OnLevelUnloaded(); }

void MotionBlurEffect::OnLevelLoaded() {
    for (BlurRequest& r : s_requests) r = BlurRequest{};
    ReleaseScreenShader(shader_);
    shader_ = CreateScreenShader(HashName("clear"), kPixelQuad2Layout, kClearStartsBlended);
}

void MotionBlurEffect::OnLevelUnloaded() { ReleaseScreenShader(shader_); }

void MotionBlurEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        // Chunks that aren't properties are skipped whole, so that the loop moves on to the next
        // one.
        if (scope.ReadProperty(record) == nullptr) scope.SkipChild();
        else ReadEnableRecord(record, this);
    }
}

void MotionBlurEffect::Render(uint32_t flags) {
    if ((flags & kReflectionPassFlag) != 0) return;
    const float a = GetAmount(GetCurrentViewIndex());
    auto* shader = static_cast<pcClearShader*>(shader_);
    RedTexture* previous = GetPreviousFrameTexture();
    // An amount of 0 means no blur, whether or not a request stands.
    if (a == 0.0f || shader == nullptr || previous == nullptr || !IsPreviousFrameKept()) return;
    float f[4];
    GetViewportFractions(f);
    shader->texture0_ = previous;
    shader->texture1_ = RedTexture::Find(kMaskTexture);
    // Held to 0..1 so that the alpha fits its byte in the colour below: 0.5 gives 127, and 3.0
    // gives 255.
    const float held = std::fmin(std::fmax(a, 0.0f), 1.0f);
    const uint32_t alpha = static_cast<uint32_t>(held * 255.0f);
    // The fractions are a start and a size, and the quad wants corners: 0, 0.5, 1, 0.5 becomes 0,
    // 0.5 to 1, 1.
    SubmitPixelQuad2(shader, ViewportPixels(), {f[0], f[1], f[0] + f[2], f[1] + f[3]}, {0.0f, 0.0f, 1.0f, 1.0f},
                     (alpha << 24) | 0x00FFFFFFu);
}
