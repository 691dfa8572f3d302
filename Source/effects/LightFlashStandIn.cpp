// Stand-in for the light flash until lights are drawn: a flash from its pool runs as a task for its duration and
// fades its colour, but lights nothing; what each flash was asked is recorded.
#include "Source/effects/LightFlash.h"

#include <cmath>

#include "base/MemoryPool.h"

namespace {

MemoryPool s_pool("LightFlash", sizeof(LightFlash));
LightFlash::Record s_record;

uint32_t Fade(uint32_t from, uint32_t to, float x) {
    const float v = static_cast<float>(from) * (1.0f - x) + static_cast<float>(to) * x + 0.5f;
    return static_cast<uint32_t>(v) & 0xFFu;
}

}  // namespace

MemoryPool& GetLightFlashPool() { return s_pool; }

void* LightFlash::operator new(size_t size, const std::nothrow_t&) noexcept {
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

LightFlash::LightFlash(float duration, const float sphere[4], uint32_t colour) : colour_(colour), duration_(duration) {
    for (int i = 0; i < 4; ++i) sphere_[i] = sphere[i];
    ++s_record.made;
    s_record.duration = duration;
    for (int i = 0; i < 4; ++i) s_record.sphere[i] = sphere[i];
    s_record.colour = colour;
}

LightFlash::~LightFlash() { Stop(); }

bool LightFlash::Run(float dt) {
    elapsed_ += dt;
    return elapsed_ < duration_;
}

uint32_t LightFlash::GetCurrentColour() const {
    const float x = duration_ > 0.0f ? std::fmin(elapsed_ / duration_, 1.0f) : 1.0f;
    // The end colour is black with a full alpha (bytes 0, 0, 0, 255).
    return Fade(colour_ & 0xFFu, 0, x) | Fade((colour_ >> 8) & 0xFFu, 0, x) << 8 |
           Fade((colour_ >> 16) & 0xFFu, 0, x) << 16 | Fade(colour_ >> 24, 255, x) << 24;
}

const LightFlash::Record& LightFlash::GetRecord() { return s_record; }
void LightFlash::ResetRecord() { s_record = LightFlash::Record(); }
