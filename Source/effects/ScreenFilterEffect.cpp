/*
 * Runs a timed colour flash for each view and draws it as one viewport-sized quad. Flash turns
 * durations into absolute times on the effect's clock, Update moves each record through fade in,
 * hold and fade out, and Render scales the colour's alpha by the current level. The single global
 * instance is made and destroyed by the free functions, and StartScreenFlash also notes the last
 * request when no instance exists. OnLevelLoaded must run before anything is drawn, since it makes
 * the shader.
 */
#include "Source/effects/ScreenFilterEffect.h"

#include <cmath>
#include <new>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/objects/DamageServices.h"
#include "base/ChunkCursor.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

ScreenFilterEffect* s_filter = nullptr;
ScreenFlashRecord s_lastFlash;
const ScreenFilterEffect::FlashRecord s_none;

bool IsView(int view) { return view >= 0 && view < ScreenFilterEffect::kViews; }
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// A manager made in the level's heaps lets go of its device resources when they go undestroyed.
void DiscardLevelScreenFilterEffect(const void* begin, const void* end) {
    // Acts only if the effect lives in the memory being discarded. Its destructor will not run, so
    // the device resources are released by hand, and the pointer is cleared so that
    // DestroyScreenFilterEffect does not delete dead memory and a later create makes a new
    // instance.
    if (!LiesInSpan(s_filter, begin, end)) return;
    s_filter->OnLevelUnloaded();
    s_filter = nullptr;
}

}  // namespace

void CreateScreenFilterEffect() {
    // A static initialiser runs once, so repeated creates register the hook a single time.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelScreenFilterEffect);
    (void)s_hooked;
    if (s_filter == nullptr) s_filter = new (std::nothrow) ScreenFilterEffect;
}

void DestroyScreenFilterEffect() {
    delete s_filter;
    s_filter = nullptr;
}

// A local player's view flashes: duration and fade out both `duration`, no fade in.
void StartScreenFlash(int32_t playerIndex, float duration, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    s_lastFlash = {playerIndex, duration, red, green, blue, alpha, s_lastFlash.count + 1};
    // Alpha is widened before the shift so that bit 31 is set in an unsigned value: alpha 0x80
    // with 0xDF, 0x20, 0x20 gives 0x80DF2020.
    const uint32_t colour = (uint32_t{alpha} << 24) | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
    if (s_filter != nullptr) s_filter->Flash(playerIndex, duration, 0.0f, duration, colour);
}

const ScreenFlashRecord& GetLastScreenFlash() { return s_lastFlash; }

void ResetLastScreenFlash() { s_lastFlash = ScreenFlashRecord(); }

ScreenFilterEffect* ScreenFilterEffect::Get() { return s_filter; }

ScreenFilterEffect::ScreenFilterEffect() : OvEffect(9, kNameHash) { SetSortKey(kScreenFilterSortKey); }

ScreenFilterEffect::~ScreenFilterEffect() { OnLevelUnloaded(); }

void ScreenFilterEffect::OnLevelLoaded() {
    // Record times count from the clock's start, so they mean nothing once it restarts below.
    for (FlashRecord& r : records_) r = FlashRecord();
    clock_.Start(GetRenderClock());
    ReleaseScreenShader(shader_);
    shader_ = CreateScreenShader(HashName("clear"), kPixelQuadLayout, kClearStartsBlended);
}

void ScreenFilterEffect::OnLevelUnloaded() {
    ReleaseScreenShader(shader_);
    quad_.Drop();
}

void ScreenFilterEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        if (scope.ReadProperty(record) == nullptr) scope.SkipChild();
        else ReadEnableRecord(record, this);
    }
}

float ScreenFilterEffect::Now() const { return ElapsedSeconds(clock_); }

const ScreenFilterEffect::FlashRecord& ScreenFilterEffect::GetRecord(int view) const {
    return IsView(view) ? records_[view] : s_none;
}

void ScreenFilterEffect::Flash(int view, float duration, float fadeIn, float fadeOut, uint32_t colour) {
    if (!IsView(view)) return;
    duration = Finite(duration);
    fadeIn = Finite(fadeIn);
    fadeOut = Finite(fadeOut);
    FlashRecord& r = records_[view];
    const float now = Now();
    // A fade in of 0 also comes here: the level stays 0 until the next Update, which finds
    // fadeInEnd reached and jumps to full level without dividing by zero.
    if (fadeIn >= 0.0f) {
        r.state = kFadeIn;
        r.level = 0.0f;
    } else {
        r.state = kHold;
        r.level = 1.0f;
    }
    r.start = now;
    r.fadeInEnd = now + fadeIn;
    r.end = now + duration;
    // Fade out is counted back from the end: started at 10 with duration 2 and fade out 0.5, it
    // runs from 11.5 to 12, and at 11.75 the level is 0.5.
    r.fadeOutStart = r.end - fadeOut;
    r.texture = HashName("white");
    r.colour = colour;
}

// The frame time is ignored in favour of the clock. Each call makes at most one state change per
// record, so even a flash of zero length takes several updates to become idle.
void ScreenFilterEffect::Update(float) {
    const float now = Now();
    for (FlashRecord& r : records_) {
        switch (r.state) {
            case kHold:
                // A fade out longer than the flash holds until the next one.
                if (r.fadeOutStart >= r.start && now >= r.fadeOutStart) {
                    r.level = 1.0f;
                    r.state = kFadeOut;
                }
                break;
            case kFadeIn:
                if (now >= r.fadeInEnd) {
                    r.level = 1.0f;
                    r.state = kHold;
                } else {
                    r.level = (now - r.start) / (r.fadeInEnd - r.start);
                }
                break;
            case kFadeOut:
                if (now >= r.end) {
                    r.level = 0.0f;
                    r.state = kIdle;
                } else {
                    r.level = 1.0f - (now - r.fadeOutStart) / (r.end - r.fadeOutStart);
                }
                break;
            default:
                break;
        }
    }
}

void ScreenFilterEffect::Render(uint32_t flags) {
    const FlashRecord& r = GetRecord(GetCurrentViewIndex());
    auto* shader = static_cast<pcClearShader*>(shader_);
    if ((flags & kReflectionPassFlag) != 0 || r.state == kIdle || shader == nullptr) return;
    shader->texture0_ = RedTexture::Find(r.texture);
    const float level = r.level < 0.0f ? 0.0f : (r.level > 1.0f ? 1.0f : r.level);
    // The clamped level keeps alpha within 8 bits: 0x80 at level 0.5 gives 64, so 0x80DF2020 is
    // drawn as 0x40DF2020.
    const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(r.colour >> 24) * level);
    quad_.Submit(shader, kPixelQuadLayout, ViewportPixels(), {0.0f, 0.0f, 1.0f, 1.0f},
                 (alpha << 24) | (r.colour & 0x00FFFFFFu));
}
