/*
 * Builds and reads the class definitions of hover vehicles. A derived class copies its parent's
 * settings, drops the springs, and then takes its property lines one at a time through
 * SetProperty. Each line goes down a chain of readers until one accepts it, starting with an open
 * turret section and ending with the base game object reader. The reading is stateful: earlier
 * lines pick the weapon, scroll, turret or passenger section that later lines fill, and the model
 * line should come before lines that look up bones or bodies. Springs share one fixed table and
 * each refers to a body of the collision model by index.
 */
#include "Source/vehicles/EntityHoverClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/collision/CollisionBodyMesh.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionMask.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/objects/GameModel.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Pins the hash to known values. If HashName changed, the build would stop here instead of the
// named cases quietly drifting away from the keys written as plain numbers.
static_assert(HashName("explosion") == 0x02BB1FE0u);
static_assert(HashName("Acceleration") == 0x2FA0BA9Du);
static_assert(HashName("weapon") == 0x6F332041u);

}  // namespace

EntityHoverClass::EntityHoverClass(uint32_t labelHash) : GameObjectClass(labelHash) {
    // Everything else in a root class keeps the initialisers of HoverClassValues; derived classes
    // copy these limits along with the rest.
    energyLimits.Set(100.0f, 20.0f);
}

// Pointers to aimers, weapons, turrets and the passenger class are copied as they are, so parent
// and child share the objects until the child makes its own. The reader state is not copied: a new
// class starts at weapon 0 and scroll 0, with no section open and a spring radius factor of 0.5.
EntityHoverClass::EntityHoverClass(EntityHoverClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash), ControllableClass(base), VehicleEngineClass(base), HoverClassValues() {
    if (base != nullptr) {
        static_cast<HoverClassValues&>(*this) = static_cast<const HoverClassValues&>(*base);
        static_cast<VehicleMusicClass&>(*this) = static_cast<const VehicleMusicClass&>(*base);
    } else {
        energyLimits.Set(100.0f, 20.0f);
    }
    // This has to follow the copy above, which brought in the parent's springs, coefficients and
    // vehicle type. springJitter is not reset, so a parent's value carries over.
    for (HoverSpring& s : springs) s = HoverSpring();
    springCount = 0;
    springLift = 15.0f;
    springDamping = 5.0f;
    springPitchTorque = 3.0f;
    springPitchDamping = 1.0f;
    springRollTorque = 3.0f;
    springRollDamping = 1.0f;
    vehicleType = 9;
}

EntityHoverClass::~EntityHoverClass() {
    // These arrays may still hold the parent's pointers, so the release goes through parts_, which
    // knows what this class owns, rather than deleting each entry here.
    parts_.Release(aimerDescs, passengerClass, turretClasses);
}

EntityClass* EntityHoverClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* EntityHoverClass::CreateObject(const EntityDesc& desc) { return EntityHover::Create(this, desc); }

// ---- The reader ----

bool EntityHoverClass::SetProperty(uint32_t nameHash, const char* value) {
    // Lets the readers below rely on a string that is not null.
    if (value == nullptr) value = "";
    // Tested before the open turret section, so that a turret cannot swallow the line that closes
    // its section or switches to another one.
    if (nameHash == kPropTurretSlot) {
        ChooseTurretSlot(value);
        return true;
    }
    if (currentTurret_ != kNoTurretSlot) {
        // The turret section's lines go to its turret class first.
        MountedTurretClass* turret = parts_.OwnTurret(turretClasses, currentTurret_, GetTypeNameHash());
        RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
        // A line the turret does not accept falls through to the hover's own readers, even while
        // the section is open.
        if (turret != nullptr && turret->SetProperty(nameHash, value, model)) return true;
    }
    // handled tells an unknown key apart from a known key with a bad value: only the default case
    // clears it, so a known key stops here whatever its value.
    bool handled = true;
    const bool taken = SetOwnProperty(nameHash, value, &handled);
    if (handled) return taken;
    if (energyLimits.SetProperty(nameHash, value)) return true;
    // Passenger lines come after the hover's own table and the energy limits, so a key known to
    // either of those sets the hover and not the seats. A turret slot line ends this section.
    if (passengers_ && passengerClass != nullptr && passengerClass->SetProperty(nameHash, value, nullptr)) return true;
    if (VehicleEngineClass::SetProperty(nameHash, value)) return true;
    if (VehicleMusicClass::SetProperty(nameHash, value)) return true;
    RedModel* aimerModel = geometry != nullptr ? geometry->firstModel : nullptr;
    // From here on the order decides who gets a key that several readers know: the first to accept
    // it wins. Aimer lines apply to the weapon chosen by the last weapon index line.
    if (parts_.SetAimerProperty(aimerDescs, currentWeapon_, nameHash, value, aimerModel)) return true;
    if (aimSettings.SetProperty(nameHash, value)) return true;
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (ControllableClass::SetProperty(nameHash, value, model)) return true;
    return GameObjectClass::SetProperty(nameHash, value);
}

bool EntityHoverClass::SetOwnProperty(uint32_t h, const char* value, bool* handled) {
    int32_t n = 0;
    float v[3] = {};
    // Both indices stay within their arrays because the index lines below store only checked
    // values.
    const int w = currentWeapon_;
    const int sc = currentScroll_;
    switch (h) {
    case HashName("explosion"):
    case 0x9B30E763u: deathExplosion = FindExplosionClass(ClassNameOf(value)); return true;
    case 0x02E46404u: ReadClassFloat(value, &alignRate); return true;
    case 0x04AFC6A4u: ReadClassFloat(value, &motionBlurSpeedFraction); return true;
    case 0x0F77C4E8u: ReadClassFloat(value, &turnRateAtSpeed); return true;
    case 0x14D902A6u: descentSound.SetFromName(value); return true;
    case 0x16472328u:
        if (ReadClassInt(value, &n)) fireButton[w] = n;
        return true;
    case 0x165E67E0u: ReadClassFloat(value, &seizeEjectTime); return true;
    case 0x18BE5123u:
        // Bones are hashed with HashNameCrc, unlike property keys. The point is read from the
        // current geometry, and a later model line replaces it with the top of the model's bounds.
        boneName = HashNameCrc(value);
        ReadModelBonePoint(geometry, boneName, &bonePoint);
        return true;
    case kPropScrollIndex:
        // Lines count from 1 and the array from 0, so "2" selects scrolls[1]. A number outside 1
        // to 4 is consumed and leaves the selection alone.
        if (ReadClassInt(value, &n) && n >= 1 && n <= kMaxScrolls) currentScroll_ = n - 1;
        return true;
    case 0x1A87BACFu:
        // Read into v first, so a line that fails to parse leaves the stored values untouched.
        if (ReadClassFloats(value, v, 3)) std::copy(v, v + 3, impactDamage);
        return true;
    case 0x1B5071F9u: ReadClassFloat(value, &hoverStiffness); return true;
    case 0x1F069EC0u: ReadClassFloat(value, &maxReverseSpeed); return true;
    case 0x252DFAABu: ReadClassFloat(value, &angularDamping); return true;
    case 0x26D7A21Cu: thrustEffect = ClassNameOf(value); return true;
    case 0x28ADDA49u:
        // Inverted: "0" sets the flag and any other number clears it.
        if (ReadClassInt(value, &n)) ControllableClass::flagA = n == 0;
        return true;
    case 0x29041FEBu:
        // The per-spring lines adjust the spring added last. Before the first spring they are
        // consumed without effect.
        if (HoverSpring* s = LastSpring()) ReadClassFloat(value, &s->rollDamping);
        return true;
    case 0x29BE15FCu:
        if (HoverSpring* s = LastSpring()) ReadClassFloat(value, &s->rollLever);
        return true;
    case 0x2C358E68u: ReadClassFloat(value, &boostTurnFactor); return true;
    case 0x2CDB588Au:
        if (ReadClassFloats(value, v, 3)) std::copy(v, v + 3, impactThreshold);
        return true;
    case 0x2EF03732u: ReadClassFloat(value, &spareFactor); return true;
    case HashName("Acceleration"): ReadClassFloat(value, &acceleration); return true;
    case 0x337B1504u:
        // A negative number gives 0 here, while the other two switches, aiKeepMoving and
        // waterProbe, treat any nonzero number as 1.
        if (ReadClassInt(value, &n)) spareFlag = n > 0 ? 1 : 0;
        return true;
    case 0x3403B139u:
        if (ReadClassFloats(value, v, 2)) {
            // Given in degrees and kept in radians: "-30 45" becomes about -0.524 and 0.785.
            pitchMin = v[0] * kDegreesToRadians;
            pitchMax = v[1] * kDegreesToRadians;
        }
        return true;
    case 0x35DE28F1u: ReadClassFloat(value, &tiltRate); return true;
    case 0x37949663u: ReadClassFloat(value, &springRollTorque); return true;
    case 0x391E36A1u: ReadClassFloat(value, &jumpEnergyRate); return true;
    case 0x3A1B2AEFu:
        if (ReadClassFloats(value, v, 1)) boostFieldOfView = v[0] * kDegreesToRadians;
        return true;
    case 0x3A3614A0u:
        // Stored as the complement: "0.1" gives 0.9, and a larger value lowers the threshold.
        if (ReadClassFloats(value, v, 1)) descentThreshold = 1.0f - v[0];
        return true;
    case 0x3C45420Eu:
        if (ReadClassInt(value, &n)) aiKeepMoving = n != 0 ? 1 : 0;
        return true;
    case kPropModel: return SetModel(value);
    case 0x4AAEFDCCu: ReadClassFloat(value, &jumpAcceleration); return true;
    case 0x4B8C0D9Fu: ReadClassFloat(value, &scrolls[sc].uPerSpeed); return true;
    case 0x4C5B08A6u: ReadClassFloat(value, &throttleTilt); return true;
    case 0x4C8C0F32u: ReadClassFloat(value, &scrolls[sc].vPerSpeed); return true;
    case 0x4F358485u: ReadClassFloat(value, &hoverHeight); return true;
    case 0x4F9D8BB4u: ReadClassFloat(value, &energyRate); return true;
    case 0x4FE8D3F1u: ReadClassFloat(value, &strafeAcceleration); return true;
    case 0x5233B817u: vehicleType = ParseVehicleType(value); return true;
    case 0x534DFE50u: ReadClassFloat(value, &jumpSpeedFraction); return true;
    case kPropSpringBody: {
        // A name that matches no body adds no spring, yet the line still counts as read.
        const int32_t body = collisionModel.FindBodyByName(ClassNameOf(value));
        if (body >= 0) AddSpring(body);
        return true;
    }
    case 0x580B459Fu:
    case 0xABB24116u:
    case 0xE534C2CBu: {
        // The three keys fill slots 0, 1 and 2 in the reverse of the order in which the cases are
        // listed.
        const int i = h == 0xE534C2CBu ? 0 : h == 0xABB24116u ? 1 : 2;
        suspensionBones[i] = HashNameCrc(value);
        ReadModelBonePoint(geometry, suspensionBones[i], &suspensionBonePoints[i]);
        return true;
    }
    case 0x5DFDC07Fu: AddBodyToKindMask(COLLISION_CLASS_UNIT, value); return true;
    case 0xFB2BDF07u: AddBodyToKindMask(COLLISION_KIND_SHOT, value); return true;
    case kPropSpringSphere: AddSpringSphere(value); return true;
    case 0x6363D774u: firstPersonModel = RegisterFirstPersonModel(value); return true;
    case 0x645F56F6u: ReadClassFloat(value, &boostEnergyRate); return true;
    case kPropPassengers:
        parts_.SetPassengers(&passengerClass, &passengerCount, value, kMaxPassengers);
        // Opens the passenger section, so later lines may reach the passenger class.
        passengers_ = true;
        return true;
    case 0x661D8524u: ReadClassFloat(value, &springDamping); return true;
    case 0x6D7C9F7Eu: ReadClassFloat(value, &turnTilt); return true;
    case HashName("weapon"):
    case 0xFBF47DBAu:
        weaponClasses[w] = FindWeaponClass(ClassNameOf(value));
        // The count is the highest slot used, not the number of lines: setting only the third
        // weapon gives at least 3, with the lower slots left inherited or null.
        weaponCount = std::max(weaponCount, w + 1);
        return true;
    case 0x77D6D149u: ReadClassFloat(value, &springRadiusFactor_); return true;
    // The value is ignored; the presence of the line is enough.
    case 0x7A5DE0FCu: springJitter = 0; return true;
    case 0x7B001920u: ReadClassFloat(value, &boostAcceleration); return true;
    case 0x80841697u:
        scrolls[sc].texture = ClassNameOf(value);
        // Only the texture line raises the count. The speed and turn rates alone do not bring a
        // scroll into use.
        scrollCount = std::max(scrollCount, sc + 1);
        return true;
    case 0x8585BB8Au:
        if (ReadClassInt(value, &n)) SetWeaponAmmoSource(&weaponFlags[w], n, w);
        return true;
    case 0x87733801u: wakeEffect = ClassNameOf(value); return true;
    case 0x8B12C806u: ReadClassFloat(value, &coastAcceleration); return true;
    case 0x8EDA7A09u: ReadClassFloat(value, &suspensionRest); return true;
    case 0x9184393Du: ReadClassFloat(value, &springPitchTorque); return true;
    case 0x9455A446u:
        if (ReadClassInt(value, &n)) SetWeaponHeatSource(&weaponFlags[w], n, w);
        return true;
    case 0x97F2E0F1u: ReadClassFloat(value, &groundGravityScale); return true;
    case 0x98557A5Eu: HoverClassValues::animationBank = FindRedAnimation(ClassNameOf(value)); return true;
    case 0x9D59000Au: ReadClassFloat(value, &springPitchDamping); return true;
    case 0xA37B2EC6u: ReadClassFloat(value, &hoverDamping); return true;
    case 0xA5900707u: ReadClassFloat(value, &boostSpeed); return true;
    case 0xA6AA3D07u: ReadClassFloat(value, &seizeRelax); return true;
    case 0xA8A2ECBEu:
        if (HoverSpring* s = LastSpring()) ReadClassFloat(value, &s->pitchLever);
        return true;
    case 0xAA764468u: ReadClassFloat(value, &springRollDamping); return true;
    case 0xAFE693CEu: {
        // The base class sees the line as well and its result is ignored. The body is then looked
        // up by name and appended to a list that already holds the parent's entries; beyond six,
        // further bodies are dropped.
        GameObjectClass::SetProperty(h, value);
        const int32_t body = collisionModel.FindBodyByName(ClassNameOf(value));
        if (body >= 0 && thrustBodyCount < kMaxThrustBodies) thrustBodies[thrustBodyCount++] = body;
        return true;
    }
    case 0xB7991984u: ReadClassFloat(value, &scrolls[sc].vPerTurn); return true;
    case 0xB9282909u: ReadClassFloat(value, &motionBlur); return true;
    case 0xB9B8ABC3u: ReadClassFloat(value, &slowTurnRate); return true;
    case 0xBA991E3Du: ReadClassFloat(value, &scrolls[sc].uPerTurn); return true;
    case 0xBB9297D5u: ReadClassFloat(value, &seizeThreshold); return true;
    case 0xBF3448EDu:
        if (HoverSpring* s = LastSpring()) ReadClassFloat(value, &s->pitchDamping);
        return true;
    case 0xBFF09D80u: ReadClassFloat(value, &jumpMinTime); return true;
    case kPropWeaponIndex:
        if (ReadClassInt(value, &n) && n >= 1 && n <= kMaxWeapons) currentWeapon_ = n - 1;
        return true;
    case 0xD3BF70DFu:
        if (HoverSpring* s = LastSpring()) ReadClassFloat(value, &s->damping);
        return true;
    case 0xD42834BDu: ReadClassFloat(value, &maxSpeed); return true;
    case 0xD5DD386Au: ReadClassFloat(value, &jumpMaxTime); return true;
    case 0xDC19BD13u:
        if (ReadClassInt(value, &n)) SetWeaponAmmoCount(&weaponFlags[w], n);
        return true;
    case 0xDDD0E74Bu: ReadClassFloat(value, &turnRate); return true;
    case 0xDE721CB4u: ReadClassFloat(value, &turnAcceleration); return true;
    case 0xDF0D2C6Fu: ReadClassFloat(value, &springLift); return true;
    case 0xEAFE81D0u:
        if (HoverSpring* s = LastSpring()) ReadClassFloat(value, &s->contactRadius);
        return true;
    case 0xEF563A98u:
        // Needs a bank from an earlier line or from the parent. Without one the animation stays as
        // it was.
        if (HoverClassValues::animationBank != nullptr) animation = RedAnimation::FindAnimation(HoverClassValues::animationBank, value);
        return true;
    case 0xEFB6B10Au:
        if (ReadClassInt(value, &n)) waterProbe = n != 0 ? 1 : 0;
        return true;
    case 0xF0856C5Du: ReadClassFloat(value, &suspensionMin); return true;
    case 0xF1A4896Cu: ReadClassFloat(value, &strafeTilt); return true;
    case 0xF8911430u:
        if (HoverSpring* s = LastSpring()) ReadClassFloat(value, &s->lift);
        return true;
    case 0xFE1CE511u: ReadClassFloat(value, &maxStrafeSpeed); return true;
    default: *handled = false; return false;
    }
}

bool EntityHoverClass::SetModel(const char* value) {
    // Each model line restores the default, so a radius factor counts only when it comes after the
    // model and before the springs it should affect.
    springRadiusFactor_ = 0.5f;
    const VehicleGeometrySetup g = SetUpVehicleGeometry(this, value, footprint, &aimSettings.eyeOffset);
    kindMask2_ = g.kindMask2;
    kindMask1024_ = g.kindMask1024;
    if (g.hasModel) bonePoint = Vector3(0.0f, g.bounds.maximum.y, 0.0f);
    // The masks are kept in members because later lines add single bodies to them through
    // AddBodyToKindMask.
    if (g.hasMesh) ApplyVehicleKindMasks(collisionModel, kindMask2_, kindMask1024_);
    return true;
}

void EntityHoverClass::AddBodyToKindMask(uint32_t kind, const char* name) {
    // Every kind other than COLLISION_CLASS_UNIT lands in kindMask1024_, so a third kind would
    // need its own member and a choice here.
    AddBodyToVehicleKindMask(collisionModel, kind, name, kind == COLLISION_CLASS_UNIT ? &kindMask2_ : &kindMask1024_);
}

bool EntityHoverClass::AddSpringSphere(const char* value) {
    // Checked before anything is built, so a full table does not leave a body in the collision
    // model without a spring.
    if (springCount >= kMaxSprings) return false;
    float v[4];
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (!ReadClassFloats(value, v, 4) || !(v[3] > 0.0f)) return false;
    char name[32];
    // Numbered by spring, not by sphere: a sphere read after one spring on a named body becomes
    // "SpringBody2".
    std::snprintf(name, sizeof name, "SpringBody%d", static_cast<int>(springCount + 1));
    CollisionPrimitive sphere;
    sphere.SetSphere(v[3]);
    const Vector3 at(v[0], v[1], v[2]);
    auto* body = new (std::nothrow) CollisionBodyPrimitive(HashName(name), At(at), 0, sphere);
    if (body == nullptr) return false;
    if (!collisionModel.AddBody(body)) {
        // The model did not take the body, so it is still ours to free.
        delete body;
        return false;
    }
    const Vector3 d = GetGeometryBounds(geometry).centre - at;
    // The bound must reach the far side of the sphere. With the bounds centred at the origin, "0 0
    // 2 0.5" needs 2 + 0.5 = 2.5: a radius of 2 grows to 2.5 and one of 3 stays.
    boundRadius = std::max(boundRadius, std::sqrt(Dot(d, d)) + v[3]);
    // The body just added is the last one, hence count minus one.
    return AddSpring(collisionModel.GetBodyCount() - 1);
}

bool EntityHoverClass::AddSpring(int32_t body) {
    if (springCount >= kMaxSprings) return false;
    const CollisionBody* b = collisionModel.GetBody(body);
    if (b == nullptr) return false;
    HoverSpring& s = springs[springCount];
    s = HoverSpring();
    s.body = body;
    // A body with bound radius 0.5 and the default factor 0.5 gets a contact radius of 0.25.
    s.contactRadius = b->GetBoundRadius() * springRadiusFactor_;
    const Vector3 at = collisionModel.GetBodyLocalMatrixRef(body).Row(3);
    // Levers start from the side the body lies on: z = 2 gives pitch -1 and z = -2 gives 1, while
    // roll takes the sign of x. Within 0.1 of the axis the lever is 0, so a centred spring has
    // none. Later lever lines can override both.
    s.pitchLever = at.z > 0.1f ? -1.0f : at.z < -0.1f ? 1.0f : 0.0f;
    s.rollLever = at.x > 0.1f ? 1.0f : at.x < -0.1f ? -1.0f : 0.0f;
    // Only bodies with an index below 64 are entered in the masks; a higher one still becomes a
    // spring.
    if (body < 64) {
        for (uint32_t kind : {static_cast<uint32_t>(COLLISION_CLASS_STATIC), static_cast<uint32_t>(COLLISION_CLASS_TERRAIN)}) {
            // The current mask is fetched and extended so that bodies already registered for this
            // kind keep their bits.
            CollisionMask mask = collisionModel.GetKindMask(kind);
            mask.SetBit(body);
            collisionModel.SetKindMask(kind, mask);
        }
    }
    // Raised last, once nothing can fail, so LastSpring never returns a half-filled entry.
    ++springCount;
    return true;
}

void EntityHoverClass::ChooseTurretSlot(const char* value) {
    currentTurret_ = TurretSlotOfName(ClassNameOf(value));
    if (currentTurret_ == kNoTurretSlot) return;
    passengers_ = false;
    // An empty slot gets its turret now, and a failure closes the section again. An inherited
    // turret is left shared here; SetProperty makes the copy when the section's first line
    // arrives, so naming a slot alone costs no copy.
    if (turretClasses[currentTurret_] == nullptr && parts_.OwnTurret(turretClasses, currentTurret_, GetTypeNameHash()) == nullptr) currentTurret_ = kNoTurretSlot;
}



