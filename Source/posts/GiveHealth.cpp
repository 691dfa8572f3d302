/*
 * Hands health, ammunition, energy and timed effects to objects and reports whether anything was
 * given. The health and ammunition tests run the same routine as the gift with applying switched
 * off, so both use the same limits. Ammunition and energy walk the object's seat list, and the
 * outer functions add a supply effect when a seat's weapon or energy bar took something. Timed
 * effects go straight to the soldier or rolling robot, chosen by object kind.
 */
#include "Source/posts/GiveHealth.h"

#include <cfloat>

#include "Source/objects/Controllable.h"
#include "Source/objects/DamageOwner.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/PowerupItem.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierSupplyEffects.h"
#include "Source/vehicles/RollgardSupply.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponKindClasses.h"

namespace {

constexpr int32_t kKindSoldier = 1;
constexpr int32_t kKindRollgard = 4;
// Bit 2 of the class flag byte: the class refuses healing.
constexpr uint8_t kClassRefusesHealing = GameObjectClass::kClassFlagHero;

bool SupplyHealth(GameObject* object, bool apply, float amount, const DamageOwner* owner) {
    if (object == nullptr || amount == 0.0f) return false;
    const float health = object->GetHealth();
    const float maximum = object->GetMaxHealth();
    // Healing needs missing health and a regeneration that is not negative; a negative amount
    // passes regardless of both.
    const bool possible = (health < maximum && !(object->GetHealthRegen() < 0.0f)) || amount < 0.0f;
    if (possible && apply) {
        // Only the top is capped here: 80 of 100 plus 50 becomes 100, while 30 minus 50 is handed
        // to SetHealth as -20.
        const float raised = health + amount;
        object->SetHealth(raised < maximum ? raised : maximum, true, owner);
    }
    return possible;
}

bool RefusesHealing(const GameObject* object) {
    const auto* cls = static_cast<const GameObjectClass*>(object->GetClass());
    return cls != nullptr && (cls->classFlags & kClassRefusesHealing) != 0;
}

// Both the weapon's class and the class of what it dispenses must match; a dispenser of anything
// other than power-ups is supplied like an ordinary weapon.
bool IsItemDispenser(const WeaponClass* cls) {
    if (cls == nullptr || !cls->IsKindOf(WeaponDispenserClass::kTypeId)) return false;
    const EntityClass* dispensed = GetDispensedObjectClass(cls);
    return dispensed != nullptr && dispensed->IsKindOf(PowerupItemClass::kTypeId);
}

// Whether the counter takes `amount` clips, and when `apply` gives them.
bool SupplyCounter(AmmoCounter* ammo, float amount, bool apply) {
    // Written as a negated comparison so that a NaN amount is turned away along with zero and
    // negative ones.
    if (ammo == nullptr || !(amount > 0.0f) || ammo->IsUnlimited()) return false;
    const float maximum = ammo->GetMaximum();
    const float clip = ammo->GetClip();
    // With a maximum of 1 the stock test below would need a stock under 0, so such a weapon is
    // judged by its clip instead.
    const bool singleClipNotFull = maximum <= 1.0f && clip < 1.0f;
    // One clip of the maximum is reserved for the weapon itself: with a maximum of 5, a stock of 3
    // has room and a stock of 4 has none.
    if (!(ammo->GetStock() < maximum - 1.0f || singleClipNotFull)) return false;
    if (!apply) return true;
    // Must come before the cap is worked out, which reads the clip as Unload leaves it.
    if (singleClipNotFull) ammo->Unload();
    const AmmoData* data = ammo->GetData();
    const float roundShare = data != nullptr ? data->shotShare : 1.0f;
    // A clip that still holds at least one shot's share counts as one of the maximum. With a
    // maximum of 5, a stock of 3 and 2 clips given, the stock ends at 4; with the clip below that
    // share it reaches 5.
    const float cap = roundShare <= ammo->GetClip() ? maximum - 1.0f : maximum;
    const float stock = ammo->GetStock() + amount;
    ammo->SetStock(stock < cap ? stock : cap);
    return true;
}

void PlaySupplyEffect(GameObject* object, bool ammo) {
    const int32_t kind = object->GetObjectKind();
    if (kind == kKindSoldier) ammo ? PlaySoldierAmmoSupplyEffect(object) : PlaySoldierEnergySupplyEffect(object);
    else if (kind == kKindRollgard) ammo ? PlayRollgardAmmoSupplyEffect(object) : PlayRollgardEnergySupplyEffect(object);
}

}  // namespace

// Force lifts only the class's refusal; full health or negative regeneration still makes a
// positive amount fail.
bool GiveHealth(GameObject* object, float amount, const DamageOwner* owner, bool force) {
    if (object == nullptr) return false;
    if (!force && RefusesHealing(object)) return false;
    return SupplyHealth(object, true, amount, owner);
}

bool CanGiveHealth(GameObject* object, float amount) { return SupplyHealth(object, false, amount, nullptr); }

bool GiveAmmoToSeats(GameObject* object, bool skipItemDispensers, float amount, bool apply) {
    if (object == nullptr || amount == 0.0f) return false;
    bool any = false;
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        const int32_t count = seat->GetWeaponCount();
        for (int32_t i = 0; i < count; ++i) {
            Weapon* weapon = seat->GetWeapon(i);
            if (weapon == nullptr) continue;
            if (skipItemDispensers && IsItemDispenser(weapon->GetClass())) continue;
            // The loop goes on after a success, because when applying every weapon with room must
            // get its clips.
            if (SupplyCounter(weapon->GetAmmoCounter(), amount, apply)) any = true;
        }
    }
    return any;
}

bool GiveAmmo(GameObject* object, bool skipItemDispensers, float amount) {
    const bool given = GiveAmmoToSeats(object, skipItemDispensers, amount, true);
    // Played once per call, however many weapons were supplied.
    if (given) PlaySupplyEffect(object, true);
    return given;
}

bool CanGiveAmmo(GameObject* object, bool skipItemDispensers, float amount) {
    return GiveAmmoToSeats(object, skipItemDispensers, amount, false);
}

bool GiveEnergyToSeats(GameObject* object, float amount) {
    if (object == nullptr || amount == 0.0f) return false;
    bool changed = false;
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next()) {
        EnergyBar* bar = it.Get()->GetEnergyBar();
        if (bar == nullptr || bar->GetLimits() == nullptr) continue;
        const float value = bar->GetValue();
        const float maximum = bar->GetLimits()->maximum;
        if (amount > 0.0f && value < maximum) {
            // The recharge is cut to the room left: at 90 of 100, an amount of 25 recharges 10.
            bar->Recharge(maximum - value < amount ? maximum - value : amount);
            changed = true;
        } else if (amount < 0.0f && value > 0.0f) {
            // The drain is cut to what is there: at 8, an amount of -20 consumes 8.
            bar->Consume(-amount < value ? -amount : value);
            changed = true;
        }
    }
    return changed;
}

bool GiveEnergy(GameObject* object, float amount) {
    const bool changed = GiveEnergyToSeats(object, amount);
    if (changed) PlaySupplyEffect(object, false);
    return changed;
}

bool ApplyTimedEffects(GameObject* object, const TimedEffect& a, const TimedEffect& b, const TimedEffect& c,
                       const TimedEffect& d) {
    if (object == nullptr) return false;
    if (!(a.duration > 0.0f) && !(b.duration > 0.0f) && !(c.duration > 0.0f) && !(d.duration > 0.0f)) return false;
    const DamageOwner noOne;
    const int32_t kind = object->GetObjectKind();
    // The kind number alone does not prove the type, so IsKindOf guards the cast; an object of
    // this kind that is no EntitySoldier ends in false.
    if (kind == kKindSoldier && object->IsKindOf(EntitySoldier::kTypeId)) {
        auto* soldier = static_cast<EntitySoldier*>(object);
        if (d.duration > 0.0f) soldier->OfferRechargeWithOwner(d.duration, d.value, noOne);
        if (a.duration > 0.0f) soldier->OfferRechargeA(a.duration, a.value);
        if (b.duration > 0.0f) soldier->OfferRechargeB(b.duration, b.value);
        if (c.duration > 0.0f) soldier->OfferRechargeC(c.duration, c.value);
        return true;
    }
    // The same four slots serve the robot: a and b are timed multipliers, c heals over time and d
    // damages over time, credited to a default owner.
    if (kind == kKindRollgard) {
        if (d.duration > 0.0f) RollgardSetDamageOverTime(object, d.duration, d.value, noOne);
        if (a.duration > 0.0f) RollgardSetTimedMultiplierA(object, a.duration, a.value);
        if (b.duration > 0.0f) RollgardSetTimedMultiplierB(object, b.duration, b.value);
        if (c.duration > 0.0f) RollgardSetHealOverTime(object, c.duration, c.value);
        return true;
    }
    return false;
}

// Both arrays must hold four elements; equal indices form one effect, in the order a, b, c, d.
bool ApplyTimedEffects(GameObject* object, const float durations[4], const float values[4]) {
    return ApplyTimedEffects(object, {durations[0], values[0]}, {durations[1], values[1]}, {durations[2], values[2]},
                             {durations[3], values[3]});
}
