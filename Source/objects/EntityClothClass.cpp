/*
 * Turns text properties, found by name hash, into the simulation settings that the cloths of this
 * class are made from. SetProperty picks the field and hands the text to a small reader, and
 * CreateObject passes the class itself to EntityCloth::Create. Text that holds no number leaves a
 * float setting as it was, but clears a flag and zeroes the wind angles.
 */
#include "Source/objects/EntityClothClass.h"

#include <cmath>
#include <cstdio>

#include "Source/objects/EntityCloth.h"
#include "base/SinCosTable.h"

namespace {

constexpr float kDegrees = 0.017453292f;

void ReadFloat(const char* value, float* out) {
    // Parsing into a local keeps the old setting when the text is no number; sscanf also accepts
    // "inf" and "nan", which the finite test rejects.
    float f = 0.0f;
    if (std::sscanf(value, "%f", &f) == 1 && std::isfinite(f)) *out = f;
}

// Flag 1 takes any value but 0; the others the lowest bit of the value limited to at most 1.
void ReadFlag(const char* value, uint32_t bit, uint32_t* flags) {
    int v = 0;
    std::sscanf(value, "%d", &v);
    const bool on = bit == EntityClothClass::kFlagList3 ? v != 0 : ((v < 1 ? v : 1) & 1) != 0;
    *flags = on ? (*flags | bit) : (*flags & ~bit);
}

}  // namespace

// The result has unit length up to rounding. Angles 90 and 0 give about (-1, 0, 0); the class
// default (1, 0, 0) matches -90 and 0.
Vector3 ClothWindDirection(float a, float b) {
    const float ra = a * kDegrees;
    float sb = 0.0f, cb = 1.0f;
    FastSinCos(b * kDegrees, &sb, &cb);
    const float sa = std::sin(ra);
    return Vector3(-sa * cb, std::cos(ra), -sa * sb);
}

EntityClothClass::EntityClothClass(uint32_t labelHash) : EntityClass(labelHash) {}

EntityClothClass::EntityClothClass(EntityClothClass* base, uint32_t typeNameHash) : EntityClass(base, typeNameHash) {
    ReturnSerial();
}

EntityClass* EntityClothClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* EntityClothClass::CreateObject(const EntityDesc& desc) { return EntityCloth::Create(this, desc); }

bool EntityClothClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    switch (nameHash) {
        case 0x13901a72u: ReadFloat(value, &gustStrength); break;
        case 0xc1133964u: ReadFloat(value, &inertiaFactor); break;
        case 0xb88c0d43u: ReadFloat(value, &dragFactor); break;
        case 0x6eb957f3u: ReadFloat(value, &mass); break;
        case 0x4e994b61u: ReadFloat(value, &maxOwnerAcceleration); break;
        case HashName("Priority"): ReadFloat(value, &priority); break;
        // A missing second number leaves b at 0, so "90" reads as 90 and 0; empty text gives 0 and
        // 0, which is straight up.
        case 0x415e2b30u: {
            float a = 0.0f, b = 0.0f;
            std::sscanf(value, "%f %f", &a, &b);
            if (!std::isfinite(a)) a = 0.0f;
            if (!std::isfinite(b)) b = 0.0f;
            windDirection = ClothWindDirection(a, b);
            break;
        }
        case 0xe90ecaccu: skeletonModel = HashName(value); break;
        case 0xde112858u: ReadFlag(value, kFlagList3, &flags); break;
        case 0x94dd79b9u: ReadFlag(value, kFlagList2, &flags); break;
        case 0x8311cd99u: ReadFlag(value, kFlagList1, &flags); break;
        case 0x5caf15e1u: ReadFlag(value, kFlagShader3, &flags); break;
        case 0xafe34731u: ReadFlag(value, kFlagShader5, &flags); break;
        default: return false;
    }
    return true;
}
