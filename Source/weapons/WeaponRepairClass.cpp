/*
 * Fills the repair tool's rates from hashed properties and copies them into derived classes. One
 * table turns a key into an array, health or ammunition, and a set of category bits, so a single
 * key can write several slots; keys outside the table go on to WeaponClass.
 */
#include "Source/weapons/WeaponRepairClass.h"

#include "Source/objects/EntityClass.h"

namespace {

struct RateKey {
    uint32_t hash;
    bool ammo;
    uint8_t categories;   // bit c: category c
};

// Keys overlap and the last one read wins: 0x05 is binary 101, so it writes slots 0 and 2 and
// replaces what an 0x01 key put in slot 0.
constexpr RateKey kRateKeys[] = {
    {0xF51AD206u, false, 0x01}, {0x738F412Eu, true, 0x01}, {0xF33B41DFu, false, 0x05}, {0xC3DA529Fu, true, 0x05},
    {0x60D746D7u, false, 0x02}, {0xBFE8E397u, true, 0x02}, {0x9622C73Bu, false, 0x04}, {0x0FDA4DBBu, true, 0x04},
    {0x14E381C9u, false, 0x08}, {0xE728D955u, true, 0x08}, {0xA6C59E9Fu, false, 0x10}, {0xA25F865Fu, true, 0x10},
    {0x03EC6220u, false, 0x20}, {0x09CC7F53u, false, 0x40}, {0xF5ED2064u, false, 0x80},
};

}  // namespace

WeaponRepairClass::WeaponRepairClass(WeaponRepairClass* source, uint32_t nameHash)
    : WeaponClass(source, nameHash), repairInterval(source->repairInterval) {
    for (int32_t c = 0; c < kCategories; ++c) {
        healthRate[c] = source->healthRate[c];
        ammoRate[c] = source->ammoRate[c];
    }
}

bool WeaponRepairClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    if (nameHash == kPropRepairInterval) return ParsePropertyFloat(value, &repairInterval);
    for (const RateKey& k : kRateKeys) {
        if (k.hash != nameHash) continue;
        float rate = 0.0f;
        // Parsed into a local first, so bad text leaves rates and masks unchanged.
        if (!ParsePropertyFloat(value, &rate)) return false;
        float* rates = k.ammo ? ammoRate : healthRate;
        for (int32_t c = 0; c < kCategories; ++c)
            if ((k.categories >> c & 1u) != 0) rates[c] = rate;
        if (rate != 0.0f) {
            trackKindMask |= k.categories;
            lockKindMask |= k.categories;
        }
        return true;
    }
    return WeaponClass::SetProperty(nameHash, value);
}
