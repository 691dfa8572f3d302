/*
 * Turns the text properties of a rolling robot unit class into settings, and answers lookups of
 * animation, length, travel and playback rate by state number. SetProperty offers each line to
 * this class's own reader first, then to the energy, engine, sound, aimer, camera and base readers
 * in turn. Line order matters, because the weapon index and camera selector lines steer the lines
 * after them. LoadAnimations fills tables that share one state index. Finish then derives playback
 * rates from those tables and the speeds and times read, so it has to run after the properties.
 */
#include "Source/vehicles/EntityRollgardClass.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionMask.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/control/CameraServices.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/vehicles/EntityRollgard.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Length of one animation frame in seconds, at 30 frames a second.
constexpr float kFrameTime = 0.033333335f;
constexpr float kTurnSegment = 0.5235988f;   // a full turn segment turns the legs by 30 degrees
constexpr uint32_t kRootBone = 0x48FAD19Fu;
// The order must match the Bone enum, since LoadAnimations stores the joint found for entry b in
// bones_[b].
constexpr uint32_t kBoneNames[EntityRollgardClass::kBoneCount] = {kRootBone,   0x6008D6E4u, 0x6D4BF03Du,
                                                                  0x698AED8Au, 0xA5C0332Du, 0x9031BDCAu};

// The unit's state table, first column (next state on the stop command).
constexpr int32_t kSuccessor[EntityRollgardClass::kStateCount] = {0, 0, 0, 4, 4, 9, 10, 10, 9, 0, 0, 12, 13, 0};

// Each state's animation name (none for 4 and 6).
constexpr const char* kStateAnimations[EntityRollgardClass::kStateCount] = {
    "idle", "turnl", "turnr", "death01", nullptr, "idle_to_leftfoot", nullptr, "walk_leftfoot_rightfoot",
    "walk_rightfoot_leftfoot", "leftfoot_to_idle", "rightfoot_to_idle", "fold", "roll", "unfold"};

// Guards the lookups by state number, so a state outside 0 to 13 gets a fallback instead of
// reading past a table.
bool ValidState(int32_t s) { return s >= 0 && s < EntityRollgardClass::kStateCount; }

// Writes one camera's three offsets and gives every stiffness element the same value.
void SetCamera(CameraSettings* s, const Vector3& eye, const Vector3& base, const Vector3& track, float stiffness) {
    s->eyeOffset = eye;
    s->baseOffset = base;
    s->trackOffset = track;
    std::fill(std::begin(s->stiffness), std::end(s->stiffness), stiffness);
}

// Defaults that the member initialisers don't give. They are set only for a class without a
// parent, because a derived class copies its parent's values instead.
void SetRootValues(RollgardClassValues* v) {
    v->energyLimits.Set(100.0f, 20.0f);
    SetCamera(&v->aimSettings[0], Vector3(0, 1.8f, 0), Vector3(0, 2.3f, 0), Vector3(0, 0, 4.5f), 15.0f);
    // Passing the camera's own eye and base offsets back in leaves those two unchanged; only the
    // track offset and the stiffness are replaced.
    SetCamera(&v->aimSettings[1], v->aimSettings[1].eyeOffset, v->aimSettings[1].baseOffset, Vector3(0, 0, 0), FLT_MAX);
    SetCamera(&v->aimSettings[2], Vector3(0, 1.2f, 0), Vector3(0, 1.3f, 0), Vector3(0, 0, 3.5f), 15.0f);
}

// Degrees in the text into radians.
void ReadAngle(const char* text, float* out) {
    float v = 0.0f;
    // A failed read leaves the caller's value alone. A text of 30 stores about 0.5236.
    if (ReadClassFloats(text, &v, 1)) *out = v * kDegreesToRadians;
}

// A positive finite quotient, else `keep`.
float Ratio(float a, float b, float keep) {
    // A zero divisor gives 0, which then fails the test for a positive result, so the caller gets
    // `keep`. Ratio(5, 2.5, 0) gives 2, while a negative or infinite quotient gives `keep`.
    const float r = b != 0.0f ? a / b : 0.0f;
    return std::isfinite(r) && r > 0.0f ? r : keep;
}

}  // namespace

EntityRollgardClass::EntityRollgardClass(uint32_t labelHash) : GameObjectClass(labelHash) {
    SetRootValues(this);
    controlKind = Controllable::kControlSelf;
    // The qualifier is needed because ControllableClass has a flagA too.
    GameObjectClass::flagA = true;
    damageCategory = 2;
    valueE = 15.0f;
    valueF = 500.0f;
}

// RollgardClassValues starts from its own defaults here, and the body then replaces them with the
// parent's values when there is a parent.
EntityRollgardClass::EntityRollgardClass(EntityRollgardClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash), ControllableClass(base), VehicleEngineClass(base),
      PlayableEntitySoundsClass(base), RollgardClassValues() {
    if (base == nullptr) {
        SetRootValues(this);
        controlKind = Controllable::kControlSelf;
        return;
    }
    // One assignment carries over every setting in the struct, so a field added there is inherited
    // without further code. Pointers such as the aimer descriptions are copied as pointers, not
    // duplicated.
    static_cast<RollgardClassValues&>(*this) = static_cast<const RollgardClassValues&>(*base);
    // These tables lie outside RollgardClassValues and have to be copied one by one; a new
    // per-state table needs its own line here. The animations themselves stay shared with the
    // parent.
    animationSet_ = base->animationSet_;
    std::copy(std::begin(base->animations_), std::end(base->animations_), animations_);
    std::copy(std::begin(base->durations_), std::end(base->durations_), durations_);
    std::copy(std::begin(base->distances_), std::end(base->distances_), distances_);
    std::copy(std::begin(base->rates_), std::end(base->rates_), rates_);
    std::copy(std::begin(base->bones_), std::end(base->bones_), bones_);
}

EntityRollgardClass::~EntityRollgardClass() {
    // Release takes a passenger slot and turret slots along with the aimers. This class keeps
    // neither, so empty locals fill those places.
    ControllableClass* noPassengers = nullptr;
    MountedTurretClass* noTurrets[VehicleSeatParts::kTurrets] = {};
    parts_.Release(aimerDescs, noPassengers, noTurrets);
}

EntityClass* EntityRollgardClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* EntityRollgardClass::CreateObject(const EntityDesc& desc) { return EntityRollgard::Create(this, desc); }

// ---- The reader ----

bool EntityRollgardClass::SetProperty(uint32_t nameHash, const char* value) {
    // Lets the readers below look at value[0] without a null check.
    if (value == nullptr) value = "";
    bool handled = true;
    // `handled` starts true and is cleared only for a key the own reader doesn't know, which tells
    // "not mine" apart from the result itself.
    const bool taken = SetOwnProperty(nameHash, value, &handled);
    if (handled) return taken;
    // The first reader to accept a line ends the search, so a key known to two of them goes to the
    // earlier one. Moving a call changes which one wins.
    if (energyLimits.SetProperty(nameHash, value)) return true;
    if (VehicleEngineClass::SetProperty(nameHash, value)) return true;
    if (PlayableEntitySoundsClass::SetProperty(nameHash, value)) return true;
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    // Aimer lines apply to the weapon chosen by the last weapon index line, or to slot 0 before
    // any such line.
    if (parts_.SetAimerProperty(aimerDescs, currentWeapon_, nameHash, value, model)) return true;
    // A restricted camera section applies only while the camera manager shows more than one view.
    if ((!restricted_ || GetCameraViewCount() > 1) && aimSettings[selector_].SetProperty(nameHash, value)) return true;
    if (ControllableClass::SetProperty(nameHash, value, model)) return true;
    // The base reader sees the leg body line too, and its result is returned whether or not a leg
    // is added below.
    const bool last = GameObjectClass::SetProperty(nameHash, value);
    if (nameHash == kPropLegBody) {
        const int32_t body = collisionModel.FindBodyByName(ClassNameOf(value));
        // A leg body not in the model, and any past the three legs, are ignored.
        if (body >= 0 && legCount < kMaxLegs) legBodies[legCount++] = body;
    }
    return last;
}

// Reads the keys that belong to this class. Where a value is converted or spread over several
// fields, it goes into locals first and is stored only if the read succeeded.
bool EntityRollgardClass::SetOwnProperty(uint32_t h, const char* value, bool* handled) {
    int32_t n = 0;
    float v[3] = {};
    // Stays within 0 to 3, because the weapon index line rejects other numbers, so the per-weapon
    // arrays can be indexed without a check.
    const int w = currentWeapon_;
    switch (h) {
    case HashName("explosion"):
    case 0x9B30E763u: deathExplosion = FindExplosionClass(ClassNameOf(value)); return true;
    case 0x060C07E2u:
        // An empty text keeps the inherited offset.
        if (value[0] != 0 && ReadClassFloats(value, v, 3)) deathEffectOffset = Vector3(v[0], v[1], v[2]);
        return true;
    case 0x069134E5u: stepLiftSound.SetFromName(value); return true;
    case 0x07FF5A07u: bounceEffect = ClassNameOf(value); return true;
    case kPropRechargeIdle:
        ReadClassFloat(value, &rechargeIdle);
        // Recharging at rest is kept at least as fast as on the move: with 10 for moving, an idle
        // value of 8 becomes 10. Lowering the moving value to 5 afterwards doesn't bring the 8
        // back, so the order of the two lines can matter.
        rechargeIdle = std::max(rechargeIdle, rechargeMoving);
        return true;
    case 0x0B4A7FD4u: ReadClassFloat(value, &jumpCost); return true;
    case 0x0C13FC70u: ReadClassFloat(value, &fourUnreadValues[0]); return true;
    case 0x94B9538Cu: ReadClassFloat(value, &fourUnreadValues[1]); return true;
    case 0xBB80D985u: ReadClassFloat(value, &fourUnreadValues[2]); return true;
    case 0xB3AF758Bu: ReadClassFloat(value, &fourUnreadValues[3]); return true;
    case 0x12A7E73Du: ReadClassFloat(value, &rollTurnSlow); return true;
    case 0x12B23362u: footstepSounds[2].SetFromName(value); return true;
    case 0x134361B9u:
        ReadClassFloat(value, &boostDrain);
        // A negative drain would give energy back while boosting, so it counts as 0.
        boostDrain = std::max(boostDrain, 0.0f);
        return true;
    case 0x16181B74u:
        if (value[0] != 0 && ReadClassInt(value, &n)) noDeathSmoke = n;
        return true;
    case 0x16472328u:
        if (ReadClassInt(value, &n)) fireButton[w] = n;
        return true;
    case 0x18BE5123u:
        carryNode = HashNameCrc(value);
        // This line has to come after the model line: it reads from the loaded geometry, and
        // SetModel overwrites carryPoint.
        ReadModelBonePoint(geometry, carryNode, &carryPoint);
        return true;
    case 0x19D9AB85u: ballModel = FindGameModel(ClassNameOf(value)); return true;
    case 0x1A87BACFu:
        if (ReadClassFloats(value, v, 3)) std::copy(v, v + 3, impactDamage);
        return true;
    case 0x1F3FEA32u: damageOverTimeEffect = ClassNameOf(value); return true;
    case 0x21F56ED0u: footstepSounds[0].SetFromName(value); return true;
    case 0x2431E118u: ReadClassFloat(value, &pushCost); return true;
    case 0x26D7A21Cu: trailEffect = ClassNameOf(value); return true;
    case 0x28ADDA49u:
        // The flag is stored inverted: 0 in the text sets it and any other number clears it.
        if (ReadClassInt(value, &n)) ControllableClass::flagA = n == 0;
        return true;
    case 0x2C3E8078u:
        if (ReadClassFloats(value, v, 2)) {
            unreadAngles[0] = v[0] * kDegreesToRadians;
            unreadAngles[1] = v[1] * kDegreesToRadians;
        }
        return true;
    case 0x2CDB588Au:
        if (ReadClassFloats(value, v, 3)) std::copy(v, v + 3, impactThreshold);
        return true;
    case kPropJumpHeight:
        // The speed that rises to the height against gravity; a negative height jumps not at all.
        if (ReadClassFloats(value, v, 1)) jumpSpeed = std::sqrt(2.0f * 9.8f * std::max(v[0], 0.0f));
        return true;
    case 0x2EF03732u: ReadClassFloat(value, &spareFactor); return true;
    case HashName("Acceleration"):
    case 0x9F8A0040u: ReadClassFloat(value, &unreadSpeed); return true;
    case kPropUnfoldTime: ReadClassFloat(value, &unfoldTime); return true;
    case 0x32839537u: healEffect = ClassNameOf(value); return true;
    case 0x3403B139u:
        if (ReadClassFloats(value, v, 2)) {
            pitchMin = v[0] * kDegreesToRadians;
            pitchMax = v[1] * kDegreesToRadians;
        }
        return true;
    case 0x388D3934u: ReadClassFloat(value, &jumpForwardScale); return true;
    case 0x46BBA6D5u: ReadAngle(value, &turnThreshold); return true;
    case 0x47A95951u:
        // Kept as a cosine, so a larger angle stores a smaller number: 60 degrees gives 0.5.
        if (ReadClassFloats(value, v, 1)) headingCosine = std::cos(v[0] * kDegreesToRadians);
        return true;
    case kPropModel: SetModel(value); return true;
    case 0x48616A7Bu: ReadClassFloat(value, &unreadValues[3]); return true;
    case 0x4A6AC53Fu: ReadClassFloat(value, &pushStrength); return true;
    case 0x5233B817u: vehicleType = ParseVehicleType(value); return true;
    case kPropTurnRate: ReadClassFloat(value, &turnRate); return true;
    case 0x578F6AE6u: ReadClassFloat(value, &rollTurnFast); return true;
    case 0x580DC4ECu: jumpSound.SetFromName(value); return true;
    case 0x5B491ACCu: ReadClassFloat(value, &waterDelay); return true;
    case 0x5B84DF23u: boostEffectA = ClassNameOf(value); return true;
    case 0x6363D774u: firstPersonModel = RegisterFirstPersonModel(value); return true;
    case 0x6560DE67u: ReadClassFloat(value, &rollFriction); return true;
    case 0x68C9C2D9u: hitEffect = ClassNameOf(value); return true;
    case HashName("weapon"):
    case 0xFBF47DBAu:
        weaponClasses[w] = FindWeaponClass(ClassNameOf(value));
        // The count follows the highest slot written, not the number of weapons set. A line for
        // slot 2 alone gives 3 and leaves slots 0 and 1 as they were, so a counted slot can hold
        // null.
        weaponCount = std::max(weaponCount, w + 1);
        return true;
    case kPropTurnRateCap:
        ReadClassFloat(value, &turnRateCap);
        // The cap is raised to the turn rate held at this moment: with a turn rate of 2, a cap of
        // 1 becomes 2.
        turnRateCap = std::max(turnRateCap, turnRate);
        return true;
    case 0x7C8816FCu:
        // Unlike the other effect lines, an empty text here keeps the inherited effect.
        if (value[0] != 0) deathEffect = ClassNameOf(value);
        return true;
    case 0x80A20AE3u: energyEffect = ClassNameOf(value); return true;
    case 0x81D52461u: ReadClassFloat(value, &pushMinTime); return true;
    case 0x829299ADu: ReadClassFloat(value, &waterDamage); return true;
    case 0x8585BB8Au:
        if (ReadClassInt(value, &n)) SetWeaponAmmoSource(&weaponFlags[w], n, w);
        return true;
    case kPropWalkSpeed: ReadClassFloat(value, &walkSpeed); return true;
    case 0x8A5E79C2u: ReadClassFloat(value, &rollTurnBoost); return true;
    case 0x8AE91462u: ReadClassFloat(value, &stepLiftHeight); return true;
    case 0x8B003201u: boostEffectB = ClassNameOf(value); return true;
    case 0x8D8743F9u: ammoEffect = ClassNameOf(value); return true;
    case 0x937CEAA5u: footstepSounds[1].SetFromName(value); return true;
    case kPropRechargeMoving:
        ReadClassFloat(value, &rechargeMoving);
        rechargeMoving = std::max(rechargeMoving, 0.0f);
        // Raising the moving rate lifts the idle rate with it, keeping the same rule as the idle
        // line: moving 20 over idle 15 makes both 20.
        rechargeIdle = std::max(rechargeIdle, rechargeMoving);
        return true;
    case 0x9455A446u:
        if (ReadClassInt(value, &n)) SetWeaponHeatSource(&weaponFlags[w], n, w);
        return true;
    case kPropLoadAnimations: LoadAnimations(value); return true;
    case kPropBallRadius: ReadClassFloat(value, &ballRadius); return true;
    case 0xAC229931u: ReadClassFloat(value, &waterDepthFolded); return true;
    case 0xACACDB0Cu: ReadClassFloat(value, &rollSpeedMax); return true;
    case 0xAD3E89E3u: landSound.SetFromName(value); return true;
    case 0xAE640110u: ReadClassFloat(value, &deathEffectDelay); return true;
    case 0xB5534BE0u: ReadClassFloat(value, &slowTurnRate); return true;
    case kPropCameraSelector: SelectCamera(value); return true;
    case 0xBEBB6ED6u: ReadClassFloat(value, &boostFactor); return true;
    case kPropFoldTime: ReadClassFloat(value, &foldTime); return true;
    case kPropWeaponIndex:
        // Indices outside 1..4 leave the current weapon as it was.
        if (ReadClassInt(value, &n) && n >= 1 && n <= kMaxWeapons) currentWeapon_ = n - 1;
        return true;
    case 0xD2DA8F5Eu: ReadAngle(value, &leanAngle); return true;
    case 0xDC19BD13u:
        if (ReadClassInt(value, &n)) SetWeaponAmmoCount(&weaponFlags[w], n);
        return true;
    case 0xDC524DD9u: ReadClassFloat(value, &rollSpeedFactor); return true;
    case 0xDE6B8538u: ReadClassFloat(value, &rollAccel); return true;
    case 0xE6F7BEFBu:
        if (ReadClassFloats(value, v, 1)) slopeCosine = std::cos(v[0] * kDegreesToRadians);
        return true;
    case 0xF01D5583u: ReadClassFloat(value, &waterDepth); return true;
    case 0xF1F9F3E3u: walkModel = FindGameModel(ClassNameOf(value)); return true;
    // Passes the key on to the other readers in SetProperty.
    default: *handled = false; return false;
    }
}

// Picks which of the three cameras the following camera lines fill, and whether they count only
// with more than one view. When a restricted line doesn't count, SetProperty still offers it to
// the readers after the camera. An unknown name falls back to the unrestricted walking camera.
void EntityRollgardClass::SelectCamera(const char* value) {
    switch (ClassNameOf(value)) {
    case 0x1643517Au: selector_ = 1; restricted_ = true; return;
    case 0x94D7CDECu: selector_ = 1; restricted_ = false; return;
    case 0x4E4FA58Bu: selector_ = 2; restricted_ = false; return;
    case 0xCA780CF9u: selector_ = 2; restricted_ = true; return;
    case 0xD8AECCCDu: selector_ = 0; restricted_ = true; return;
    default: selector_ = 0; restricted_ = false; return;
    }
}

void EntityRollgardClass::SetModel(const char* value) {
    GameObjectClass::SetProperty(kPropModel, value);
    // Without a carry node line, things are carried at the top centre of the model: bounds
    // reaching up to y 2 give (0, 2, 0).
    if (geometry != nullptr) carryPoint = Vector3(0.0f, GetGeometryBounds(geometry).maximum.y, 0.0f);
}

void EntityRollgardClass::Finish() {
    GameObjectClass::Finish();
    // The body count test keeps a second call from adding another sphere, and a radius that is
    // zero, negative or not finite builds none.
    if (ballCollision_.GetBodyCount() == 0 && std::isfinite(ballRadius) && ballRadius > 0.0f) {
        CollisionPrimitive sphere;
        sphere.SetSphere(ballRadius);
        // The centre sits 0.1 above the radius, so a ball of radius 0.5 has its centre at 0.6 and
        // its lowest point 0.1 above the origin. If the allocation fails, the class simply has no
        // ball body.
        auto* body = new (std::nothrow)
            CollisionBodyPrimitive(HashName("coll_ball"), At(Vector3(0.0f, ballRadius + 0.1f, 0.2f)), 0, sphere);
        // A body that AddBody refuses still belongs to this method and has to be freed here.
        if (body != nullptr && !ballCollision_.AddBody(body)) delete body;
        if (ballCollision_.GetBodyCount() > 0) {
            for (uint32_t kind : {static_cast<uint32_t>(COLLISION_CLASS_TERRAIN), static_cast<uint32_t>(COLLISION_CLASS_STATIC),
                                  static_cast<uint32_t>(COLLISION_CLASS_VEHICLE), static_cast<uint32_t>(COLLISION_CLASS_UNIT),
                                  static_cast<uint32_t>(COLLISION_KIND_SHOT)}) {
                // Read, add and write back, so that bits already in the mask for this kind are
                // kept.
                CollisionMask mask = ballCollision_.GetKindMask(kind);
                mask.SetBit(0);
                ballCollision_.SetKindMask(kind, mask);
            }
        }
    }
    // Walking plays at the class's speed, turning at its turn rate, folding and unfolding in the class's times.
    const float walk = Ratio(walkSpeed, distances_[7], 0.0f);
    // The steps into and out of walking share the rate worked out from state 7, which keeps the
    // whole gait at one tempo. A walk speed of 5 over a travel of 2.5 per second gives 2; without
    // forward travel the old rates stay.
    for (int32_t s : {5, 7, 8, 9, 10})
        if (walk > 0.0f) rates_[s] = walk;
    // Uses state 1 for both directions, because state 2 holds a negative angle rate that Ratio
    // would reject. With a turn rate of 2 and a 0.5 s animation, 1.02 / 0.1745 gives about 5.84.
    const float turn = Ratio(turnRate * 0.51f, distances_[1], 0.0f);
    for (int32_t s : {1, 2})
        if (turn > 0.0f) rates_[s] = turn;
    // Length over wanted time: a 1 s animation with a time of 0.5 plays at rate 2. A missing
    // animation has length 0 and keeps its rate.
    rates_[13] = Ratio(durations_[13], unfoldTime, rates_[13]);
    rates_[11] = Ratio(durations_[11], foldTime, rates_[11]);
    energyLimits.ExtendMinimum(jumpCost);
    energyLimits.ExtendMinimum(pushCost);
}

// ---- Animations ----

bool EntityRollgardClass::LoadAnimations(const char* name) {
    const RedAnimation* set = name != nullptr && name[0] != 0 ? FindRedAnimation(HashName(name)) : nullptr;
    if (set == nullptr) {
        SK_LOG(LOG_WARNING, "%s: no animation set \"%s\"", GetNameText(), name != nullptr ? name : "");
        return false;
    }
    // Has to be set before the loop, because SetAnimation looks names up in animationSet_. The
    // loop also resets the rates to 1, so Finish must run after a load.
    animationSet_ = set;
    for (int32_t s = 0; s < kStateCount; ++s) SetAnimation(s, kStateAnimations[s]);
    // Replaces the root travel that SetAnimation stored with a leg angle per second, so it must
    // follow the loop. A 1 s turn gives 0.5236 / 6, about 0.087; state 2 gets the opposite sign.
    distances_[1] = durations_[1] > 0.0f ? kTurnSegment / (durations_[1] * 6.0f) : 0.0f;
    distances_[2] = durations_[2] > 0.0f ? -kTurnSegment / (durations_[2] * 6.0f) : 0.0f;
    AnimSkeleton* skeleton = set->GetSkeleton();
    for (int b = 0; b < kBoneCount; ++b) bones_[b] = skeleton != nullptr ? skeleton->FindJoint(kBoneNames[b]) : -1;
    // The root moves with the animations (and about the ball while rolled up).
    if (bones_[kBoneRoot] > 0) skeleton->SetJointTranslates(bones_[kBoneRoot], true);
    return true;
}

void EntityRollgardClass::SetAnimation(int32_t state, const char* name) {
    if (!ValidState(state)) return;
    const Animation* a = name != nullptr && animationSet_ != nullptr ? RedAnimation::FindAnimation(animationSet_, name) : nullptr;
    // All four entries are reset first, so a missing animation leaves no values from an earlier
    // set behind.
    animations_[state] = a;
    rates_[state] = 1.0f;
    durations_[state] = 0.0f;
    distances_[state] = 0.0f;
    // A single frame spans no time, and the travel below divides by the length.
    if (a == nullptr || a->frameCount < 2) return;
    // Counts the gaps between frames: 31 frames last 30 / 30 = 1 s.
    durations_[state] = static_cast<float>(a->frameCount - 1) * kFrameTime;
    // The root's travel along z over the animation, per second.
    for (int c = 0; c < a->channelCount; ++c) {
        if (a->channels[c].joint != kRootBone) continue;
        Vector3 last(0, 0, 0);
        SampleChannelPosition(a->channels[c], &last, a->frameCount - 1);
        // Takes the root's z in the last frame as the whole distance, with the start counted as 0:
        // z 3 after 1.5 s gives 2 per second. Only the first root channel is used.
        const float d = last.z / durations_[state];
        distances_[state] = std::isfinite(d) ? d : 0.0f;
        break;
    }
}

const AnimSkeleton* EntityRollgardClass::GetSkeleton() const {
    return animationSet_ != nullptr ? animationSet_->GetSkeleton() : nullptr;
}

const Animation* EntityRollgardClass::GetStateAnimation(int32_t state) const {
    return ValidState(state) ? animations_[state] : nullptr;
}

float EntityRollgardClass::GetStateDuration(int32_t state) const { return ValidState(state) ? durations_[state] : 0.0f; }

float EntityRollgardClass::GetStateDistance(int32_t state) const { return ValidState(state) ? distances_[state] : 0.0f; }

// The fallback is 1, normal speed, where the length and the travel fall back to 0.
float EntityRollgardClass::GetStateRate(int32_t state) const { return ValidState(state) ? rates_[state] : 1.0f; }

// Following the table from a walking state leads through a closing step to idle: 7 to 10 to 0, or
// 8 to 9 to 0. State 3 goes to 4, which stays at 4.
int32_t EntityRollgardClass::GetSuccessorState(int32_t state) { return ValidState(state) ? kSuccessor[state] : state; }
