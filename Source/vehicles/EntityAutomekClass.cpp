/*
 * Reads the text properties of a robot-unit class into typed settings and creates live units from
 * them. A root class starts from the built-in defaults, while a derived class copies its base's
 * settings whole, so later properties overwrite only what they name. Each property passes along a
 * chain of readers, from this class's own switch down to GameObjectClass, and the first one that
 * takes it ends the search. Weapon properties land in the slot held in currentWeapon_, so the
 * index property has to come before the ones it governs.
 */
#include "Source/vehicles/EntityAutomekClass.h"

#include <algorithm>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/objects/GameModel.h"
#include "Source/vehicles/EntityAutomek.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/NameHash.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Ties the hashed names to the numeric keys, so a change to HashName or to a key stops the build
// instead of silently missing a property.
static_assert(HashName("explosion") == EntityAutomekClass::kPropExplosion);
static_assert(HashName("Acceleration") == 0x2FA0BA9Du);
static_assert(HashName("weapon") == EntityAutomekClass::kPropWeapon);

// Adds the defaults that go beyond the member initialisers. It runs only where there is no base to
// copy from, since it would overwrite inherited values.
void SetRootValues(AutomekClassValues* v, CameraSettings* aim) {
    v->energyLimits.Set(100.0f, 20.0f);
    aim->baseOffset = Vector3(0.0f, 2.3f, 0.0f);
    aim->eyeOffset = Vector3(0.0f, 2.3f, 0.0f);
    aim->trackOffset = Vector3(0.0f, 0.0f, 4.5f);
    aim->trackCentre = Vector3(0.0f, 0.15f, 0.0f);
    aim->tilt = -0.3f;
    std::fill(std::begin(aim->stiffness), std::end(aim->stiffness), 12.0f);
}

}  // namespace

EntityAutomekClass::EntityAutomekClass(uint32_t labelHash) : GameObjectClass(labelHash) {
    SetRootValues(this, &aimSettings);
    controlKind = Controllable::kControlSelf;
    // Qualified because ControllableClass has its own flagA, which SetOwnProperty writes.
    GameObjectClass::flagA = true;
    damageCategory = 2;
}

EntityAutomekClass::EntityAutomekClass(EntityAutomekClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash), ControllableClass(base), AutomekClassValues() {
    if (base != nullptr) {
        // Copies just the AutomekClassValues part. The pointers in it are copied as they are, so
        // both classes refer to the same aimer descriptions at first.
        static_cast<AutomekClassValues&>(*this) = static_cast<const AutomekClassValues&>(*base);
    } else {
        SetRootValues(this, &aimSettings);
        controlKind = Controllable::kControlSelf;
    }
    // Set after the copy, so a derived class starts at 2 whatever its base holds; a root keeps the
    // initialiser's 0.
    noiseFactor = 2.0f;
    currentWeapon_ = 0;
}

EntityAutomekClass::~EntityAutomekClass() {
    ControllableClass* noPassengers = nullptr;
    MountedTurretClass* noTurrets[VehicleSeatParts::kTurrets] = {};
    parts_.Release(aimerDescs, noPassengers, noTurrets);
}

EntityClass* EntityAutomekClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* EntityAutomekClass::CreateObject(const EntityDesc& desc) { return EntityAutomek::Create(this, desc); }

bool EntityAutomekClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    bool handled = true;
    // handled turns false only for a key the switch doesn't know. A known key with a malformed
    // value therefore still ends the search here.
    const bool taken = SetOwnProperty(nameHash, value, &handled);
    if (handled) return taken;
    if (energyLimits.SetProperty(nameHash, value)) return true;
    // Null until a geometry is set, so a model property should precede the aimer properties that
    // need the model.
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (parts_.SetAimerProperty(aimerDescs, currentWeapon_, nameHash, value, model)) return true;
    if (aimSettings.SetProperty(nameHash, value)) return true;
    if (ControllableClass::SetProperty(nameHash, value, model)) return true;
    return GameObjectClass::SetProperty(nameHash, value);
}

// Lists and integers are read into the scratch v and n first, and the setting changes only when
// the reader reports success.
bool EntityAutomekClass::SetOwnProperty(uint32_t h, const char* value, bool* handled) {
    int32_t n = 0;
    float v[3] = {};
    const int w = currentWeapon_;
    switch (h) {
    case HashName("explosion"):
    case 0x9B30E763u: deathExplosion = FindExplosionClass(ClassNameOf(value)); return true;
    case 0x02E46404u: ReadClassFloat(value, &alignRate); return true;
    case kPropFireButton:
        if (ReadClassInt(value, &n)) fireButton[w] = n;
        return true;
    case 0x1A87BACFu:
        if (ReadClassFloats(value, v, 3)) std::copy(v, v + 3, impactDamage);
        return true;
    case 0x1B5071F9u: ReadClassFloat(value, &hoverStiffness); return true;
    case 0x252DFAABu: ReadClassFloat(value, &angularDamping); return true;
    case 0x28ADDA49u:
        // Inverted: a value of 0 sets the flag, any other number clears it.
        if (ReadClassInt(value, &n)) ControllableClass::flagA = n == 0;
        return true;
    case 0x2CDB588Au:
        if (ReadClassFloats(value, v, 3)) std::copy(v, v + 3, impactThreshold);
        return true;
    case 0x2EF03732u: ReadClassFloat(value, &spareFactor); return true;
    case HashName("Acceleration"):
    // UpdateMovement uses traction as the largest change of drive speed per second on level
    // ground.
    case 0x9F8A0040u: ReadClassFloat(value, &traction); return true;
    case kPropPitchLimits:
        if (ReadClassFloats(value, v, 2)) {
            // Given in degrees and kept in radians: "-45 30" becomes about -0.785 and 0.524.
            pitchMin = v[0] * kDegreesToRadians;
            pitchMax = v[1] * kDegreesToRadians;
        }
        return true;
    case 0x3437A33Du: ReadClassFloat(value, &maxStrafeSpeed); return true;
    case kPropModel: SetModel(value); return true;
    case kPropHoverHeight: ReadClassFloat(value, &hoverHeight); return true;
    case kPropEnergyRate: ReadClassFloat(value, &energyRate); return true;
    case 0x5433F589u: ReadClassFloat(value, &turnRate); return true;
    case 0x65A920BAu: loopSound[0].SetFromName(value); return true;
    case HashName("weapon"):
    case 0xFBF47DBAu:
        weaponClasses[w] = FindWeaponClass(ClassNameOf(value));
        // The count is the highest slot named plus one, not the number of weapons: naming only
        // weapon 3 gives w = 2 and a count of 3, with slots 0 and 1 possibly null.
        weaponCount = std::max(weaponCount, w + 1);
        return true;
    case 0x83E12771u:
        if (ReadClassFloats(value, v, 3)) detonationCameraOffset = Vector3(v[0], v[1], v[2]);
        return true;
    case 0x86DF0364u: ReadClassFloat(value, &maxSpeed); return true;
    case kPropAmmoSource:
        if (ReadClassInt(value, &n)) SetWeaponAmmoSource(&weaponFlags[w], n, w);
        return true;
    case kPropHeatSource:
        if (ReadClassInt(value, &n)) SetWeaponHeatSource(&weaponFlags[w], n, w);
        return true;
    case 0x97F2E0F1u: ReadClassFloat(value, &groundGravityScale); return true;
    case 0x9A108B4Au: loopSound[1].SetFromName(value); return true;
    case 0xA37B2EC6u: ReadClassFloat(value, &hoverDamping); return true;
    case 0xB5534BE0u: ReadClassFloat(value, &slowTurnRate); return true;
    case kPropWeaponIndex:
        // Indices outside 1..4 leave the current weapon as it was.
        if (ReadClassInt(value, &n) && n >= 1 && n <= kMaxWeapons) currentWeapon_ = n - 1;
        return true;
    case kPropAmmoCount:
        if (ReadClassInt(value, &n)) SetWeaponAmmoCount(&weaponFlags[w], n);
        return true;
    case 0xE11CE401u:
        if (ReadClassFloats(value, v, 1)) detonationCameraTilt = v[0] * kDegreesToRadians;
        return true;
    case 0xF9765272u: chargeEffect = ClassNameOf(value); return true;
    default: *handled = false; return false;
    }
}

void EntityAutomekClass::SetModel(const char* value) {
    // The base class has to take the model first, because the checks below look at the geometry
    // and collision bodies present afterwards.
    GameObjectClass::SetProperty(kPropModel, value);
    if (collisionModel.GetBodyCount() != 0 || geometry == nullptr) return;
    // Without a collision body the unit collides as the model's bounding sphere.
    const GeometryBounds b = GetGeometryBounds(geometry);
    // Written as a negated test so that a NaN radius is turned away too.
    if (!(b.radius > 0.0f)) return;
    CollisionPrimitive sphere;
    sphere.SetSphere(b.radius);
    auto* body = new (std::nothrow) CollisionBodyPrimitive(HashName("main_body"), At(b.centre), 0, sphere);
    // A refused body still belongs to this method and is deleted here; an accepted one is left to
    // the collision model.
    if (body != nullptr && !collisionModel.AddBody(body)) delete body;
}
