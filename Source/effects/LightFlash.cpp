/*
 * Runs timed point lights, each both a scheduled task and an omni light. Create takes storage from
 * a fixed pool, the constructor records the request, links the flash into s_live and activates the
 * light, and Start then schedules it. Run adds up the time and sets the faded colour until the
 * duration is reached. DestroyAll uses s_live to delete the flashes still running.
 */
#include "Source/effects/LightFlash.h"

#include <cmath>

#include "base/MemoryPool.h"

namespace {

MemoryPool s_pool("LightFlash", sizeof(LightFlash));
LightFlash::Record s_record;
KtlList<LightFlash> s_live;

constexpr uint32_t kEndColour = 0xFF000000u;   // the renderer's black: bytes 0, 0, 0, 255

Vector3 SpherePosition(const float sphere[4]) { return Vector3(sphere[0], sphere[1], sphere[2]); }

Vector4 ColourOf(uint32_t bgra) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(bgra), static_cast<uint8_t>(bgra >> 8),
                              static_cast<uint8_t>(bgra >> 16), static_cast<uint8_t>(bgra >> 24)};
    return ColorToVector4(bytes);
}

uint32_t FadeByte(uint32_t from, uint32_t to, float x) {
    // The added 0.5 makes the truncating cast round to nearest: 200 toward 0 at x = 0.3 gives
    // 140.5, so 140.
    const float v = static_cast<float>(from) * (1.0f - x) + static_cast<float>(to) * x + 0.5f;
    return static_cast<uint32_t>(v) & 0xFFu;
}

uint32_t FadeColour(uint32_t from, uint32_t to, float x) {
    uint32_t out = 0;
    // Each byte fades on its own, so no carry passes between channels.
    for (int shift = 0; shift < 32; shift += 8) out |= FadeByte((from >> shift) & 0xFFu, (to >> shift) & 0xFFu, x) << shift;
    return out;
}

}  // namespace

MemoryPool& GetLightFlashPool() { return s_pool; }

void* LightFlash::operator new(size_t size, const std::nothrow_t&) noexcept {
    // Null from a full pool makes the new expression skip the constructor, so Create returns null
    // and nothing is recorded.
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void LightFlash::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

LightFlash* LightFlash::Create(float duration, const float sphere[4], uint32_t colour) {
    auto* flash = new (std::nothrow) LightFlash(duration, sphere, colour);
    if (flash != nullptr) flash->Start(0, 0);
    return flash;
}

LightFlash::LightFlash(float duration, const float sphere[4], uint32_t colour)
    : RedOmniLight(SpherePosition(sphere), sphere[3], ColourOf(colour)), colour_(colour), duration_(duration) {
    for (int i = 0; i < 4; ++i) sphere_[i] = sphere[i];
    ++s_record.made;
    s_record.duration = duration;
    for (int i = 0; i < 4; ++i) s_record.sphere[i] = sphere[i];
    s_record.colour = colour;
    s_live.InsertTail(&liveLink_, this);
    Activate();
}

LightFlash::~LightFlash() {
    Deactivate();
    Stop();
}

bool LightFlash::Run(float dt) {
    elapsed_ += dt;
    // A duration of zero, below or not finite ends the flash at once.
    if (!(duration_ > 0.0f) || !std::isfinite(duration_) || !(elapsed_ < duration_)) {
        // Black is set before the task ends, so no faint light remains while the flash awaits
        // deletion.
        SetColor(ColourOf(kEndColour));
        return false;
    }
    SetColor(ColourOf(GetCurrentColour()));
    return true;
}

uint32_t LightFlash::GetCurrentColour() const {
    // A duration that cannot be divided by counts as fully faded.
    const float x = duration_ > 0.0f && std::isfinite(duration_) ? std::fmin(elapsed_ / duration_, 1.0f) : 1.0f;
    return x >= 1.0f ? kEndColour : FadeColour(colour_, kEndColour, x);
}

// Relies on each deleted flash's liveLink_ leaving the list; otherwise the loop would not end.
void LightFlash::DestroyAll() {
    while (!s_live.IsEmpty()) delete s_live.FirstObject();
}

uint32_t LightFlash::GetLiveCount() { return s_live.Count(); }

const LightFlash::Record& LightFlash::GetRecord() { return s_record; }
void LightFlash::ResetRecord() { s_record = LightFlash::Record(); }
