#include "Source/weapons/OrdnanceLaser.h"

#include <algorithm>

#include "Source/collision/CollisionManager.h"
#include "Source/net/NetFireServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityClass.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "Source/weapons/WeaponPools.h"
#include "base/MemoryPool.h"

namespace {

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

// "%i %i %i %i" red, green, blue, alpha (each 255 when missing) as ARGB; false without a number.
bool ReadArgb(const char* value, uint32_t* out) {
    int64_t c[4] = {255, 255, 255, 255};
    if (ReadIntegers(value, c, 4, 0) == 0) return false;
    auto b = [](int64_t v) { return static_cast<uint32_t>(v) & 0xFFu; };
    *out = b(c[3]) << 24 | b(c[0]) << 16 | b(c[1]) << 8 | b(c[2]);
    return true;
}

bool ReadLength(const char* value, float* out) {
    float v = 0.0f;
    if (!ParsePropertyFloat(value, &v)) return false;
    *out = std::min(v, OrdnanceLaserClass::kMaxLength);
    return true;
}

}  // namespace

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
            SetLengths(boltLength);
            return true;
        }
        default: return SetBulletProperty(nameHash, value);
    }
}

Ordnance* OrdnanceLaserClass::CreateOrdnance(const OrdnanceDesc& desc) {
    const Character* shooter = desc.damageOwner.character;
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
}

bool OrdnanceLaser::Run(float dt) {
    if (NetIsPaused()) return true;
    if (stopped_ != 0) {
        const float rate = static_cast<const OrdnanceLaserClass*>(ordnanceClass_)->fadeRate;
        if (rate <= 0.0f) return false;
        fade_ -= rate * dt;
        return fade_ > 0.0f;
    }
    if (OrdnanceBullet::Run(dt)) {
        const Vector3 d = position_ - startPosition_;
        trailLength_ = std::min(maxTrail_, finished_ != 0 ? D3DXVec3Length(&d) : trailLength_ + D3DXVec3Length(&velocity_) * dt);
        return true;
    }
    Destroy();
    return true;
}

void OrdnanceLaser::Destroy() {
    stopped_ = 1;
    const Vector3 d = position_ - startPosition_;
    trailLength_ = std::min(maxTrail_, D3DXVec3Length(&d));
    CollisionRemoveOrdnance(this);
}
