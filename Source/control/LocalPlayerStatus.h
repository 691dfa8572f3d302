// What the keyboard LCD shows of local player 0: the team, the weapons of
// channels 0 and 1 (ammo and name) and the controlled object's bars.
//
//   LocalPlayerStatus s; if (QueryLocalPlayerStatus(&s)) ... s.weapons[0].name ...
#pragma once

#include <cstdint>

struct LcdWeaponStatus {
    bool present = false;
    const char* name = nullptr;        // the class's display name; null: none
    double roundsPerClip = 0.0;
    float secondAmmo = 0.0f;           // the class's second ammo value
    float clipFill = 0.0f;             // 0..1
    float spareClips = 0.0f;           // FLT_MAX: unlimited
};

struct LocalPlayerStatus {
    int32_t team = 0;
    bool isGameObject = false;
    LcdWeaponStatus weapons[2];
    float shield = 0.0f, maxShield = 0.0f;
    float health = 0.0f, maxHealth = 0.0f;
    float energy = 0.0f, maxEnergy = 0.0f;
};

// False when local player 0 has no valid slot or no controlled object.
bool QueryLocalPlayerStatus(LocalPlayerStatus* out);
// Tests: the status to answer (null: no player).
void SetLocalPlayerStatus(const LocalPlayerStatus* status);
