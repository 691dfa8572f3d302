/*
 * Flies, ages and draws a bullet with a stretched trail. The class reads lengths, colours and fade
 * time, and may refuse a shot when the pool runs short. The object lets the bullet base move it
 * and tracks how long the trail has grown. When the base reports the end, Destroy fixes the trail
 * and takes the bolt out of collision, and later runs count fade_ down until the object is given
 * up. Render takes its lengths from trailLength_ and its strength from fade_.
 */
#include "Source/weapons/OrdnanceLaser.h"

#include <algorithm>
#include <cmath>

#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/collision/CollisionManager.h"
#include "Source/net/NetFireServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityClass.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "Source/weapons/ParticleStripLocal.h"
#include "Source/weapons/WeaponPools.h"
#include "base/MemoryPool.h"

namespace {

// One row per preset, matched by the hash of the property's value. A row sets neither the faded
// colour nor the fade rate.
struct Preset {
    uint32_t hash;
    float width, length;
    uint32_t texture, colour;
};
constexpr Preset kPresets[] = {
    {0x09D3224Cu, 0.35f, 12.0f, 0xD89A2A5Au, 0x5064FF64u}, {0x8AB31EE0u, 0.2f, 10.0f, 0xD89A2A5Au, 0x5064FF64u},
    {0x4A4A69FFu, 0.2f, 10.0f, 0xD89A2A5Au, 0x640A0A7Fu}, {0xD6578027u, 0.35f, 12.0f, 0xD89A2A5Au, 0x640A0A7Fu},
    {0x5BFD7D80u, 0.1f, 5.0f, 0x5AE97AEAu, 0x64FF0A0Au},  {0xDD9D59ECu, 0.35f, 12.0f, 0x5AE97AEAu, 0x64FF0A0Au},
};

// A value that does not parse leaves the old length in place.
bool ReadLength(const char* value, float* out) {
    float v = 0.0f;
    if (!ParsePropertyFloat(value, &v)) return false;
    *out = std::min(v, OrdnanceLaserClass::kMaxLength);
    return true;
}

// Byte k of an ARGB word.
uint32_t Byte(uint32_t c, int k) { return (c >> (8 * k)) & 0xFFu; }
uint32_t RoundByte(float v) { return v <= 0.0f ? 0u : (v >= 255.0f ? 255u : static_cast<uint32_t>(v + 0.5f)); }

// a + (b - a) t per byte, rounded.
uint32_t BlendColour(uint32_t a, uint32_t b, float t) {
    // Works byte by byte so that no channel carries into the next: 100 towards 10 at t = 0.25
    // gives 77.5, stored as 78.
    uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const float x = static_cast<float>(Byte(a, k)), y = static_cast<float>(Byte(b, k));
        out |= RoundByte(x + (y - x) * t) << (8 * k);
    }
    return out;
}

Vector3 UnitOr(const Vector3& v, const Vector3& fallback) {
    const float l = D3DXVec3Length(&v);
    return l > 1e-6f && std::isfinite(l) ? v * (1.0f / l) : fallback;
}

// One beam: its start at the head, the beam record at the tail.
void AddBeam(uint32_t texture, int32_t mode, const Vector3& head, const Vector3& tail, uint32_t colour, float headSize,
             float tailSize) {
    AddParticleStrip(texture, mode, 0, head, headSize, tail, tailSize, colour);
}

}  // namespace

// Glow and tail follow the bolt at 3 and 15 times its length, each capped: a bolt of 5 gives 15
// and 75, one of 12 gives 36 and 128 instead of 180. This overwrites both, so their own keys must
// be read after the bolt length to count.
void OrdnanceLaserClass::SetLengths(float length) {
    boltLength = std::min(length, kMaxLength);
    glowLength = std::min(3.0f * boltLength, kMaxLength);
    tailLength = std::min(15.0f * boltLength, kMaxLength);
}

bool OrdnanceLaserClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropBoltWidth: return ParsePropertyFloat(value, &boltWidth);
        case kPropBoltLength: {
            float v = 0.0f;
            if (!ParsePropertyFloat(value, &v)) return false;
            SetLengths(v);
            return true;
        }
        case kPropBoltTexture: boltTexture = HashName(value); return true;
        case kPropBoltColour: return ReadArgb(value, &boltColour);
        case kPropBoltFadedColour: return ReadArgb(value, &boltFadedColour);
        case kPropGlowLength: return ReadLength(value, &glowLength);
        case kPropTailLength: return ReadLength(value, &tailLength);
        case kPropFadeOutTime: {
            float t = 0.0f;
            if (!ParsePropertyFloat(value, &t)) return false;
            // Stored as a rate so that Run needs no division: 0.5 s becomes 2 per second.
            fadeRate = t > 0.0f ? 1.0f / t : 0.0f;
            return true;
        }
        case kPropLaserPreset: {
            const uint32_t h = HashName(value);
            for (const Preset& p : kPresets)
                if (p.hash == h) {
                    boltWidth = p.width;
                    boltLength = p.length;
                    boltTexture = p.texture;
                    boltColour = p.colour;
                }
            // An unknown preset changes no bolt value and still returns true, but glow and tail
            // are derived anew from the current bolt length.
            SetLengths(boltLength);
            return true;
        }
        default: return SetBulletProperty(nameHash, value);
    }
}

Ordnance* OrdnanceLaserClass::CreateOrdnance(const OrdnanceDesc& desc) {
    const Character* shooter = desc.damageOwner.character;
    // A shot without a character counts as a bot's. With a capacity of 100, such a shot passes at
    // 80 elements in use and is refused at 81.
    if (shooter == nullptr || !shooter->IsHuman()) {
        const MemoryPool& pool = GetOrdnancePool();
        const uint32_t inUse = pool.GetInUse(), capacity = pool.GetCapacity();
        if (capacity != 0 && inUse + kPlayerReserve > capacity) return nullptr;   // a pool of no set capacity grows
    }
    return Launch<OrdnanceLaser>(this, desc);
}

OrdnanceLaser::OrdnanceLaser(OrdnanceLaserClass* cls, const OrdnanceDesc& desc) : OrdnanceBullet(cls, desc) {
    startPosition_ = desc.position;
    const auto* level = static_cast<const OrdnanceLaserClass*>(ordnanceClass_);
    const auto* next = static_cast<const OrdnanceLaserClass*>(level->GetNextChargeLevel());
    maxTrail_ = std::max({Blend(level->boltLength, next->boltLength), Blend(level->glowLength, next->glowLength),
                          Blend(level->tailLength, next->tailLength)});
    // The sphere is sized once for the longest trail this shot can reach, so it need not grow with
    // trailLength_.
    SetRadius(2.0f * maxTrail_);
}

void OrdnanceLaser::Render(int, float, uint32_t) {
    const auto* level = static_cast<const OrdnanceLaserClass*>(ordnanceClass_);
    const auto* next = static_cast<const OrdnanceLaserClass*>(level->GetNextChargeLevel());
    const Vector3 dir = UnitOr(velocity_, Vector3(0.0f, 0.0f, 1.0f));
    uint32_t colour = BlendColour(level->boltColour, next->boltColour, chargeBlend_);
    if (const float f = FalloffFraction(); f > 0.0f)
        colour = BlendColour(colour, BlendColour(level->boltFadedColour, next->boltFadedColour, chargeBlend_), f);
    // Scales the three colour bytes and keeps the alpha, because the additive glow loses strength
    // through its colour.
    if (fade_ < 1.0f) {
        const float k = std::max(fade_, 0.0f);
        colour = (colour & 0xFF000000u) | RoundByte(Byte(colour, 2) * k) << 16 | RoundByte(Byte(colour, 1) * k) << 8 |
                 RoundByte(Byte(colour, 0) * k);
    }
    // The width shrinks to a tenth and not to nothing: at a fade of 0.5 it is 0.55 of the full
    // width.
    const float size = (fade_ * 0.9f + 0.1f) * Blend(level->boltWidth, next->boltWidth);
    const float boltLength = std::min(Blend(level->boltLength, next->boltLength), trailLength_);
    const float glowLength = std::min(Blend(level->glowLength, next->glowLength), trailLength_);
    if (boltLength >= 0.0f) {
        const uint32_t bolt = (colour_ & 0x00FFFFFFu) | RoundByte(Byte(colour_, 3) * std::max(fade_, 0.0f)) << 24;
        AddBeam(level->boltTexture, RedParticleRenderer::kBlended, position_, position_ - dir * boltLength, bolt, size,
                size * 0.5f);
    }
    if (glowLength >= 0.0f) {
        uint32_t glow = 0;
        // Multiplies the two colours per byte, with 255 as one: 128 by 128 gives 64.
        for (int k = 0; k < 4; ++k) glow |= (Byte(colour_, k) * Byte(colour, k) / 255u) << (8 * k);
        AddBeam(kGlowTexture, RedParticleRenderer::kAdditive, position_, position_ - dir * glowLength, glow, 2.0f * size,
                0.8f * 2.0f * size);
    }
}

bool OrdnanceLaser::Run(float dt) {
    if (NetIsPaused()) return true;
    if (stopped_ != 0) {
        // A stopped bolt no longer moves. Without a fade rate it ends on the first run after the
        // stop.
        const float rate = static_cast<const OrdnanceLaserClass*>(ordnanceClass_)->fadeRate;
        if (rate <= 0.0f) return false;
        fade_ -= rate * dt;
        return fade_ > 0.0f;
    }
    if (OrdnanceBullet::Run(dt)) {
        const Vector3 d = position_ - startPosition_;
        // In flight the trail grows by speed times dt; once finished it is measured from the
        // start, since the last step may have been cut short by the hit.
        trailLength_ = std::min(maxTrail_, finished_ != 0 ? D3DXVec3Length(&d) : trailLength_ + D3DXVec3Length(&velocity_) * dt);
        return true;
    }
    // The end of the bullet is held back here: returning true keeps the object alive for its fade.
    Destroy();
    return true;
}

void OrdnanceLaser::Destroy() {
    stopped_ = 1;
    const Vector3 d = position_ - startPosition_;
    trailLength_ = std::min(maxTrail_, D3DXVec3Length(&d));
    CollisionRemoveOrdnance(this);
}
