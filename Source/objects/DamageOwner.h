// DamageOwner: who caused a piece of damage, copied by value into every
// DamageDesc, into a Damageable's last damage and into the kill events.
//
//   DamageOwner owner(character, attackerObject, team, source, weapon);
//   if (GameObject* o = owner.GetAttackingObject()) ...   // null (and cleared) once stale
//
// The attacking object is remembered with its handle id and its live-id slot,
// so a reader can tell, without touching the object's memory, that it has
// been destroyed (or that its address now holds another object): such a
// stale object reads as none and both words are cleared.
#pragma once

#include <cstdint>

class Character;
class GameObject;
class Weapon;

struct DamageOwner {
    Character* character = nullptr;   // attacking character; null for none
    GameObject* object = nullptr;     // attacking object; null for none
    uint32_t handleId = 0;            // the object's handle id when recorded; 0 without an object
    uint32_t handleSlot = 0;          // its live-id slot (the stale check never reads the object)
    int32_t team = 0;                 // attacker team index
    const void* source = nullptr;     // what hit (set by the weapon code)
    Weapon* weapon = nullptr;         // the weapon that fired
    float scale = 1.0f;               // damage scale

    DamageOwner() = default;
    DamageOwner(Character* attacker, GameObject* attackerObject, int32_t attackerTeam, const void* hitSource,
                Weapon* firingWeapon, float damageScale = 1.0f);

    // The attacking object while it lives; otherwise clears object and handle words and yields null.
    GameObject* GetAttackingObject();
    // Clears a stale attacking object (as GetAttackingObject does).
    void ValidateObject() { GetAttackingObject(); }
    // Back to the default record: no attacker, team 0, scale 1.
    void Reset() { *this = DamageOwner(); }
};
