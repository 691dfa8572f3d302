/*
 * Reads the beacon's strike keys and lets a stuck charge call shots down on itself. The
 * constructor fixes how many strikes it has; Run makes those that are due, each one lengthening
 * the beacon's life, and only then passes the frame to the sticky base.
 */
#include "Source/weapons/OrdnanceBeacon.h"

#include <algorithm>

#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponPools.h"
#include "base/MemoryPool.h"
#include "base/RandomGenerator.h"

namespace {

// On a failed parse the field keeps its value and the caller gets false.
bool ReadDegrees(const char* value, float* out) {
    float degrees = 0.0f;
    if (!ParsePropertyFloat(value, &degrees)) return false;
    *out = degrees * OrdnanceBeaconClass::kDegrees;
    return true;
}

}  // namespace

Ordnance* OrdnanceBeaconClass::CreateOrdnance(const OrdnanceDesc& desc) { return Launch<OrdnanceBeacon>(this, desc); }

bool OrdnanceBeaconClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropStrikeYaw: return ReadDegrees(value, &strikeYaw);
        case kPropStrikePitch: return ReadDegrees(value, &strikePitch);
        case kPropStrikeDistance: return ParsePropertyFloat(value, &strikeDistance);
        case kPropStrikeCount:
            if (!ParsePropertyInt(value, &strikeCount)) return false;
            strikeCount = std::max(strikeCount, 0);
            return true;
        case kPropStrikeInterval: return ParsePropertyFloat(value, &strikeInterval);
        case kPropStrikeSpread: return ParsePropertyFloat(value, &strikeSpread);
        case kPropStrikeOrdnance:
        case kPropStrikeOrdnance2: strikeOrdnance = FindOrdnanceClass(HashName(value)); return true;
        default: return SetStickyProperty(nameHash, value);
    }
}

// The base constructor has already chosen the charge level, so the count comes from that level and
// not from cls. Zero strikes without a strike ordnance keeps Run from calling Strike.
OrdnanceBeacon::OrdnanceBeacon(OrdnanceBeaconClass* cls, const OrdnanceDesc& desc) : OrdnanceSticky(cls, desc) {
    const OrdnanceBeaconClass* level = GetBeaconClass();
    strikesLeft_ = level->strikeOrdnance != nullptr ? std::max(level->strikeCount, 0) : 0;
}

void OrdnanceBeacon::Strike() {
    const OrdnanceBeaconClass* cls = GetBeaconClass();
    Matrix4 pitch, yaw, m;
    D3DXMatrixRotationX(&pitch, -cls->strikePitch);
    D3DXMatrixRotationY(&yaw, cls->strikeYaw);
    D3DXMatrixMultiply(&m, &pitch, &yaw);
    // r2 points from the beacon to the source, and r0 and r1 span the plane across it. With the
    // default pitch and distance, a shot starts 100 units overhead and flies straight down.
    const Vector3 r0 = m.Row(0), r1 = m.Row(1), r2 = m.Row(2);
    const float a = (RandomFloat() - RandomFloat()) * cls->strikeSpread;
    const float b = (RandomFloat() - RandomFloat()) * cls->strikeSpread;
    OrdnanceDesc desc;
    desc.position = position_ + r2 * cls->strikeDistance + r0 * a + r1 * b;
    desc.direction = -r2;
    desc.charge = 1.0f;
    // The shooter may be gone by now; damageOwner_ still carries the credit.
    desc.owner = GetOwner();
    if (desc.owner != nullptr) desc.ownerHandleId = static_cast<uint32_t>(desc.owner->GetHandleId());
    desc.damageOwner = damageOwner_;
    desc.target = GetAttachedObject();
    desc.targetPart = desc.target != nullptr ? GetAttachedPart() : -1;
    MakeShotHere(cls->strikeOrdnance, desc);
}

bool OrdnanceBeacon::Run(float dt) {
    const MemoryPool& pool = GetOrdnancePool();
    // A frame makes no more strikes than the pool has room for; the rest wait for a later frame.
    while (strikesLeft_ > 0 && dt > lifeLeft_ && !(pool.IsFull())) {
        Strike();
        --strikesLeft_;
        // Adding the interval before the base sees dt postpones expiry. With 0.01 s left, a dt of
        // 0.03 and an interval of 0.5, one strike is made and 0.51 s remain. The strike is used up
        // even if MakeShotHere made nothing.
        lifeLeft_ += GetBeaconClass()->strikeInterval;
    }
    return OrdnanceSticky::Run(dt);
}
