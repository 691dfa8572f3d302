/*
 * Reads the property lines of a flying vehicle class and makes the objects of that class. Each
 * line arrives as a name hash and a text, and is offered to a chain of readers until one takes it:
 * an open turret section first, then the path follower, the flyer's own table, and the component
 * and base classes. Some lines only move a cursor (weapon slot, turret slot, engine or boost
 * effect) that decides where later lines land, so the order of lines matters. Creating an object
 * first prepares a second collision model, derived from the class model, and a new model line
 * marks that one as stale.
 */
#include "Source/vehicles/EntityFlyerClass.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionMask.h"
#include "Source/objects/GameModel.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/NameHash.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// The switches below mix HashName cases with plain numbers. These checks stop the build if the
// hash function ever changes, since the plain numbers would then no longer match the hashes passed
// in.
static_assert(HashName("explosion") == 0x02BB1FE0u);
static_assert(HashName("Acceleration") == 0x2FA0BA9Du);
static_assert(HashName("weapon") == 0x6F332041u);
static_assert(HashName("personscale") == 0x0BB94602u);
static_assert(HashName("animalscale") == 0x9AA17A49u);
static_assert(HashName("vehiclescale") == 0x6CCDC5EFu);
static_assert(HashName("buildingscale") == 0x02168F61u);
static_assert(HashName("BODY") == 0xDBAA7975u);

// Writes all three components or none: a text that does not give three floats leaves the old
// vector, inherited or default, in place.
void Vector(const char* text, Vector3* out) {
    float v[3];
    if (ReadClassFloats(text, v, 3)) *out = Vector3(v[0], v[1], v[2]);
}

// The text is in degrees and the field in radians, so "90" is stored as about 1.5708. A text that
// fails to parse leaves the field alone.
void Degrees(const char* text, float* out) {
    float v = 0.0f;
    if (ReadClassFloats(text, &v, 1)) *out = v * kDegreesToRadians;
}

// Raises small values to 1, so "0.25" is stored as 1.0 and "3" stays 3.0.
void AtLeastOne(const char* text, float* out) {
    float v = 0.0f;
    if (ReadClassFloats(text, &v, 1)) *out = std::max(v, 1.0f);
}

// Gives one parsed value to count neighbouring entries, starting at to. Nothing is written when
// the text fails to parse, so the entries never end up half changed.
void Fill(float* to, int count, const char* text) {
    float v = 0.0f;
    if (ReadClassFloats(text, &v, 1)) std::fill(to, to + count, v);
}

}  // namespace

EntityFlyerClass::EntityFlyerClass(uint32_t labelHash) : GameObjectClass(labelHash) {
    energyLimits.Set(100.0f, 20.0f);
    controlKind = kSeatKindVehicle;
}

// With a base, the new class starts as a copy of the base's flyer and music values, and its own
// lines then change only what differs. Without one it gets the same starting energy limits and
// control kind as the other constructor.
EntityFlyerClass::EntityFlyerClass(EntityFlyerClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash), ControllableClass(base), VehicleEngineClass(base), FlyerClassValues() {
    if (base != nullptr) {
        static_cast<FlyerClassValues&>(*this) = static_cast<const FlyerClassValues&>(*base);
        static_cast<VehicleMusicClass&>(*this) = static_cast<const VehicleMusicClass&>(*base);
    } else {
        energyLimits.Set(100.0f, 20.0f);
        controlKind = kSeatKindVehicle;
    }
    // Set after the copy on purpose: these two are not inherited, so a derived class starts from 9
    // and -1 whatever its base had read.
    vehicleType = 9;
    firstPersonModel = -1;
}

EntityFlyerClass::~EntityFlyerClass() {
    flyingModel_.Clear(false);   // its bodies are the class model's
    parts_.Release(aimerDescs, passengerClass, turretClasses);
}

EntityClass* EntityFlyerClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* EntityFlyerClass::CreateObject(const EntityDesc& desc) {
    // Done here rather than while reading, so that body masks added by property lines after the
    // model line are already in the class model when it is copied. Repeat calls return at once.
    PrepareFlyingCollisionModel();
    return EntityFlyer::Create(this, desc);
}

// Builds a model with the bodies and kind masks of the class model, except that shots also test
// the bodies listed for kind 64. If shots have bodies 0 and 2 and kind 64 has 2 and 5, the flying
// model's shots test 0, 2 and 5.
void EntityFlyerClass::PrepareFlyingCollisionModel() {
    if (flyingReady_) return;
    // After a new model line this may still hold the bodies of the earlier build, so it is emptied
    // before any are added.
    flyingModel_.Clear(false);
    // The bodies keep their order because mask bits are body indices; in another order the masks
    // copied below would select the wrong bodies.
    for (int i = 0; i < collisionModel.GetBodyCount(); ++i) flyingModel_.AddBody(collisionModel.GetBody(i));
    // Kinds are single bits, so the loop doubles from 1 to 8192 and copies fourteen masks.
    for (uint32_t kind = 1; kind <= 8192; kind <<= 1) flyingModel_.SetKindMask(kind, collisionModel.GetKindMask(kind));
    // A copy, not a reference: bits are added to it below, and the class model's own shot mask
    // must stay as it is.
    CollisionMask shots = collisionModel.GetKindMask(COLLISION_KIND_SHOT);
    const CollisionMask& kind64 = collisionModel.GetKindMask(64);
    for (int i = 0; i < CollisionModel::kMaxBodies; ++i)
        if (kind64.TestBit(i)) shots.SetBit(i);
    // Must follow the loop over the kinds, so that the widened mask is the last one written for
    // shots.
    flyingModel_.SetKindMask(COLLISION_KIND_SHOT, shots);
    flyingModel_.SetWalkable(collisionModel.IsWalkable());
    flyingReady_ = true;
}

// Null until geometry is set, so code that is handed this model has to allow for a class without
// one.
RedModel* EntityFlyerClass::ClassModel() const { return geometry != nullptr ? geometry->firstModel : nullptr; }

// ---- The reader ----

bool EntityFlyerClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    // Tested before the open turret gets its turn, so a new section line can always switch to
    // another turret or close the section.
    if (nameHash == kPropTurretSection) {
        ChooseTurretSlot(value);
        return true;
    }
    if (currentTurret_ != kNoTurretSlot) {
        // The turret section's lines go to its turret class first.
        MountedTurretClass* turret = parts_.OwnTurret(turretClasses, currentTurret_, GetTypeNameHash());
        if (turret != nullptr && turret->SetProperty(nameHash, value, ClassModel())) return true;
    }
    // Also reached with a turret section open: a line the turret class declines is read as a flyer
    // line.
    return SetFlyerProperty(nameHash, value);
}

// The first reader to accept a line ends the search, so the order here decides who gets a hash
// that several readers know. Moving a reader changes the meaning of such lines.
bool EntityFlyerClass::SetFlyerProperty(uint32_t nameHash, const char* value) {
    if (pathFollowerClass.SetProperty(nameHash, value)) return true;
    // A row the follower shares with the flyer's other readers is taken whatever they make of it.
    const bool shared = EntityPathFollowerClass::IsSharedRow(nameHash);
    // Two answers come back: handled says whether the flyer's own table knows the hash, taken is
    // its result. Only an unknown hash goes on to the readers below.
    bool handled = true;
    const bool taken = SetOwnProperty(nameHash, value, &handled);
    if (handled) return taken || shared;
    if (energyLimits.SetProperty(nameHash, value)) return true;
    // Passenger lines are accepted only between a passengers line, which sets passengers_, and the
    // first section of a turret slot that had no class yet, which clears it.
    if (passengers_ && passengerClass != nullptr && passengerClass->SetProperty(nameHash, value, nullptr)) return true;
    if (VehicleEngineClass::SetProperty(nameHash, value)) return true;
    if (VehicleMusicClass::SetProperty(nameHash, value)) return true;
    if (parts_.SetAimerProperty(aimerDescs, currentWeapon_, nameHash, value, ClassModel())) return true;
    if (aimSettings.SetProperty(nameHash, value)) return true;
    if (ControllableClass::SetProperty(nameHash, value, ClassModel())) return true;
    // A shared row counts as taken even if no reader down to here accepted it, because the path
    // follower already had its chance at it.
    return GameObjectClass::SetProperty(nameHash, value) || shared;
}

// A known hash returns true even when its value does not parse or its slot is out of range. Such a
// line is dropped here and is not offered to the later readers.
bool EntityFlyerClass::SetOwnProperty(uint32_t h, const char* value, bool* handled) {
    int32_t n = 0;
    float v[3] = {};
    const int w = currentWeapon_;
    // Weapon lines outside the four slots are ignored.
    const bool slot = w >= 0 && w < kMaxWeapons;
    switch (h) {
    case kPropModel: SetModel(value); return true;
    case 0x98557A5Eu:
        // The bank comes from the class name in the value, and both clips are then looked up in it
        // under their usual names. The next case can replace the fins animation, but only once a
        // bank is present.
        FlyerClassValues::animationBank = FindRedAnimation(ClassNameOf(value));
        takeoffAnimation = RedAnimation::FindClip(FlyerClassValues::animationBank, value, "takeoff");
        finsAnimation = RedAnimation::FindClip(FlyerClassValues::animationBank, value, "fins");
        return true;
    case 0xEF563A98u:
        if (FlyerClassValues::animationBank != nullptr) finsAnimation = RedAnimation::FindAnimation(FlyerClassValues::animationBank, value);
        return true;
    case HashName("Acceleration"):
    case 0x9F8A0040u: ReadClassFloat(value, &acceleration); return true;
    case 0x7B001920u: ReadClassFloat(value, &boostAcceleration); return true;
    case kPropMinSpeed: ReadClassFloat(value, &minSpeed); return true;
    case kPropCruiseSpeed: ReadClassFloat(value, &cruiseSpeed); return true;
    case kPropMaxSpeed: ReadClassFloat(value, &maxSpeed); return true;
    case kPropBoostSpeed: ReadClassFloat(value, &boostSpeed); return true;
    case 0xFE1CE511u: ReadClassFloat(value, &maxStrafeSpeed); return true;
    case 0xB9B8ABC3u: ReadClassFloat(value, &pitchTurnFactor); return true;
    case 0x0F77C4E8u: ReadClassFloat(value, &yawTurnFactor); return true;
    case 0x9B0CA8C3u: ReadClassFloat(value, &pitchRateAccel); return true;
    case 0x53D5CDC8u: ReadClassFloat(value, &pitchRateDecel); return true;
    case 0xDE721CB4u: ReadClassFloat(value, &yawRateAccel); return true;
    case 0x1795170Du: ReadClassFloat(value, &yawRateDecel); return true;
    case 0x4D32015Du: AtLeastOne(value, &pitchRampMax); return true;
    case 0x482C5704u: AtLeastOne(value, &yawRampMax); return true;
    case 0x4C5B08A6u: ReadClassFloat(value, &throttlePitchFactor); return true;
    case 0xF1A4896Cu: ReadClassFloat(value, &throttleBankFactor); return true;
    case 0x6D7C9F7Eu: ReadClassFloat(value, &turnVisualFactor); return true;
    case 0x35DE28F1u: ReadClassFloat(value, &visualRate); return true;
    case 0xF4F5F38Fu: ReadClassFloat(value, &levelRate); return true;
    case 0xBE55A77Eu: ReadClassFloat(value, &groundRate); return true;
    case 0x24EAF25Cu: ReadClassFloat(value, &rollRate); return true;
    case 0x61151C4Cu: ReadClassFloat(value, &rollResponse); return true;
    case 0x5107FAFCu: ReadClassFloat(value, &takeoffHeight); return true;
    case 0x61195C0Au: ReadClassFloat(value, &takeoffTime); return true;
    case 0x8255424Eu: ReadClassFloat(value, &climbRate); return true;
    case 0x1283209Du: ReadClassFloat(value, &landingTime); return true;
    case 0x6AE3A957u: ReadClassFloat(value, &sinkRate); return true;
    case kPropLandingHeight: ReadClassFloat(value, &landingHeight); return true;
    case 0x2CDB588Au:
        // Parsed into v first, so a text with fewer than three numbers cannot leave the thresholds
        // partly overwritten.
        if (ReadClassFloats(value, v, 3)) std::copy(v, v + 3, impactThreshold);
        return true;
    case 0x1A87BACFu:
        if (ReadClassFloats(value, v, 3)) std::copy(v, v + 3, impactDamage);
        return true;
    case 0x2EF03732u: ReadClassFloat(value, &spareFactor); return true;
    case HashName("weapon"):
    case 0xFBF47DBAu:
        if (slot) {
            weaponClasses[w] = FindWeaponClass(ClassNameOf(value));
            // The count is the highest slot named so far plus one, not the number of weapons:
            // naming only the third slot (w = 2) gives 3. Loops over the count must therefore
            // expect empty slots.
            weaponCount = std::max(weaponCount, w + 1);
        }
        return true;
    case kPropWeaponIndex:
        // The text counts from 1 and the slots from 0: "1" selects slot 0, while "0" gives -1 and
        // "5" gives 4, both outside the slots, so weapon lines after them are ignored. INT32_MIN
        // is caught because subtracting 1 from it would overflow.
        if (ReadClassInt(value, &n)) currentWeapon_ = n == INT32_MIN ? -1 : n - 1;
        return true;
    case 0x16472328u:
        if (slot && ReadClassInt(value, &n)) fireButton[w] = n;
        return true;
    case 0xDC19BD13u:
        if (slot && ReadClassInt(value, &n)) SetWeaponAmmoCount(&weaponFlags[w], n);
        return true;
    case 0x8585BB8Au:
        if (slot && ReadClassInt(value, &n)) SetWeaponAmmoSource(&weaponFlags[w], n, w);
        return true;
    case 0x9455A446u:
        if (slot && ReadClassInt(value, &n)) SetWeaponHeatSource(&weaponFlags[w], n, w);
        return true;
    case 0x5233B817u: vehicleType = ParseVehicleType(value); return true;
    case 0xB9282909u: ReadClassFloat(value, &motionBlurMax); return true;
    case 0x04AFC6A4u: ReadClassFloat(value, &motionBlurStartSpeed); return true;
    case 0xAAA6D95Cu: Degrees(value, &chaseFovFast); return true;
    case 0x5DBCABB0u: Vector(value, &chaseOffsetSlow); return true;
    case 0x8D0CFC36u: Vector(value, &chaseOffsetFast); return true;
    case 0xD158CAABu: Degrees(value, &firstPersonFovFast); return true;
    case 0x4F9D8BB4u: ReadClassFloat(value, &energyRate); return true;
    case 0x645F56F6u: ReadClassFloat(value, &boostEnergyCost); return true;
    case 0x4CD7E18Fu:
        ReadClassFloat(value, &spinEnergyCost);
        // Uses the cost just read, so it has to come second. The stunt cost below extends the same
        // minimum.
        energyLimits.ExtendMinimum(spinEnergyCost);
        return true;
    case 0x89C72EE4u:
        ReadClassFloat(value, &stuntEnergyCost);
        energyLimits.ExtendMinimum(stuntEnergyCost);
        return true;
    case 0xA69ED102u: ReadClassFloat(value, &rollManoeuvreRate); return true;
    case 0xB9AB019Au: ReadClassFloat(value, &loopManoeuvreRate); return true;
    case 0x77EB7AA7u: ReadClassFloat(value, &keptManoeuvreValues[0]); return true;
    case 0xC4AE94D0u: ReadClassFloat(value, &keptManoeuvreValues[1]); return true;
    case 0x3DFBE65Eu: ReadClassFloat(value, &driftSpeed); return true;
    case 0xD937DCE9u: ReadClassFloat(value, &velocityResponse); return true;
    case kPropPassengers:
        parts_.SetPassengers(&passengerClass, &passengerCount, value, kMaxPassengers);
        // From here on, lines that neither the flyer's table nor the energy limits know go to the
        // passenger class before the engine, music, aimer and base readers.
        passengers_ = true;
        return true;
    case 0xE04F08C1u: airExplosion = FindExplosionClass(ClassNameOf(value)); return true;
    case HashName("explosion"):
    case 0x8A323F32u:
    case 0x9B30E763u: groundExplosion = FindExplosionClass(ClassNameOf(value)); return true;
    case 0x6363D774u: firstPersonModel = RegisterFirstPersonModel(value); return true;
    case 0xC80A91F1u: ReadClassFloat(value, &netValue); return true;
    case 0xC4605E25u: ReadClassFloat(value, &keptPathValues[0]); return true;
    case 0x2DC13B12u: ReadClassFloat(value, &keptPathValues[1]); return true;
    case 0x0490B19Du: ReadClassFloat(value, &keptPathValues[2]); return true;
    case 0x459CE661u: {
        float a = 0.0f;
        // The angle is kept as its cosine: "60" is stored as 0.5. A larger angle up to 180 gives a
        // smaller value, so comparisons against it run the other way round.
        if (ReadClassFloats(value, &a, 1)) pathTurnCos = std::cos(a * kDegreesToRadians);
        return true;
    }
    case 0x14989EAFu: {
        float r = 0.0f;
        // The radius is kept squared, so "30" becomes 900. The check is on the square because a
        // finite radius can still overflow: 1e20 squared is beyond a float, and the old value then
        // stays.
        if (ReadClassFloats(value, &r, 1) && std::isfinite(r * r)) wanderRadiusSq = r * r;
        return true;
    }
    case 0xBB9297D5u: ReadClassFloat(value, &seizeThreshold); return true;
    case 0xA6AA3D07u: ReadClassFloat(value, &seizeRelax); return true;
    case 0x165E67E0u: ReadClassFloat(value, &seizeEjectTime); return true;
    case kPropEscortChance: {
        // Starts from the present chance so that there is a defined value to check after the read.
        // NaN would pass through clamp unchanged, hence the finite test; "1.5" ends as 1.
        float chance = escortChance;
        ReadClassFloat(value, &chance);
        if (std::isfinite(chance)) escortChance = std::clamp(chance, 0.0f, 1.0f);
        return true;
    }
    case kPropMayFlyEmpty:
        if (ReadClassInt(value, &n)) flags = n != 0 ? (flags | kMayFlyEmpty) : (flags & ~kMayFlyEmpty);
        return true;
    case kPropRemoteDrone:
        if (ReadClassInt(value, &n)) {
            flags = n != 0 ? (flags | kRemoteDrone) : (flags & ~kRemoteDrone);
            if (n != 0) controlKind = kSeatKindRemote;
        }
        return true;
    case 0x376B238Au: ReadClassFloat(value, &ramDamageMin); return true;
    case 0x487B2329u: ReadClassFloat(value, &ramDamageMax); return true;
    case HashName("personscale"): ReadClassFloat(value, &ramMultipliers[0]); return true;
    case HashName("animalscale"): ReadClassFloat(value, &ramMultipliers[1]); return true;
    case 0x338A07CDu: ReadClassFloat(value, &ramMultipliers[2]); return true;
    // Group lines overwrite single entries read before them. A group value of 2 followed by
    // personscale 0.5 gives 0.5, 2, 2; in the opposite order all three are 2.
    case 0xC37970CFu: Fill(ramMultipliers, 3, value); return true;
    case HashName("vehiclescale"): ReadClassFloat(value, &ramMultipliers[3]); return true;
    // Covers entries 3 to 6, which are the vehiclescale entry and the three that buildingscale
    // fills, so those lines have to come later to keep their own values.
    case 0xA0BB60CEu: Fill(ramMultipliers + 3, 4, value); return true;
    case HashName("buildingscale"): Fill(ramMultipliers + 4, 3, value); return true;
    case 0xD0545C72u: ReadClassFloat(value, &ramMultipliers[8]); return true;
    case 0x9BDFA490u: ReadClassFloat(value, &remoteLinger); return true;
    case 0x962E0745u: ReadClassFloat(value, &remoteCameraSpeed); return true;
    case 0x325BF479u: ReadClassFloat(value, &remoteCameraDistance); return true;
    case 0xBB3082AFu: ReadClassFloat(value, &remoteFastFraction); return true;
    case 0x7E6B2EFBu: spinSound.SetFromName(value); return true;
    case 0x3DA7BA35u: stuntSound.SetFromName(value); return true;
    case 0x28ADDA49u:
        // The sense is inverted: a value of zero turns flagA on, any other number turns it off.
        if (ReadClassInt(value, &n)) ControllableClass::flagA = n == 0;
        return true;
    // This line and the next add a body to the class model's mask and to the kept copy. A model
    // line replaces both kept masks, so these lines belong after it.
    case 0x5DFDC07Fu: AddBodyToVehicleKindMask(collisionModel, COLLISION_CLASS_UNIT, value, &kindMask2_); return true;
    case 0xFB2BDF07u: AddBodyToVehicleKindMask(collisionModel, COLLISION_KIND_SHOT, value, &kindMask1024_); return true;
    default:
        if (SetEffectProperty(h, value)) return true;
        *handled = false;
        return false;
    }
}

// Effect lines work in groups: a name line claims a slot and makes it current, and the lines after
// it fill that slot. With no current slot, e or b is null and the detail lines are accepted but
// change nothing.
bool EntityFlyerClass::SetEffectProperty(uint32_t h, const char* value) {
    FlyerEngineEffect* e = currentEngine_ >= 0 && currentEngine_ < kMaxEngineEffects ? &engineEffects[currentEngine_] : nullptr;
    FlyerBoostEffect* b = currentBoost_ >= 0 && currentBoost_ < kMaxBoostEffects ? &boostEffects[currentBoost_] : nullptr;
    switch (h) {
    case 0x0894D756u:
        currentEngine_ = -1;
        // Takes the first slot whose effect is 0. If slots 0 and 1 are filled, the new effect goes
        // to 2. When every slot is full, or the name gives 0, no slot is current, so the detail
        // lines that follow cannot alter an earlier effect.
        for (int i = 0; i < kMaxEngineEffects; ++i)
            if (engineEffects[i].effect == 0) {
                engineEffects[i].effect = ClassNameOf(value);
                currentEngine_ = engineEffects[i].effect != 0 ? i : -1;
                break;
            }
        return true;
    case 0x2E0557F0u:
        if (e != nullptr) e->hardpoint = HashNameCrc(value);
        return true;
    case 0x34775769u:
        if (e != nullptr) Vector(value, &e->offset);
        return true;
    case 0xF174A3F8u:
        if (e != nullptr) ReadClassFloat(value, &e->intensityLow);
        return true;
    case 0xC3FD784Au:
        if (e != nullptr) ReadClassFloat(value, &e->intensityHigh);
        return true;
    case 0xE97041B8u:
        if (e != nullptr) ReadClassFloat(value, &e->startFraction);
        return true;
    case 0x050DFA58u:
        // Boost effects have their own cursor, so opening one does not close the current engine
        // effect.
        currentBoost_ = -1;
        for (int i = 0; i < kMaxBoostEffects; ++i)
            if (boostEffects[i].effect == 0) {
                boostEffects[i].effect = ClassNameOf(value);
                currentBoost_ = boostEffects[i].effect != 0 ? i : -1;
                break;
            }
        return true;
    case 0x58B81B76u:
        if (b != nullptr) b->hardpoint = HashNameCrc(value);
        return true;
    case 0x84C7E963u:
        if (b != nullptr) Vector(value, &b->offset);
        return true;
    case 0x86CAF00Eu:
        if (b != nullptr) ReadClassFloat(value, &b->intensityLow);
        return true;
    case 0x72A09574u:
        if (b != nullptr) ReadClassFloat(value, &b->intensityHigh);
        return true;
    case 0x75EE599Fu:
        if (b != nullptr) ReadClassFloat(value, &b->enableValue);
        return true;
    case 0x64E60F49u:
        if (b != nullptr) ReadClassFloat(value, &b->spareValue);
        return true;
    default: return false;
    }
}

void EntityFlyerClass::SetModel(const char* value) {
    const VehicleGeometrySetup g = SetUpVehicleGeometry(this, value, footprint, &aimSettings.eyeOffset);
    // The masks found with the new model replace the kept ones, including bodies added by earlier
    // mask lines.
    kindMask2_ = g.kindMask2;
    kindMask1024_ = g.kindMask1024;
    if (g.hasMesh) ApplyVehicleKindMasks(collisionModel, kindMask2_, kindMask1024_);
    // The lowest point of the bounds gives the height of the origin above it: a minimum y of -1.8
    // sets 1.8. This overwrites an earlier landing height line, so an explicit height must follow
    // the model line.
    if (g.hasModel && std::isfinite(g.bounds.minimum.y)) landingHeight = -g.bounds.minimum.y;
    // Makes the next CreateObject rebuild the flying model from the new bodies.
    flyingReady_ = false;
}

void EntityFlyerClass::ChooseTurretSlot(const char* value) {
    // A name that matches no slot closes the section, and the lines after it go straight to the
    // flyer.
    currentTurret_ = TurretSlotOfName(ClassNameOf(value));
    if (currentTurret_ == kNoTurretSlot) return;
    if (turretClasses[currentTurret_] == nullptr) {
        if (parts_.OwnTurret(turretClasses, currentTurret_, GetTypeNameHash()) == nullptr) {
            // Without a turret class there is nothing to receive the section's lines, so the
            // section is closed again.
            currentTurret_ = kNoTurretSlot;
            return;
        }
        // Reached only when the slot had no class before. Lines the new turret declines then skip
        // the passenger class; reopening a filled slot leaves passengers_ as it was.
        passengers_ = false;
    }
}



