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
#include "Source/weapons/WeaponClasses.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

static_assert(HashName("explosion") == 0x02BB1FE0u);
static_assert(HashName("Acceleration") == 0x2FA0BA9Du);
static_assert(HashName("weapon") == 0x6F332041u);

// `count` finite floats of the text; false (nothing written) when fewer are there.
bool Floats(const char* text, float* out, int count) {
    float v[4] = {};
    const int n = std::sscanf(text, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]);
    if (n < count) return false;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(v[i])) return false;
    for (int i = 0; i < count; ++i) out[i] = v[i];
    return true;
}

void Float(const char* text, float* out) { Floats(text, out, 1); }

bool Int(const char* text, int32_t* out) {
    long long v = 0;
    if (std::sscanf(text, "%lld", &v) != 1) return false;
    *out = static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    return true;
}

uint32_t NameOf(const char* text) { return text[0] != 0 ? HashName(text) : 0; }

// Every value of a turret class (its seat part and its own), for a derived class's copy.
void CopyTurretClass(const MountedTurretClass& from, MountedTurretClass* to) {
    static_cast<ControllableClass&>(*to) = static_cast<const ControllableClass&>(from);
    for (int i = 0; i < MountedTurretClass::kMaxWeapons; ++i) {
        to->aimerDescs[i] = from.aimerDescs[i];
        to->weaponClasses[i] = from.weaponClasses[i];
        to->slotWords[i] = from.slotWords[i];
        to->fireChannels[i] = from.fireChannels[i];
        to->autoFire[i] = from.autoFire[i];
    }
    to->weaponCount = from.weaponCount;
    to->aimSettings = from.aimSettings;
    to->boneOffset = from.boneOffset;
    to->boneUp = from.boneUp;
    to->pitchDrive = from.pitchDrive;
    to->yawDrive = from.yawDrive;
    to->bone = from.bone;
    to->parentBone = from.parentBone;
    to->boneDepth = from.boneDepth;
    to->yawMin = from.yawMin;
    to->yawMax = from.yawMax;
    to->pitchMin = from.pitchMin;
    to->pitchMax = from.pitchMax;
    to->yawSpeed = from.yawSpeed;
    to->yawAcceleration = from.yawAcceleration;
    to->pitchSpeed = from.pitchSpeed;
    to->pitchAcceleration = from.pitchAcceleration;
    to->rearYawRange = from.rearYawRange;
    to->aiRegistered = from.aiRegistered;
    to->noBoneDrive = from.noBoneDrive;
    to->ownerFrameView = from.ownerFrameView;
    to->pilotRelativeAim = from.pilotRelativeAim;
    to->yawSound = from.yawSound;
    to->pitchSound = from.pitchSound;
    to->yawSoundFloor = from.yawSoundFloor;
    to->pitchSoundFloor = from.pitchSoundFloor;
    to->enterSound = from.enterSound;
    to->mannedSound = from.mannedSound;
    to->leaveSound = from.leaveSound;
    to->ownerSounds[0] = from.ownerSounds[0];
    to->ownerSounds[1] = from.ownerSounds[1];
    to->firstPersonModel = from.firstPersonModel;
}

// A bone's bind position in the model, when the model has the bone.
void BonePoint(const GameModel* geometry, uint32_t bone, Vector3* out) {
    const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    Matrix4 m;
    if (model != nullptr && model->GetBoneMatrix(bone, &m)) *out = m.Row(3);
}

}  // namespace

EntityHoverClass::EntityHoverClass(uint32_t labelHash) : GameObjectClass(labelHash) {
    energyLimits.Set(100.0f, 20.0f);
}

EntityHoverClass::EntityHoverClass(EntityHoverClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash), ControllableClass(base), HoverClassValues() {
    if (base != nullptr) {
        static_cast<HoverClassValues&>(*this) = static_cast<const HoverClassValues&>(*base);
        static_cast<VehicleMusicClass&>(*this) = static_cast<const VehicleMusicClass&>(*base);
    } else {
        energyLimits.Set(100.0f, 20.0f);
    }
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
    for (int i = 0; i < kMaxWeapons; ++i)
        if ((ownedAimers_ & (1u << i)) != 0) delete aimerDescs[i];
    if (ownsPassengerClass_) delete passengerClass;
    for (int s = 0; s < kMaxTurrets; ++s)
        if (OwnsTurretClass(s)) delete turretClasses[s];
}

EntityClass* EntityHoverClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* EntityHoverClass::CreateObject(const EntityDesc& desc) { return EntityHover::Create(this, desc); }

// ---- The reader ----

bool EntityHoverClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) value = "";
    if (nameHash == kPropTurretSlot) {
        ChooseTurretSlot(value);
        return true;
    }
    if (currentTurret_ != kNoTurretSlot) {
        // The turret section's lines go to its turret class first.
        MountedTurretClass* turret = OwnTurret(currentTurret_);
        RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
        if (turret != nullptr && turret->SetProperty(nameHash, value, model)) return true;
    }
    bool handled = true;
    const bool taken = SetOwnProperty(nameHash, value, &handled);
    if (handled) return taken;
    if (energyLimits.SetProperty(nameHash, value)) return true;
    if (passengers_ && passengerClass != nullptr && passengerClass->SetProperty(nameHash, value, nullptr)) return true;
    if (VehicleEngineClass::SetProperty(nameHash, value)) return true;
    if (VehicleMusicClass::SetProperty(nameHash, value)) return true;
    if (SetAimerProperty(nameHash, value)) return true;
    if (aimSettings.SetProperty(nameHash, value)) return true;
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (ControllableClass::SetProperty(nameHash, value, model)) return true;
    return GameObjectClass::SetProperty(nameHash, value);
}

bool EntityHoverClass::SetOwnProperty(uint32_t h, const char* value, bool* handled) {
    int32_t n = 0;
    float v[3] = {};
    const int w = currentWeapon_;
    const int sc = currentScroll_;
    switch (h) {
    case HashName("explosion"):
    case 0x9B30E763u: deathExplosion = FindExplosionClass(NameOf(value)); return true;
    case 0x02E46404u: Float(value, &alignRate); return true;
    case 0x04AFC6A4u: Float(value, &motionBlurSpeedFraction); return true;
    case 0x0F77C4E8u: Float(value, &turnRateAtSpeed); return true;
    case 0x14D902A6u: descentSound.SetFromName(value); return true;
    case 0x16472328u:
        if (Int(value, &n)) fireButton[w] = n;
        return true;
    case 0x165E67E0u: Float(value, &seizeEjectTime); return true;
    case 0x18BE5123u:
        boneName = HashNameCrc(value);
        BonePoint(geometry, boneName, &bonePoint);
        return true;
    case kPropScrollIndex:
        if (Int(value, &n) && n >= 1 && n <= kMaxScrolls) currentScroll_ = n - 1;
        return true;
    case 0x1A87BACFu:
        if (Floats(value, v, 3)) std::copy(v, v + 3, impactDamage);
        return true;
    case 0x1B5071F9u: Float(value, &hoverStiffness); return true;
    case 0x1F069EC0u: Float(value, &maxReverseSpeed); return true;
    case 0x252DFAABu: Float(value, &angularDamping); return true;
    case 0x26D7A21Cu: thrustEffect = NameOf(value); return true;
    case 0x28ADDA49u:
        if (Int(value, &n)) ControllableClass::flagA = n == 0;
        return true;
    case 0x29041FEBu:
        if (HoverSpring* s = LastSpring()) Float(value, &s->rollDamping);
        return true;
    case 0x29BE15FCu:
        if (HoverSpring* s = LastSpring()) Float(value, &s->rollLever);
        return true;
    case 0x2C358E68u: Float(value, &boostTurnFactor); return true;
    case 0x2CDB588Au:
        if (Floats(value, v, 3)) std::copy(v, v + 3, impactThreshold);
        return true;
    case 0x2EF03732u: Float(value, &spareFactor); return true;
    case HashName("Acceleration"): Float(value, &acceleration); return true;
    case 0x337B1504u:
        if (Int(value, &n)) spareFlag = n > 0 ? 1 : 0;
        return true;
    case 0x3403B139u:
        if (Floats(value, v, 2)) {
            pitchMin = v[0] * kDegreesToRadians;
            pitchMax = v[1] * kDegreesToRadians;
        }
        return true;
    case 0x35DE28F1u: Float(value, &tiltRate); return true;
    case 0x37949663u: Float(value, &springRollTorque); return true;
    case 0x391E36A1u: Float(value, &jumpEnergyRate); return true;
    case 0x3A1B2AEFu:
        if (Floats(value, v, 1)) boostFieldOfView = v[0] * kDegreesToRadians;
        return true;
    case 0x3A3614A0u:
        if (Floats(value, v, 1)) descentThreshold = 1.0f - v[0];
        return true;
    case 0x3C45420Eu:
        if (Int(value, &n)) aiKeepMoving = n != 0 ? 1 : 0;
        return true;
    case kPropModel: return SetModel(value);
    case 0x4AAEFDCCu: Float(value, &jumpAcceleration); return true;
    case 0x4B8C0D9Fu: Float(value, &scrolls[sc].uPerSpeed); return true;
    case 0x4C5B08A6u: Float(value, &throttleTilt); return true;
    case 0x4C8C0F32u: Float(value, &scrolls[sc].vPerSpeed); return true;
    case 0x4F358485u: Float(value, &hoverHeight); return true;
    case 0x4F9D8BB4u: Float(value, &energyRate); return true;
    case 0x4FE8D3F1u: Float(value, &strafeAcceleration); return true;
    case 0x5233B817u: vehicleType = ParseVehicleType(value); return true;
    case 0x534DFE50u: Float(value, &jumpSpeedFraction); return true;
    case kPropSpringBody: {
        const int32_t body = collisionModel.FindBodyByName(NameOf(value));
        if (body >= 0) AddSpring(body);
        return true;
    }
    case 0x580B459Fu:
    case 0xABB24116u:
    case 0xE534C2CBu: {
        const int i = h == 0xE534C2CBu ? 0 : h == 0xABB24116u ? 1 : 2;
        suspensionBones[i] = HashNameCrc(value);
        BonePoint(geometry, suspensionBones[i], &suspensionBonePoints[i]);
        return true;
    }
    case 0x5DFDC07Fu: AddBodyToKindMask(COLLISION_CLASS_UNIT, value); return true;
    case 0xFB2BDF07u: AddBodyToKindMask(COLLISION_KIND_SHOT, value); return true;
    case kPropSpringSphere: AddSpringSphere(value); return true;
    case 0x6363D774u: firstPersonModel = RegisterFirstPersonModel(value); return true;
    case 0x645F56F6u: Float(value, &boostEnergyRate); return true;
    case kPropPassengers: return SetPassengers(value);
    case 0x661D8524u: Float(value, &springDamping); return true;
    case 0x6D7C9F7Eu: Float(value, &turnTilt); return true;
    case HashName("weapon"):
    case 0xFBF47DBAu:
        weaponClasses[w] = FindWeaponClass(NameOf(value));
        weaponCount = std::max(weaponCount, w + 1);
        return true;
    case 0x77D6D149u: Float(value, &springRadiusFactor_); return true;
    case 0x7A5DE0FCu: springJitter = 0; return true;
    case 0x7B001920u: Float(value, &boostAcceleration); return true;
    case 0x80841697u:
        scrolls[sc].texture = NameOf(value);
        scrollCount = std::max(scrollCount, sc + 1);
        return true;
    case 0x8585BB8Au:
        if (Int(value, &n)) {
            if (n >= 1 && n <= w) weaponFlags[w] = ((weaponFlags[w] | kShareAmmo) & ~kUnlimitedAmmo & ~kAmmoMask) |
                                                   static_cast<uint32_t>(n - 1);
            else weaponFlags[w] = (weaponFlags[w] & ~kShareAmmo) | kUnlimitedAmmo;
        }
        return true;
    case 0x87733801u: wakeEffect = NameOf(value); return true;
    case 0x8B12C806u: Float(value, &coastAcceleration); return true;
    case 0x8EDA7A09u: Float(value, &suspensionRest); return true;
    case 0x9184393Du: Float(value, &springPitchTorque); return true;
    case 0x9455A446u:
        if (Int(value, &n)) {
            if (n >= 1 && n <= w) weaponFlags[w] = (weaponFlags[w] & ~(31u << 24)) | kShareHeat |
                                                   (static_cast<uint32_t>(n - 1) << 24);
            else weaponFlags[w] &= ~kShareHeat;
        }
        return true;
    case 0x97F2E0F1u: Float(value, &groundGravityScale); return true;
    case 0x98557A5Eu: HoverClassValues::animationBank = FindRedAnimation(NameOf(value)); return true;
    case 0x9D59000Au: Float(value, &springPitchDamping); return true;
    case 0xA37B2EC6u: Float(value, &hoverDamping); return true;
    case 0xA5900707u: Float(value, &boostSpeed); return true;
    case 0xA6AA3D07u: Float(value, &seizeRelax); return true;
    case 0xA8A2ECBEu:
        if (HoverSpring* s = LastSpring()) Float(value, &s->pitchLever);
        return true;
    case 0xAA764468u: Float(value, &springRollDamping); return true;
    case 0xAFE693CEu: {
        GameObjectClass::SetProperty(h, value);
        const int32_t body = collisionModel.FindBodyByName(NameOf(value));
        if (body >= 0 && thrustBodyCount < kMaxThrustBodies) thrustBodies[thrustBodyCount++] = body;
        return true;
    }
    case 0xB7991984u: Float(value, &scrolls[sc].vPerTurn); return true;
    case 0xB9282909u: Float(value, &motionBlur); return true;
    case 0xB9B8ABC3u: Float(value, &slowTurnRate); return true;
    case 0xBA991E3Du: Float(value, &scrolls[sc].uPerTurn); return true;
    case 0xBB9297D5u: Float(value, &seizeThreshold); return true;
    case 0xBF3448EDu:
        if (HoverSpring* s = LastSpring()) Float(value, &s->pitchDamping);
        return true;
    case 0xBFF09D80u: Float(value, &jumpMinTime); return true;
    case kPropWeaponIndex:
        if (Int(value, &n) && n >= 1 && n <= kMaxWeapons) currentWeapon_ = n - 1;
        return true;
    case 0xD3BF70DFu:
        if (HoverSpring* s = LastSpring()) Float(value, &s->damping);
        return true;
    case 0xD42834BDu: Float(value, &maxSpeed); return true;
    case 0xD5DD386Au: Float(value, &jumpMaxTime); return true;
    case 0xDC19BD13u:
        if (Int(value, &n)) {
            uint32_t flags = weaponFlags[w] & ~kShareAmmo;
            if (n < 1) flags |= kUnlimitedAmmo;
            else flags = (flags & ~kUnlimitedAmmo & ~kAmmoMask) | std::min<uint32_t>(static_cast<uint32_t>(n), kAmmoMask);
            weaponFlags[w] = flags;
        }
        return true;
    case 0xDDD0E74Bu: Float(value, &turnRate); return true;
    case 0xDE721CB4u: Float(value, &turnAcceleration); return true;
    case 0xDF0D2C6Fu: Float(value, &springLift); return true;
    case 0xEAFE81D0u:
        if (HoverSpring* s = LastSpring()) Float(value, &s->contactRadius);
        return true;
    case 0xEF563A98u:
        if (HoverClassValues::animationBank != nullptr) animation = RedAnimation::FindAnimation(HoverClassValues::animationBank, value);
        return true;
    case 0xEFB6B10Au:
        if (Int(value, &n)) waterProbe = n != 0 ? 1 : 0;
        return true;
    case 0xF0856C5Du: Float(value, &suspensionMin); return true;
    case 0xF1A4896Cu: Float(value, &strafeTilt); return true;
    case 0xF8911430u:
        if (HoverSpring* s = LastSpring()) Float(value, &s->lift);
        return true;
    case 0xFE1CE511u: Float(value, &maxStrafeSpeed); return true;
    default: *handled = false; return false;
    }
}

bool EntityHoverClass::SetModel(const char* value) {
    GameObjectClass::SetProperty(kPropModel, value);
    kindMask2_ = kindMask1024_ = 0;
    springRadiusFactor_ = 0.5f;
    const int bodiesBefore = collisionModel.GetBodyCount();
    const CollisionMesh* mesh = FindCollisionMesh(NameOf(value));
    if (mesh != nullptr) {
        if (auto* body = new (std::nothrow) CollisionBodyMesh(mesh, HashName("CollisionMesh")); body != nullptr &&
                                                                                              !collisionModel.AddBody(body))
            delete body;
        const int index = collisionModel.FindBodyByName(HashName("CollisionMesh"));
        if (index >= 0 && index < 32) {
            kindMask2_ |= 1u << index;
            kindMask1024_ |= 1u << index;
        }
        const Vector3 lo = mesh->GetBoundsMin(), hi = mesh->GetBoundsMax();
        footprint[0] = hi.x - lo.x;
        footprint[1] = hi.z - lo.z;
        footprint[2] = (lo.x + hi.x) * 0.5f;
        footprint[3] = (lo.z + hi.z) * 0.5f;
    }
    if (geometry != nullptr) {
        const GeometryBounds b = GetGeometryBounds(geometry);
        aimSettings.eyeOffset = Vector3(0.0f, 0.9f * b.maximum.y, 0.0f);
        if (bodiesBefore == 0) {
            const Vector3 half = (b.maximum - b.minimum) * 0.5f;
            CollisionPrimitive cylinder;
            cylinder.SetUprightCylinder((half.x + half.z) * 0.5f, b.maximum.y - b.minimum.y);
            const Vector3 centre = (b.maximum + b.minimum) * 0.5f;
            if (auto* body = new (std::nothrow) CollisionBodyPrimitive(HashName("main_body"), At(centre), 0, cylinder);
                body != nullptr && !collisionModel.AddBody(body))
                delete body;
        }
        bonePoint = Vector3(0.0f, b.maximum.y, 0.0f);
    }
    if (mesh != nullptr) {
        for (uint32_t kind : {static_cast<uint32_t>(COLLISION_CLASS_UNIT), static_cast<uint32_t>(COLLISION_KIND_SHOT)}) {
            CollisionMask mask = collisionModel.GetKindMask(kind);
            const uint32_t bits = kind == COLLISION_CLASS_UNIT ? kindMask2_ : kindMask1024_;
            for (int i = 0; i < 32; ++i)
                if ((bits & (1u << i)) != 0) mask.SetBit(i);
            collisionModel.SetKindMask(kind, mask);
        }
    }
    return true;
}

void EntityHoverClass::AddBodyToKindMask(uint32_t kind, const char* name) {
    const int index = collisionModel.FindBodyByName(NameOf(name));
    if (index < 0 || index > 31) return;   // unknown, or beyond the 32 bits the masks keep
    uint32_t& bits = kind == COLLISION_CLASS_UNIT ? kindMask2_ : kindMask1024_;
    bits |= 1u << index;
    CollisionMask mask = collisionModel.GetKindMask(kind);
    mask.SetBit(index);
    collisionModel.SetKindMask(kind, mask);
}

bool EntityHoverClass::AddSpringSphere(const char* value) {
    if (springCount >= kMaxSprings) return false;
    float v[4];
    if (!Floats(value, v, 4) || !(v[3] > 0.0f)) return false;
    char name[32];
    std::snprintf(name, sizeof name, "SpringBody%d", static_cast<int>(springCount + 1));
    CollisionPrimitive sphere;
    sphere.SetSphere(v[3]);
    const Vector3 at(v[0], v[1], v[2]);
    auto* body = new (std::nothrow) CollisionBodyPrimitive(HashName(name), At(at), 0, sphere);
    if (body == nullptr) return false;
    if (!collisionModel.AddBody(body)) {
        delete body;
        return false;
    }
    const Vector3 d = GetGeometryBounds(geometry).centre - at;
    boundRadius = std::max(boundRadius, std::sqrt(Dot(d, d)) + v[3]);
    return AddSpring(collisionModel.GetBodyCount() - 1);
}

bool EntityHoverClass::AddSpring(int32_t body) {
    if (springCount >= kMaxSprings) return false;
    const CollisionBody* b = collisionModel.GetBody(body);
    if (b == nullptr) return false;
    HoverSpring& s = springs[springCount];
    s = HoverSpring();
    s.body = body;
    s.contactRadius = b->GetBoundRadius() * springRadiusFactor_;
    const Vector3 at = collisionModel.GetBodyLocalMatrixRef(body).Row(3);
    s.pitchLever = at.z > 0.1f ? -1.0f : at.z < -0.1f ? 1.0f : 0.0f;
    s.rollLever = at.x > 0.1f ? 1.0f : at.x < -0.1f ? -1.0f : 0.0f;
    if (body < 64) {
        for (uint32_t kind : {static_cast<uint32_t>(COLLISION_CLASS_STATIC), static_cast<uint32_t>(COLLISION_CLASS_TERRAIN)}) {
            CollisionMask mask = collisionModel.GetKindMask(kind);
            mask.SetBit(body);
            collisionModel.SetKindMask(kind, mask);
        }
    }
    ++springCount;
    return true;
}

void EntityHoverClass::ChooseTurretSlot(const char* value) {
    switch (NameOf(value)) {
    case 0xEA20FEF2u:
    case 0xFB2AA4B7u: currentTurret_ = 0; break;
    case 0xE920FD5Fu: currentTurret_ = 1; break;
    case 0xE820FBCCu: currentTurret_ = 2; break;
    case 0xE720FA39u: currentTurret_ = 3; break;
    case 0xE620F8A6u: currentTurret_ = 4; break;
    case 0xE520F713u: currentTurret_ = 5; break;
    case 0xE420F580u: currentTurret_ = 6; break;
    case 0xF3210D1Du: currentTurret_ = 7; break;
    default: currentTurret_ = kNoTurretSlot; return;
    }
    passengers_ = false;
    if (turretClasses[currentTurret_] == nullptr && OwnTurret(currentTurret_) == nullptr) currentTurret_ = kNoTurretSlot;
}

MountedTurretClass* EntityHoverClass::OwnTurret(int32_t slot) {
    if (slot < 0 || slot >= kMaxTurrets) return nullptr;
    if (OwnsTurretClass(slot)) return turretClasses[slot];
    auto* own = new (std::nothrow) MountedTurretClass(GetTypeNameHash());
    if (own == nullptr) return nullptr;
    if (const MountedTurretClass* inherited = turretClasses[slot]) CopyTurretClass(*inherited, own);
    turretClasses[slot] = own;
    ownedTurrets_ |= static_cast<uint8_t>(1u << slot);
    return own;
}

bool EntityHoverClass::SetPassengers(const char* value) {
    auto* cls = new (std::nothrow) ControllableClass();
    if (cls == nullptr) return true;
    if (ownsPassengerClass_) delete passengerClass;
    passengerClass = cls;
    ownsPassengerClass_ = true;
    int32_t n = 0;
    Int(value, &n);
    passengerCount = static_cast<uint8_t>(std::clamp(n, 0, static_cast<int32_t>(kMaxPassengers)));
    passengers_ = true;
    return true;
}

bool EntityHoverClass::SetAimerProperty(uint32_t nameHash, const char* value) {
    const int w = currentWeapon_;
    const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    const bool owned = (ownedAimers_ & (1u << w)) != 0;
    if (owned) return aimerDescs[w]->SetProperty(nameHash, value, model);
    // A shared or missing description: this class works on its own copy from its first aimer line on.
    auto* copy = aimerDescs[w] != nullptr ? new (std::nothrow) AimerDesc(*aimerDescs[w]) : new (std::nothrow) AimerDesc();
    if (copy == nullptr) return false;
    if (!copy->SetProperty(nameHash, value, model)) {
        delete copy;
        return false;
    }
    aimerDescs[w] = copy;
    ownedAimers_ |= 1u << w;
    return true;
}
