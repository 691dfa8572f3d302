// What the keyboard LCD shows of local player 0: the team, the weapons of
// channels 0 and 1 (ammo and name) and the controlled object's bars, read
// from the player's character and the object it controls (its remote
// object, else its vehicle, else its unit).
//
//   LocalPlayerStatus s;
//   if (QueryLocalPlayerStatus(&s) && s.controlled) ... s.weapons[0].name ...
#pragma once

#include <cstdint>

struct LcdWeaponStatus {
    bool present = false;
    const char16_t* name = nullptr;    // the class's display name; null: none
    double roundsPerClip = 0.0;
    float secondAmmo = 0.0f;           // the class's second ammo value
    float clipFill = 0.0f;             // 0..1
    float spareClips = 0.0f;           // FLT_MAX: unlimited
};

struct LocalPlayerStatus {
    int32_t team = 0;
    bool controlled = false;           // the character controls an object (the fields below are set)
    bool isGameObject = false;
    LcdWeaponStatus weapons[2];
    float shield = 0.0f, maxShield = 0.0f;
    float health = 0.0f, maxHealth = 0.0f;
    float energy = 0.0f, maxEnergy = 0.0f;
};

// False when local player 0 has no valid slot (0..63) with a character.
bool QueryLocalPlayerStatus(LocalPlayerStatus* out);
// Tests: a status to answer instead of the character's (null: the character's again).
void SetLocalPlayerStatus(const LocalPlayerStatus* status);
