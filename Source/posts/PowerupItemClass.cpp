// PowerupItemClass (declared in PowerupItem.h): the supply amounts by object category, the timed effects and
// the sounds of power-up items, and the supply keys the stations share.
#include <new>

#include "Source/net/NetPlayerServices.h"
#include "Source/posts/PowerupItem.h"

namespace {

// The property keys of one supply table: keys[i] sets category i and bothZeroAndTwo sets
// categories 0 and 2 together. No key reaches categories 5 to 7.
struct CategoryKeys {
    uint32_t keys[5];
    uint32_t bothZeroAndTwo;
};

constexpr CategoryKeys kHealth = {{0xF51ADF06u, 0x60D746D7u, 0x96622D3Bu, 0x14E381C9u, 0xA6C59E9Fu}, 0xF33B41DFu};
constexpr CategoryKeys kAmmo = {{0x738F412Eu, 0xBFE8E397u, 0x0FDA4DBBu, 0xE728D955u, 0xA25F865Fu}, 0xC3DA529Fu};
constexpr CategoryKeys kEnergy = {{0x84622134u, 0xFB4507ADu, 0x3FE43479u, 0x56238A9Bu, 0xDA2C3905u}, 0x0ADC5145u};
// Row i belongs to effects[i]: the first key sets its duration, the second its value.
constexpr uint32_t kEffectKeys[4][2] = {
    {0x70B204AFu, 0xCE532E64u}, {0x7705FCC1u, 0xB25FB62Eu}, {0x460B143Bu, 0xB6639618u}, {0x805B51E7u, 0x9834A7B4u}};
constexpr uint32_t kPropSupplySound = 0xA2A034EAu;
constexpr uint32_t kPropLoopSound = 0x65A920BAu;

// True means the key belongs to this table, not that a number was stored: text that fails to parse
// leaves the member as it was and still ends the search. "2.5" under the shared key puts 2.5 in
// members 0 and 2.
bool SetCategory(const CategoryKeys& keys, uint32_t nameHash, const char* value, float* member) {
    float f = 0.0f;
    if (nameHash == keys.bothZeroAndTwo) {
        if (ParsePropertyFloat(value, &f)) member[0] = member[2] = f;
        return true;
    }
    for (int i = 0; i < 5; ++i) {
        if (nameHash != keys.keys[i]) continue;
        if (ParsePropertyFloat(value, &f)) member[i] = f;
        return true;
    }
    return false;
}

}  // namespace

bool SupplyByCategory(GameObject* object, const float* health, const float* ammo, const float* energy,
                      const TimedEffect* effects, bool skipItemDispensers) {
    const uint32_t c = object->GetDamageCategory() & 7u;
    // Each result goes into its own variable before they are combined; chaining the calls with ||
    // would stop at the first gift and withhold the rest.
    const bool timed = ApplyTimedEffects(object, effects[0], effects[1], effects[2], effects[3]);
    const bool healed = GiveHealth(object, health[c], nullptr, false);
    const bool armed = GiveAmmo(object, skipItemDispensers, ammo[c]);
    const bool energised = GiveEnergy(object, energy[c]);
    return timed || healed || armed || energised;
}

bool SetSupplyProperty(uint32_t nameHash, const char* value, float* health, float* ammo, float* energy,
                       TimedEffect* effects) {
    // The tables are tried in turn and the first that knows the key ends the search, so a key must
    // not appear in two of them.
    if (SetCategory(kHealth, nameHash, value, health) || SetCategory(kAmmo, nameHash, value, ammo) ||
        SetCategory(kEnergy, nameHash, value, energy))
        return true;
    for (int i = 0; i < 4; ++i) {
        float f = 0.0f;
        if (nameHash == kEffectKeys[i][0]) {
            if (ParsePropertyFloat(value, &f)) effects[i].duration = f;
            return true;
        }
        if (nameHash == kEffectKeys[i][1]) {
            if (ParsePropertyFloat(value, &f)) effects[i].value = f;
            return true;
        }
    }
    return false;
}

PowerupItemClass::PowerupItemClass(uint32_t labelHash) : EntityItemClass(labelHash) {}

// The derived class starts from a copy of the base's amounts, effects and sounds, so its own
// properties need to name only what differs. Amounts changed in the base afterwards do not reach
// it.
PowerupItemClass::PowerupItemClass(PowerupItemClass* base, uint32_t typeNameHash) : EntityItemClass(base, typeNameHash) {
    for (int i = 0; i < kCategories; ++i) {
        health[i] = base->health[i];
        ammo[i] = base->ammo[i];
        energy[i] = base->energy[i];
    }
    for (int i = 0; i < 4; ++i) effects[i] = base->effects[i];
    supplySound.Assign(base->supplySound);
    loopSound.Assign(base->loopSound);
}

EntityClass* PowerupItemClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* PowerupItemClass::CreateObject(const EntityDesc& desc) {
    // Checked before the allocation, so a refused item takes no pool slot.
    if (IsPreGameCountdownActive()) return nullptr;
    // StartItem is handed null when the pool is full.
    return StartItem(new (std::nothrow) PowerupItem(this, desc));
}

bool PowerupItemClass::SetProperty(uint32_t nameHash, const char* value) {
    // Replaces a null value up front, so neither the parsers nor the sound setters below receive a
    // null pointer.
    if (value == nullptr) value = "";
    // Supply keys come first, then the two sounds; whatever is left goes to the base class, whose
    // answer is returned.
    if (SetSupplyProperty(nameHash, value, health, ammo, energy, effects)) return true;
    switch (nameHash) {
        case kPropSupplySound: supplySound.SetFromName(value); return true;
        case kPropLoopSound: loopSound.SetFromName(value); return true;
        default: return EntityItemClass::SetProperty(nameHash, value);
    }
}
