/*
 * Holds the values that bullets of one class share, fills them from hashed properties and puts new
 * shots into play. SetProperty turns null away before SetBulletProperty reads the text, and hashes
 * unknown there go on to the base class. A derived class begins as a copy of its source's values,
 * and its own properties then replace single ones.
 */
#include "Source/weapons/OrdnanceBulletClass.h"

#include "Graphics/PC/RedModel.h"
#include "Source/collision/CollisionManager.h"
#include "Source/objects/EntityClass.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "Source/weapons/OrdnanceBullet.h"

OrdnanceBulletClass::OrdnanceBulletClass(uint32_t labelHash) : OrdnanceClass(labelHash) {
    lifetime = 2.0f;
    lod.InitOrdnance();
}

// The values are copied at this moment; a later change to the source does not reach the derived
// class.
OrdnanceBulletClass::OrdnanceBulletClass(OrdnanceBulletClass* source, uint32_t nameHash)
    : OrdnanceClass(source, nameHash), OrdnanceBulletClassData(*source) {}

Ordnance* OrdnanceBulletClass::CreateOrdnance(const OrdnanceDesc& desc) {
    return Launch<OrdnanceBullet>(this, desc);
}

// Null from a failed creation passes straight through. Otherwise the shot is started first and
// then added to the collision list.
Ordnance* OrdnanceBulletClass::Started(Ordnance* o) {
    if (o == nullptr) return nullptr;
    o->Start(Ordnance::kPriority, Ordnance::kGroup);
    CollisionAddOrdnance(o);
    return o;
}

// Needs at least three numbers, else the colour is left as it was. A fourth dims the others and
// the result stays opaque: 200, 100, 50, 128 becomes 100, 50, 25. Each number keeps only its low 8
// bits, so 256 counts as 0.
bool ReadBulletLightColour(const char* value, uint32_t* colour) {
    int64_t c[4] = {0, 0, 0, 255};
    const int n = ReadIntegers(value, c, 4, 10);
    if (n < 3) return false;
    auto byte = [](int64_t v) { return static_cast<uint32_t>(v) & 0xFFu; };
    uint32_t r = byte(c[0]), g = byte(c[1]), b = byte(c[2]);
    if (n >= 4) {
        const uint32_t a = byte(c[3]);
        r = r * a / 255u;
        g = g * a / 255u;
        b = b * a / 255u;
    }
    *colour = 0xFF000000u | r << 16 | g << 8 | b;
    return true;
}

bool OrdnanceBulletClass::SetProperty(uint32_t nameHash, const char* value) {
    return value != nullptr && SetBulletProperty(nameHash, value);
}

// The value must not be null, since its first character is read without a check.
bool OrdnanceBulletClass::SetBulletProperty(uint32_t nameHash, const char* value) {
    switch (nameHash) {
        case kPropGeometry:
            // An empty value removes the model. The level-of-detail data is rebuilt only for a
            // model that was found, and otherwise stays as it was.
            geometry = value[0] != 0 ? RedModel::Find(HashName(value)) : nullptr;
            if (geometry != nullptr) lod.InitFromModels(nullptr, nullptr, geometry, nullptr);
            return true;
        case kPropLightFades: {
            int32_t v = 0;
            // Text that does not parse is reported as false and keeps the old setting, unlike the
            // colours below, which return true either way.
            if (!ParsePropertyInt(value, &v)) return false;
            lightFades = v != 0 ? 1 : 0;
            return true;
        }
        case kPropSpeed: return ParsePropertyFloat(value, &speed);
        case kPropUnitHitEffect: unitHitEffect = HashName(value); return true;
        case kPropVehicleHitEffect: vehicleHitEffect = HashName(value); return true;
        case kPropStaticHitEffect: staticHitEffect = HashName(value); return true;
        case kPropTerrainHitEffect: terrainHitEffect = HashName(value); return true;
        case kPropWaterHitEffect: waterHitEffect = HashName(value); return true;
        // Both hashes write the same field, so the one set last wins.
        case kPropShieldHitEffect:
        case kPropShieldHitEffect2: smallShieldHitEffect = HashName(value); return true;
        case kPropSpareNameA: spareNameA = HashName(value); return true;
        case kPropSpareNameB: spareNameB = HashName(value); return true;
        case kPropLightClass: lightClass = HashName(value); return true;
        case kPropLightColour: ReadBulletLightColour(value, &lightColour); return true;
        case kPropLightFadedColour: ReadBulletLightColour(value, &lightFadedColour); return true;
        case kPropLightRadius: return ParsePropertyFloat(value, &lightRadius);
        // Accepted without effect, which also keeps it from reaching the base class.
        case kPropLaserPreset: return true;
        default: return OrdnanceClass::SetProperty(nameHash, value);
    }
}
