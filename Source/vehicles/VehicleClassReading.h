// Pieces the vehicle class readers (hovers, flyers) share: numbers of a value
// text, the ammunition and heat bits of a weapon slot, the turret section
// names, a turret class's copy, and the collision set-up of the geometry key.
//
//   float v[3];
//   if (ReadClassFloats(value, v, 3)) ...                  // all three finite, else nothing written
//   SetWeaponAmmoCount(&weaponFlags[w], n);
//   VehicleGeometrySetup g = SetUpVehicleGeometry(this, value, &aimSettings.eyeOffset);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/EntityGeometryClass.h"
#include "platform/d3d9/D3DXMath.h"

class CollisionModel;
class GameModel;
class GameObjectClass;
class MountedTurretClass;

// weaponFlags bits of a vehicle's weapon slot.
constexpr uint32_t kWeaponShareAmmo = 1u << 31;
constexpr uint32_t kWeaponShareHeat = 1u << 30;
constexpr uint32_t kWeaponUnlimitedAmmo = 1u << 29;
constexpr uint32_t kWeaponAmmoMask = 0xFFFFFFu;

// `count` (at most 4) finite floats of the text; false (nothing written) when fewer are there.
bool ReadClassFloats(const char* text, float* out, int count);
void ReadClassFloat(const char* text, float* out);
// A decimal integer clamped to the 32-bit range; false without one.
bool ReadClassInt(const char* text, int32_t* out);
// NameHash of the text, 0 for "".
uint32_t ClassNameOf(const char* text);
// The bind position of the bone (HashNameCrc) in the game model's first model into *out; unchanged without one.
void ReadModelBonePoint(const GameModel* geometry, uint32_t bone, Vector3* out);

// The ammo-count key: n < 1 unlimited, else n (at most 2^24 - 1, so it never reaches the heat bits); sharing cleared.
void SetWeaponAmmoCount(uint32_t* flags, int32_t n);
// The ammo-source key: 1 <= n <= current shares the ammunition of weapon n - 1, anything else is unlimited.
void SetWeaponAmmoSource(uint32_t* flags, int32_t n, int32_t current);
// The heat-source key: 1 <= n <= current shares the heat of weapon n - 1, anything else clears the sharing.
void SetWeaponHeatSource(uint32_t* flags, int32_t n, int32_t current);

// The turret index a turret-section name selects (0..7); -1 for "BODY" and any other name.
int32_t TurretSlotOfName(uint32_t nameHash);
// Every value of a turret class (its seat part and its own), for a derived class's copy.
void CopyTurretClass(const MountedTurretClass& from, MountedTurretClass* to);

// What the geometry key set up.
struct VehicleGeometrySetup {
    uint32_t kindMask2 = 0;      // the bodies selected for collision kind 2 (units)
    uint32_t kindMask1024 = 0;   // and for kind 1024 (shots)
    bool hasMesh = false;        // a collision mesh of the geometry's name was found
    bool hasModel = false;
    float footprint[4] = {-1.0f, -1.0f, 0.0f, 0.0f};   // mesh box: width, length, centre x, centre z
    GeometryBounds bounds;       // of the model (when hasModel)
};
// Passes the geometry key to the base class, then: a "CollisionMesh" body from the collision mesh of that name (selected
// for kinds 2 and 1024, its box the footprint), the eye at 0.9 of the model's height, and an upright "main_body"
// cylinder round the model when the class had no collision body before. `footprint` keeps its values without a mesh.
VehicleGeometrySetup SetUpVehicleGeometry(GameObjectClass* cls, const char* value, float footprint[4], Vector3* eyeOffset);
// Sets the selected bodies in the model's masks of kinds 2 and 1024 (the geometry key's last step, with a mesh).
void ApplyVehicleKindMasks(CollisionModel& model, uint32_t kindMask2, uint32_t kindMask1024);
// Adds the named body to the selection `bits` of `kind` and to the model's mask of that kind; unknown names and bodies
// past the 32 the selections keep change nothing.
void AddBodyToVehicleKindMask(CollisionModel& model, uint32_t kind, const char* name, uint32_t* bits);
