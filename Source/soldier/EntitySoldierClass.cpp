/*
 * Turns the text properties of a soldier class into settings, then into the collision models its
 * soldiers use. A derived class first copies its parent's settings and then takes its own
 * properties through SetProperty, which tries this class's table before the shared parts and the
 * base class. Some properties only move a cursor (weapon slot, drop, aim entry) that later ones
 * write through, so the order of properties matters. Finish has to come after the properties,
 * because it builds bodies from the sizes and scale they set, picks which bodies meet which kind
 * of object, and widens the energy range by the action costs.
 */
#include "Source/soldier/EntitySoldierClass.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

#include "Graphics/scene/AnimatedModelInstance.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/ai/AimerDesc.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "Source/collision/CollisionClass.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameModel.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierBodyMasks.h"
#include "Source/soldier/SoldierText.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

bool Float(const char* text, float* out) { return ReadSoldierFloats(text, out, 1) == 1; }

// Three numbers, missing ones 0; false when not even one is there.
bool Vector(const char* text, Vector3* out) {
    // Zeros are filled in first, so "1 2" gives (1, 2, 0). The result is written only once a
    // number was found, so a value without numbers leaves the setting that was there, for instance
    // an inherited one.
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (ReadSoldierFloats(text, v, 3) == 0) return false;
    *out = Vector3(v[0], v[1], v[2]);
    return true;
}

// Empty text succeeds with hash 0, which is how a property clears an inherited name. Only a null
// pointer fails, and then the output is untouched.
bool Name(const char* text, uint32_t* out) {
    if (text == nullptr) return false;
    *out = text[0] != 0 ? HashName(text) : 0;
    return true;
}

// The movement mode of a state word, -1 for none.
int StateMode(uint32_t word) {
    // The number is the index into StateSpeedScale, StateStrafeScale and StateTurnScale, so the
    // order here has to match the order in which those arrays are read.
    switch (word) {
    case HashName("stand"): return 0;
    case HashName("crouch"): return 1;
    case HashName("prone"): return 2;
    case HashName("sprint"): return 3;
    case HashName("jump"): return 4;
    case HashName("roll"): return 5;
    case HashName("jet"): return 6;
    case HashName("tumble"): return 7;
    default: return -1;
    }
}

// A word that is not listed gives 5, the same value UnitRole gets when the property holds no word
// at all.
int32_t RoleOf(uint32_t word) {
    switch (word) {
    case HashName("scout"): return 0;
    case 0xb0143be7u:
    case HashName("assault"): return 1;
    case HashName("support"):
    case HashName("repair"):
    case HashName("special"): return 2;
    case HashName("pilot"): return 3;
    case HashName("trooper"): return 4;
    default: return 5;
    }
}

// Posture and zoom together pick an aim entry as 2 * posture + zoom. The split flag does not pick
// another entry; it only makes the settings that follow depend on the number of camera views.
struct Selector {
    int32_t posture, zoom;
    bool split;
};

// Words that are not listed select the standing, unzoomed entry. Sprint (posture 3) has no zoomed
// selector, so entry 7 cannot be reached by properties and keeps its default or inherited camera
// values, apart from the centre set in BuildPostureModels.
Selector SelectorOf(uint32_t word) {
    switch (word) {
    case HashName("crouch"): return {1, 0, false};
    case HashName("prone"): return {2, 0, false};
    case HashName("sprint"): return {3, 0, false};
    case 0x94d7cdecu: return {0, 1, false};
    case 0xf648b5f4u: return {1, 1, false};
    case 0x0016da92u: return {2, 1, false};
    case 0xd8aecccdu: return {0, 0, true};
    case 0xca780cf9u: return {1, 0, true};
    case 0xf6d39ccbu: return {2, 0, true};
    case 0x4abadb57u: return {3, 0, true};
    case 0x1643517au: return {0, 1, true};
    case 0x37e029eeu: return {1, 1, true};
    case 0xfe5cfc34u: return {2, 1, true};
    default: return {0, 0, false};
    }
}

// Slot index of a per-slot hash in a table of four, with the current-slot hash last; -1 for none.
int SlotOf(uint32_t hash, const uint32_t (&table)[5], int32_t current) {
    // The fifth hash returns the current slot as it is, and that may be out of range: after a slot
    // number of "0" it is -1, the same as "not found". Callers therefore also compare the hash
    // with the fifth entry and check the bounds themselves.
    for (int i = 0; i < 4; ++i)
        if (table[i] == hash) return i;
    return table[4] == hash ? current : -1;
}

// In these five-entry tables the position of the first four hashes is the slot number, and the
// fifth means the slot chosen last. Reordering one would send values to the wrong weapon.
constexpr uint32_t kChannelProps[5] = {0x2afc405bu, 0x2bfc41eeu, 0x2cfc4381u, 0x2dfc4514u, HashName("WeaponChannel")};
constexpr uint32_t kAmmoProps[5] = {0x9e84bc86u, 0x9d84baf3u, 0x9c84b960u, 0xa384c465u, HashName("WeaponAmmo")};
constexpr uint32_t kShareAmmoProps[5] = {0xec868761u, 0xe98682a8u, 0xea86843bu, 0xef868c1au, 0x8585bb8au};
constexpr uint32_t kShareHeatProps[5] = {0xf9d1e755u, 0xf6d1e29cu, 0xf7d1e42fu, 0xf4d1df76u, 0x9455a446u};
// For this list and the two after it, the position is the index into AttachedEffectNames, Sounds
// and HeroSounds, so entries can't be moved without moving what reads those arrays.
constexpr uint32_t kEffectNameProps[8] = {0x68c9c2d9u, 0x8d8743f9u, 0x80a20ae3u, 0x32839537u,
                                          0x5b84df23u, 0x8b003201u, 0x1f3fea32u, 0x9b485275u};
constexpr uint32_t kSoundProps[7] = {0x399ee477u, 0xc007b675u, 0xeb6089a1u, 0x94353bf8u,
                                     0x130971aeu, 0xd3c54780u, HashName("chargeSound")};
constexpr uint32_t kHeroSoundProps[4] = {0x4ac2b220u, 0xe4dee4eeu, 0xd3a93472u, 0xef9e29f7u};

// The one value in limits fills every stiffness component, while range goes to the rotation
// stiffness alone.
void SetAim(CameraSettings& s, const Vector3& first, const Vector3& second, const Vector3& third, float limits,
            float range) {
    s.baseOffset = first;
    s.eyeOffset = second;
    s.trackOffset = third;
    for (float& v : s.stiffness) v = limits;
    s.rotationStiffness = range;
}

// Bodies live in the heap current while the class is finished (the level's),
// like the class itself: they go with that heap, the models only forget them.
CollisionBodyPrimitive* Body(const char* name, const CollisionPrimitive& shape, const Vector3& position) {
    // Row 3 of the matrix is the translation. BuildPostureModels reads the same row back to place
    // the aim centres.
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = position;
    // The allocation may fail without stopping the load; the result is then null instead of a
    // body.
    void* memory = MemHeapTryAllocate(MemHeapGetCurrent(), sizeof(CollisionBodyPrimitive), false);
    return memory != nullptr ? new (memory) CollisionBodyPrimitive(HashName(name), m, 0, shape) : nullptr;
}

CollisionPrimitive Sphere(float r) {
    CollisionPrimitive p;
    p.SetSphere(r);
    return p;
}

CollisionPrimitive Cylinder(float r, float h) {
    CollisionPrimitive p;
    p.SetUprightCylinder(r, h);
    return p;
}

// A name the model lacks still passes its lookup result to SetBit. Finish asks for the two medium
// bodies in every posture although only prone has them, so SetBit must accept the index of a
// missing body.
CollisionMask MaskOfNames(const CollisionModel& model, std::initializer_list<const char*> names) {
    CollisionMask m;
    for (const char* n : names) m.SetBit(model.FindBodyByName(HashName(n)));
    return m;
}

}  // namespace

EntitySoldierClass::EntitySoldierClass(uint32_t labelHash) : GameObjectClass(labelHash) { SetRootDefaults(); }

EntitySoldierClass::EntitySoldierClass(EntitySoldierClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash), ControllableClass(base), VehicleEngineClass(base), PlayableEntitySoundsClass(base) {
    if (base == nullptr) {
        SetRootDefaults();
        return;
    }
    // The load's first soldier class makes the animation manager.
    CreateSoldierAnimationManager();
    // Every setting of the parent; the collision models are built by this class's Finish.
    Lod = base->Lod;
    // The copy is made field by field, so a new inheritable setting has to be added to this list,
    // or derived classes will start from its plain default. The property cursors are not copied:
    // each class moves its own while its properties are read.
    Model = base->Model;
    Acceleration = base->Acceleration;
    MaxSpeed = base->MaxSpeed;
    MaxStrafeSpeed = base->MaxStrafeSpeed;
    MaxTurnRate = base->MaxTurnRate;
    TurnRate = base->TurnRate;
    PitchMin = base->PitchMin;
    PitchMax = base->PitchMax;
    JumpSpeed = base->JumpSpeed;
    JumpForwardBoost = base->JumpForwardBoost;
    JumpSideBoost = base->JumpSideBoost;
    RollSpeed = base->RollSpeed;
    SprintRampTime = base->SprintRampTime;
    SoldierFlags = base->SoldierFlags;
    std::copy(std::begin(base->StateSpeedScale), std::end(base->StateSpeedScale), StateSpeedScale);
    std::copy(std::begin(base->StateStrafeScale), std::end(base->StateStrafeScale), StateStrafeScale);
    std::copy(std::begin(base->StateTurnScale), std::end(base->StateTurnScale), StateTurnScale);
    CollisionDamageThreshold = base->CollisionDamageThreshold;
    CollisionDamageScale = base->CollisionDamageScale;
    ValueC = base->ValueC;
    std::copy(std::begin(base->WeaponClasses), std::end(base->WeaponClasses), WeaponClasses);
    std::copy(std::begin(base->WeaponAmmo), std::end(base->WeaponAmmo), WeaponAmmo);
    std::copy(std::begin(base->WeaponChannel), std::end(base->WeaponChannel), WeaponChannel);
    WeaponCount = base->WeaponCount;
    SkinTextureA = base->SkinTextureA;
    SkinTextureB = base->SkinTextureB;
    Energy = base->Energy;
    EnergyRechargeMoving = base->EnergyRechargeMoving;
    EnergyRechargeStill = base->EnergyRechargeStill;
    SprintEnergyDrain = base->SprintEnergyDrain;
    JumpEnergyCost = base->JumpEnergyCost;
    SprintJumpEnergyCost = base->SprintJumpEnergyCost;
    RollEnergyCost = base->RollEnergyCost;
    JetJumpSpeed = base->JetJumpSpeed;
    JetThrust = base->JetThrust;
    JetAcceleration = base->JetAcceleration;
    JetFuelRecharge = base->JetFuelRecharge;
    JetFuelDrain = base->JetFuelDrain;
    JetJumpFuelCost = base->JetJumpFuelCost;
    JetMinFuel = base->JetMinFuel;
    JetJumpEnergyCost = base->JetJumpEnergyCost;
    JetEffect = base->JetEffect;
    JetIdleEffect = base->JetIdleEffect;
    std::copy(std::begin(base->AttachedEffectNames), std::end(base->AttachedEffectNames), AttachedEffectNames);
    FootWakeEffect = base->FootWakeEffect;
    ComboTrailEffect = base->ComboTrailEffect;
    SprintBlur = base->SprintBlur;
    SplashEffect = base->SplashEffect;
    FootEntrySplashEffect = base->FootEntrySplashEffect;
    FootSplashEffect = base->FootSplashEffect;
    NoiseSpeedScale = base->NoiseSpeedScale;
    UnitRole = base->UnitRole;
    MineImmune = base->MineImmune;
    for (int i = 0; i < kPostureAimEntries; ++i) PostureAim[i] = base->PostureAim[i];
    std::copy(std::begin(base->PostureBlendTime), std::end(base->PostureBlendTime), PostureBlendTime);
    HeadOffset = base->HeadOffset;
    TorsoOffset = base->TorsoOffset;
    HeadSize = base->HeadSize;
    TorsoSize = base->TorsoSize;
    SkeletonName = base->SkeletonName;
    LowResSkeletonName = base->LowResSkeletonName;
    Skeleton = base->Skeleton;
    LowResSkeleton = base->LowResSkeleton;
    // The masks were computed from the skeleton copied above, so skeleton and masks have to be
    // inherited together.
    UpperBodyMask = base->UpperBodyMask;
    LowerBodyMask = base->LowerBodyMask;
    AttachedModel = base->AttachedModel;   // shared; the parent destroys it
    StrideLength = base->StrideLength;
    RunSoundSpeed = base->RunSoundSpeed;
    for (int i = 0; i < 7; ++i) Sounds[i] = base->Sounds[i];
    BreathSound = base->BreathSound;
    LandSound = base->LandSound;
    FirstStepSound = base->FirstStepSound;
    LowHealthSound = base->LowHealthSound;
    ComboSound = base->ComboSound;
    ValueH = base->ValueH;
    ValueI = base->ValueI;
    ValueJ = base->ValueJ;
    LowHealthRatio = base->LowHealthRatio;
    DropCount = base->DropCount;
    std::copy(std::begin(base->DropClasses), std::end(base->DropClasses), DropClasses);
    std::copy(std::begin(base->DropChances), std::end(base->DropChances), DropChances);
    DrownDelay = base->DrownDelay;
    GibChance = base->GibChance;
    SkeletonScale = base->SkeletonScale;
    Scale = base->Scale;
    LowResSkeletonScale = base->LowResSkeletonScale;
    FootDownHeight = base->FootDownHeight;
    SkeletonBank = base->SkeletonBank;
    FirstPersonModel = base->FirstPersonModel;
    Explosion = base->Explosion;
    std::copy(std::begin(base->HeroSounds), std::end(base->HeroSounds), HeroSounds);
    LocalHeroMusic = base->LocalHeroMusic;
    OtherHeroMusic = base->OtherHeroMusic;
    HeroVoice = base->HeroVoice;
    std::copy(std::begin(base->PostureCentre), std::end(base->PostureCentre), PostureCentre);
    // The pointer can lead into the parent object's own aimer, so the parent has to live at least
    // as long as this class keeps sharing it.
    Aimer = base->Aimer;   // shared until this class sets an aimer property
}

// Used for a class without a parent. It owns its aimer from the start, so SetAimerProperty edits
// that aimer in place instead of copying it.
void EntitySoldierClass::SetRootDefaults() {
    Lod.InitCharacter(false);
    Aimer = &ownAimer_;
    ownsAimer_ = true;
    Energy.Set(100.0f, 20.0f);
    // Inherited defaults a soldier changes.
    GameObjectClass::flagA = true;
    damageCategory = 2;
    valueE = 15.0f;
    valueF = 500.0f;
    // An independent unit; the two flag bytes after the control kind: the rider's weapons, then CanUseVehicles.
    controlKind = 1;
    weaponFlag = true;
    flagD = true;
    // Posture aim entries: the eye position and angle of the defaults are kept.
    const float big = FLT_MAX;
    // Entries are stored as 2 * posture + zoom, with the postures in the order stand, crouch,
    // prone, sprint; sprint repeats the standing numbers.
    for (int zoom = 0; zoom < 2; ++zoom) {
        const float heights[4] = {1.8f, 1.2f, 0.3f, 1.8f};
        const float seconds[4] = {2.3f, 1.3f, 0.5f, 2.3f};
        const float back[4] = {4.5f, 3.5f, 2.5f, 4.5f};
        for (int posture = 0; posture < 4; ++posture) {
            CameraSettings& s = PostureAim[2 * posture + zoom];
            // Unzoomed entries sit back from the soldier with a stiffness of 15; zoomed ones use
            // the first height twice, no track offset and FLT_MAX stiffness. Crouch, for example,
            // fills entry 2 with heights 1.2 and 1.3 and 3.5 back, and entry 3 with 1.2, 1.2 and
            // no offset.
            if (zoom == 0)
                SetAim(s, Vector3(0, heights[posture], 0), Vector3(0, seconds[posture], 0), Vector3(0, 0, back[posture]),
                       15.0f, big);
            else
                SetAim(s, Vector3(0, heights[posture], 0), Vector3(0, heights[posture], 0), Vector3(), big, big);
        }
    }
}

EntitySoldierClass::~EntitySoldierClass() {
    // A derived class may still point at its parent's attached model, so only one created by this
    // class is deleted. The collision models are cleared without freeing their bodies, which
    // belong to the heap they were allocated from.
    if (ownsAttachedModel_) delete AttachedModel;
    for (CollisionModel& m : PostureCollision) m.Clear(false);
    LyingCollision.Clear(false);
}

EntityClass* EntitySoldierClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* EntitySoldierClass::CreateObject(const EntityDesc& desc) {
    EntitySoldier* soldier = EntitySoldier::Create(this, desc);
    // A failed creation is passed on as null before the two set-up calls use the soldier.
    if (soldier == nullptr) return nullptr;
    soldier->StartAnimation();
    soldier->CreateAttachedEffects();
    return soldier;
}

// Resolves the weapon name at once, so the class stored is whatever FindWeaponClass gives at the
// time the property is read.
bool EntitySoldierClass::SetWeapon(int32_t slot, const char* value) {
    if (slot < 0 || slot >= kMaxWeapons) return true;   // outside the class's slots: ignored
    uint32_t hash = 0;
    Name(value, &hash);
    WeaponClasses[slot] = FindWeaponClass(hash);
    // The count is the highest slot named plus one and never shrinks: naming only slot 2 on a
    // class with no weapons gives 3, with slots 0 and 1 as they were. Clearing a slot with an
    // empty name does not lower it either.
    if (WeaponCount < slot + 1) WeaponCount = static_cast<int8_t>(slot + 1);
    return true;
}

bool EntitySoldierClass::SetAimerProperty(uint32_t nameHash, const char* value, const RedModel* model) {
    if (Aimer == nullptr) return false;
    if (ownsAimer_) return Aimer->SetProperty(nameHash, value, model);
    // A shared description: this class works on its own copy of the chain from its first aimer property on.
    AimerDesc copy(*Aimer);
    // The property is tried on a temporary copy first. SetProperty offers names here that belong
    // to later parts too, and one the aimer refuses must not cut this class off from the shared
    // description.
    if (!copy.SetProperty(nameHash, value, model)) return false;
    // The copy becomes this class's own, and the flag sends later aimer properties straight to it.
    // Without the flag, the next property would be handled as if the description were still
    // shared.
    ownAimer_ = copy;
    Aimer = &ownAimer_;
    ownsAimer_ = true;
    return true;
}

bool EntitySoldierClass::SetProperty(uint32_t nameHash, const char* value) {
    // Null becomes empty text, so the code below can read value[0] and hash the value without
    // checking again.
    if (value == nullptr) value = "";
    bool handled = true;
    // The handled flag stays true for every name the table knows, even when its value is bad. A
    // known name with an unreadable value thus returns false here and is not offered to the other
    // parts; an unknown name clears the flag and goes down the chain, where the first part to
    // accept it wins.
    const bool taken = SetOwnProperty(nameHash, value, &handled);
    if (handled) return taken;
    if (Energy.SetProperty(nameHash, value)) return true;
    if (VehicleEngineClass::SetProperty(nameHash, value)) return true;
    if (PlayableEntitySoundsClass::SetProperty(nameHash, value)) return true;
    if (SetAimerProperty(nameHash, value, nullptr)) return true;   // no bone places: the soldier aims itself
    // Settings under a split-screen selector are kept out of the aim entry while there is just one
    // view. With more views they go to the same entry as the plain selector, so the later of the
    // two wins. A skipped name is still offered to the two parts below.
    if (!(splitScreen_ && GetCameraViewCount() == 1)) {
        if (PostureAim[2 * posture_ + zoomStep_].SetProperty(nameHash, value)) return true;
    }
    if (ControllableClass::SetProperty(nameHash, value, nullptr)) return true;
    return GameObjectClass::SetProperty(nameHash, value);
}

// Returns whether the value was accepted; handled tells whether the name belongs to this table at
// all. Several cases return true for a value they ignore, which keeps the name from being passed
// on.
bool EntitySoldierClass::SetOwnProperty(uint32_t h, const char* value, bool* handled) {
    float f = 0.0f;
    int32_t d = 0;
    switch (h) {
    case HashName("Acceleration"):
    case 0x9f8a0040u: return Float(value, &Acceleration);
    case HashName("MaxSpeed"): return Float(value, &MaxSpeed);
    case HashName("MaxStrafeSpeed"): return Float(value, &MaxStrafeSpeed);
    case 0x5433f589u: return Float(value, &MaxTurnRate);
    case 0xb5534be0u: return Float(value, &TurnRate);
    case 0x3403b139u: {
        float v[2];
        // Angles are given in degrees and stored in radians: "-45 60" gives about -0.785 and
        // 1.047. A single number changes only PitchMin and leaves PitchMax as inherited.
        const int n = ReadSoldierFloats(value, v, 2);
        if (n >= 1) PitchMin = v[0] * kDegreesToRadians;
        if (n >= 2) PitchMax = v[1] * kDegreesToRadians;
        return n >= 1;
    }
    case 0xc415d23au:
        // A height h gives sqrt(2 x 18 x h); a negative or non-finite height keeps the speed.
        if (!Float(value, &f) || !(f >= 0.0f) || !std::isfinite(f)) return false;
        // A height of 2, for example, gives the square root of 72, about 8.49.
        JumpSpeed = std::sqrt(36.0f * f);
        return true;
    case 0x8ef41ef6u: return Float(value, &JumpForwardBoost);
    case 0x32505412u: return Float(value, &JumpSideBoost);
    case HashName("rollSpeedFactor"): return Float(value, &RollSpeed);
    case 0x56389879u: return Float(value, &SprintRampTime);
    // Reads a state word followed by one to three scales for speed, strafe and turn. "crouch 0.5"
    // changes only StateSpeedScale[1]; scales left out keep their earlier values, and an unknown
    // word or a missing first number changes nothing.
    case 0x47bf39c1u: {
        char word[32];
        const char* rest = ReadSoldierWord(value, word, sizeof word);
        if (rest == nullptr) return false;
        const int mode = StateMode(HashName(word));
        float v[3] = {1.0f, 1.0f, 1.0f};
        const int n = ReadSoldierFloats(rest, v, 3);
        if (mode < 0 || n < 1) return false;
        StateSpeedScale[mode] = v[0];
        if (n >= 2) StateStrafeScale[mode] = v[1];
        if (n >= 3) StateTurnScale[mode] = v[2];
        return true;
    }
    case 0x2cdb588au: return Vector(value, &CollisionDamageThreshold);
    case 0x1a87bacfu: return Vector(value, &CollisionDamageScale);
    case 0x2ef03732u: return Float(value, &ValueC);
    case 0xdc697015u:
    case 0x2ce1a1d1u: return SetWeapon(0, value);
    case 0x4adc9acdu:
    case 0x29e19d18u: return SetWeapon(1, value);
    case 0x2ae19eabu: return SetWeapon(2, value);
    case 0x2fe1a68au: return SetWeapon(3, value);
    // Slots are counted from 1 in the text and from 0 here, so "2" selects slot 1. Later
    // current-slot properties (weapon, channel, ammo, sharing) use this value; "0" gives -1, which
    // they accept and ignore.
    case 0xd0329e80u: currentSlot_ = ReadLeadingDigits(value) - 1; return true;
    case HashName("Weapon"):
    case 0xfbf47dbau: return SetWeapon(currentSlot_, value);
    case 0x09db74acu: return Name(value, &SkinTextureA);
    case 0x227894bau: return Name(value, &SkinTextureB);
    case 0x942ed301u:
        if (!Float(value, &f)) return false;
        EnergyRechargeMoving = std::max(f, 0.0f);
        // Recharge at rest is never left below recharge while moving: with 10 at rest, setting 15
        // for moving raises both to 15. Lowering the moving rate later does not bring the other
        // one down again.
        EnergyRechargeStill = std::max(EnergyRechargeStill, EnergyRechargeMoving);
        return true;
    case 0x082eaf37u:
        if (!Float(value, &f)) return false;
        // The same rule from the other side: 5 at rest with 8 while moving is stored as 8.
        EnergyRechargeStill = std::max(f, EnergyRechargeMoving);
        return true;
    case 0x134361b9u:
    case 0x0b4a7fd4u:
    case 0xa44b8f28u:
    case 0xca24cd33u: {
        // The four costs share one rule: an unreadable value keeps the old cost, and a negative
        // one becomes 0 so that an action can't give energy back.
        if (!Float(value, &f)) return false;
        float* target = h == 0x134361b9u ? &SprintEnergyDrain
                        : h == 0x0b4a7fd4u ? &JumpEnergyCost
                        : h == 0xa44b8f28u ? &SprintJumpEnergyCost
                                           : &RollEnergyCost;
        *target = std::max(f, 0.0f);
        return true;
    }
    case HashName("JetJump"): return Float(value, &JetJumpSpeed);
    case 0xf0b75e90u: return Float(value, &JetThrust);
    case HashName("JetAcceleration"): return Float(value, &JetAcceleration);
    case 0x0825c1bfu: return Float(value, &JetFuelRecharge);
    case 0x36d9de4du: return Float(value, &JetFuelDrain);
    case 0x1ebb5841u: return Float(value, &JetJumpFuelCost);
    case 0xf8a37c8au: return Float(value, &JetMinFuel);
    case 0x0c2425eau: return Float(value, &JetJumpEnergyCost);
    case HashName("JetEffect"):
    case HashName("JetIdleEffect"): {
        // These two effects are looked up now and kept as pointers, unlike the foot, splash and
        // attached effects, which are kept as name hashes. An empty name clears the pointer.
        uint32_t name = 0;
        Name(value, &name);
        (h == HashName("JetEffect") ? JetEffect : JetIdleEffect) = name != 0 ? OvEffectClass::Find(name) : nullptr;
        return true;
    }
    case 0xb8f82137u: return Name(value, &FootWakeEffect);
    case 0xad9245d2u: return Name(value, &ComboTrailEffect);
    case HashName("BlurEffect"): return Float(value, &SprintBlur);
    case HashName("waterSplashEffect"): return Name(value, &SplashEffect);
    case 0x057266eeu: return Name(value, &FootEntrySplashEffect);
    case 0xf44fee52u: return Name(value, &FootSplashEffect);
    case 0x54a7aedfu: {
        char word[64];
        UnitRole = ReadSoldierWord(value, word, sizeof word) != nullptr ? RoleOf(HashName(word)) : 5;
        return true;
    }
    case 0x62a8f10fu: MineImmune = ReadLeadingDigits(value) != 0; return true;
    case 0xbaca6bf1u: {
        // Moves the aim cursor. It stays in force for the camera properties and the blend time
        // that follow, until the next selector.
        const Selector s = SelectorOf(HashName(value));
        posture_ = s.posture;
        zoomStep_ = s.zoom;
        splitScreen_ = s.split;
        return true;
    }
    case 0xc3e3dcfcu:
        // Standing has no blend time, so crouch, prone and sprint use indices 0, 1 and 2. Under a
        // zoomed selector, or a split-screen one with a single view, the value is accepted but not
        // stored.
        if (posture_ < 1 || zoomStep_ != 0) return true;
        if (splitScreen_ && !(GetCameraViewCount() > 1)) return true;
        return Float(value, &PostureBlendTime[posture_ - 1]);
    case 0xa490eba1u:
        // An unknown model name clears the inherited Model but leaves Lod alone; a known one sets
        // up Lod again from the model's far flag.
        Model = FindGameModel(HashName(value));
        if (Model != nullptr) Lod.InitCharacter((Model->lod.flags & LodInfo::kFarCapable) != 0);
        return true;
    case 0x47c86b4au:
        // This drops the skeletons and masks set so far, so the skeleton properties have to come
        // after this one to take effect.
        GameObjectClass::SetProperty(h, value);
        Lod.InitCharacter(false);
        // Back to the default soldier bank's skeletons and masks.
        Skeleton = nullptr;
        LowResSkeleton = nullptr;
        UpperBodyMask = 0;
        LowerBodyMask = 0;
        return true;
    case 0x7012f6cdu:
    case 0x98557a5eu: {
        char word[64], parent[64] = "";
        const char* rest = ReadSoldierWord(value, word, sizeof word);
        if (rest == nullptr) return true;
        ReadSoldierWord(rest, parent, sizeof parent);
        // The name is stored before the lookup. If no animation with a skeleton has that name, the
        // property is still accepted, and the skeleton, masks and bank stay as they were.
        SkeletonName = HashName(word);
        const RedAnimation* animation = FindRedAnimation(SkeletonName);
        if (animation == nullptr || animation->GetSkeleton() == nullptr) return true;
        Skeleton = animation->GetSkeleton();
        // The masks depend on the skeleton's joints, so they are computed again whenever this
        // property changes it.
        ComputeSoldierBodyMasks(Skeleton, &UpperBodyMask, &LowerBodyMask);
        // A refused bank (full table, unknown parent) keeps the one the class had.
        if (const int32_t bank = RegisterSkeletonBank(word, parent); bank >= 0) SkeletonBank = bank;
        return true;
    }
    case 0x1ecc7e0du:
    case 0x55f297d2u: {
        char word[64], parent[64] = "";
        const char* rest = ReadSoldierWord(value, word, sizeof word);
        if (rest == nullptr) return true;
        ReadSoldierWord(rest, parent, sizeof parent);
        LowResSkeletonName = HashName(word);
        const RedAnimation* animation = FindRedAnimation(LowResSkeletonName);
        if (animation != nullptr && animation->GetSkeleton() != nullptr) LowResSkeleton = animation->GetSkeleton();
        // The low-resolution skeleton is tied to the bank the class has at this moment, so the
        // full skeleton's property has to be read first. Unlike there, the two registrations run
        // even when no animation was found.
        SetLowResSkeletonBank(SkeletonBank, word, parent);
        RegisterLowResSkeleton(word, parent);
        return true;
    }
    case 0x4cacc3d0u:
        if (!Float(value, &SkeletonScale)) return false;
        // The scale is written into the skeleton itself, which may be shared with other classes,
        // and takes effect only if the skeleton is already set. Otherwise only the number is
        // stored.
        if (Skeleton != nullptr && SkeletonScale != 1.0f)
            Skeleton->SetJointScale(Skeleton->FindJoint(0x16e27226u), SkeletonScale);
        return true;
    case 0x26239cd4u:
        if (!Float(value, &LowResSkeletonScale)) return false;
        if (LowResSkeleton != nullptr && LowResSkeletonScale != 1.0f)
            LowResSkeleton->SetJointScale(LowResSkeleton->FindJoint(0xe6e47876u), LowResSkeletonScale);
        return true;
    case 0xc64a53abu: return Float(value, &Scale);
    case 0x4f90c3a1u: return Float(value, &HeadSize);
    case 0xb199e320u: return Float(value, &TorsoSize);
    case 0x33ab42bau: return Vector(value, &HeadOffset);
    case 0x463a5c7du: return Vector(value, &TorsoOffset);
    case 0x71735cf7u: return Vector(value, &PostureCentre[0]);
    case 0x0355b70fu: return Vector(value, &PostureCentre[1]);
    case 0xe8888b42u:
        // A second attached model frees this class's own first one, never the parent's.
        if (ownsAttachedModel_) delete AttachedModel;
        // The instance is built on the skeleton known at this point, so the skeleton property has
        // to come before it. If the allocation fails, the class has no attached model and owns
        // none.
        AttachedModel = new (std::nothrow) AnimatedModelInstance(Skeleton);
        ownsAttachedModel_ = AttachedModel != nullptr;
        return true;
    case AnimatedModelInstance::kModel:
    case AnimatedModelInstance::kAttachBone:
    case AnimatedModelInstance::kBank:
        if (AttachedModel != nullptr) AttachedModel->SetProperty(h, value);
        return true;
    case 0xd641f0d6u: return Float(value, &StrideLength);
    case 0x44c8744du: return Float(value, &RunSoundSpeed);
    case 0x20cd1d00u: return Float(value, &ValueH);
    case 0x716adaddu: return Float(value, &ValueI);
    case 0xecf4a152u: return Float(value, &ValueJ);
    case 0xc865523eu: return Float(value, &LowHealthRatio);
    case 0x65a920bau: return BreathSound.SetFromName(value);
    case 0xf66784c8u: return LandSound.SetFromName(value);
    case 0x5625fc0bu: return FirstStepSound.SetFromName(value);
    case HashName("LowHealthSound"): return LowHealthSound.SetFromName(value);
    case 0xdf0fb8aeu: return ComboSound.SetFromName(value);
    case 0x99257468u: return HeroVoice.SetFromName(value);
    case 0xf5b46be4u: return LocalHeroMusic.Open(value);
    case 0x3bec98dau: return OtherHeroMusic.Open(value);
    // Opens the next drop entry; the class and chance that follow go into it. Entries beyond
    // kMaxDrops are accepted without being stored.
    case 0x5ea04066u: ++dropIndex_; return true;
    case 0x406d2b75u:
        if (dropIndex_ < 0 || dropIndex_ >= kMaxDrops) return true;
        DropClasses[dropIndex_] = value[0] != 0 ? FindEntityClass(HashName(value)) : nullptr;
        // The count only grows, so a derived class that fills fewer entries than it inherited
        // keeps the rest of its parent's drops: an inherited count of 3 and an own entry at index
        // 0 give max(3, 1) = 3.
        DropCount = std::max(DropCount, dropIndex_ + 1);
        return true;
    case 0x26996daeu:
        if (dropIndex_ < 0 || dropIndex_ >= kMaxDrops) return true;
        if (!Float(value, &DropChances[dropIndex_])) return false;
        DropCount = std::max(DropCount, dropIndex_ + 1);
        return true;
    case 0x43b50014u: return Float(value, &GibChance);
    case 0x91415fa0u: return Float(value, &FootDownHeight);
    case 0x6363d774u: FirstPersonModel = RegisterFirstPersonModel(value); return true;
    case HashName("explosion"):
    case 0x9b30e763u: Explosion = value[0] != 0 ? FindExplosionClass(HashName(value)) : nullptr; return true;
    case 0x50208dc0u:
    case 0x3af4f6fdu:
    case 0xafc3abeeu:
    case 0xc372b928u:
    case 0x523e0533u: {
        const uint32_t bit = h == 0x50208dc0u   ? kFlagAirTumble
                             : h == 0x3af4f6fdu ? kFlagDirectionalJump
                             : h == 0xafc3abeeu ? kFlagStored2
                             : h == 0xc372b928u ? kFlagCreature
                                                : kFlagDirectionalDeath;
        SoldierFlags = ReadLeadingDigits(value) != 0 ? (SoldierFlags | bit) : (SoldierFlags & ~bit);
        return true;
    }
    case 0x91fabb5cu:
        // Only the word "hover" has an effect. Other words leave the flag alone, so they do not
        // remove one inherited from the parent.
        if (HashName(value) == HashName("hover")) SoldierFlags |= kFlagJetHover;
        return true;
    case 0x268dac2du:
        if (!ReadSoldierInt(value, &d)) return false;
        // Only the lowest bit of the number counts: 1 and 3 set the flag, 0 and 2 clear it.
        SoldierFlags = (d & 1) ? (SoldierFlags | kFlagAltDeath) : (SoldierFlags & ~kFlagAltDeath);
        return true;
    case 0xe0359276u:
    case 0x087a4dc9u:
    case 0xf7ab24f5u: {
        if (!ReadSoldierInt(value, &d)) return false;
        // Three small numbers are packed into SoldierFlags: 3 bits from bit 7, 4 bits from bit 10
        // and 2 bits from bit 14. The old field is cleared before the new one goes in, and higher
        // bits of the value are cut off. A 5 in the middle field clears 0x3C00 and sets 0x1400; a
        // 9 in the first field is stored as 1.
        const int shift = h == 0xe0359276u ? 7 : (h == 0x087a4dc9u ? 10 : 14);
        const uint32_t mask = h == 0xe0359276u ? 7u : (h == 0x087a4dc9u ? 15u : 3u);
        SoldierFlags = (SoldierFlags & ~(mask << shift)) | ((static_cast<uint32_t>(d) & mask) << shift);
        return true;
    }
    // The sense is reversed: a nonzero number clears the flag and zero sets it.
    case 0x28adda49u: ControllableClass::flagA = ReadLeadingDigits(value) == 0; return true;
    default: break;
    }
    // The per-slot tables.
    if (int slot = SlotOf(h, kChannelProps, currentSlot_); slot != -1 || h == kChannelProps[4]) {
        // A slot outside the class is accepted and ignored, while an unreadable number for a valid
        // slot is refused.
        if (slot < 0 || slot >= kMaxWeapons || !ReadSoldierInt(value, &d)) return slot >= 0 && slot < kMaxWeapons ? false : true;
        // Only channels 0 and 1 exist; other numbers fall back to 0.
        WeaponChannel[slot] = static_cast<int8_t>(d == 0 || d == 1 ? d : 0);
        return true;
    }
    if (int slot = SlotOf(h, kAmmoProps, currentSlot_); slot != -1 || h == kAmmoProps[4]) {
        if (slot < 0 || slot >= kMaxWeapons) return true;
        if (!ReadSoldierInt(value, &d)) return false;
        // The word holds the ammo count in its low 24 bits, with flags and the heat-sharing index
        // above them. Clearing the sharing flag as well lets a plain count replace an inherited
        // shared counter, while the heat bits are kept.
        uint32_t w = WeaponAmmo[slot] & ~(kAmmoShareCounter | kAmmoUnlimited | 0xFFFFFFu);
        // A positive count is stored as it is, up to 24 bits; zero or a negative number means
        // unlimited ammo.
        if (d > 0) w |= static_cast<uint32_t>(d) & 0xFFFFFFu;
        else w |= kAmmoUnlimited;
        WeaponAmmo[slot] = w;
        return true;
    }
    if (int slot = SlotOf(h, kShareAmmoProps, currentSlot_); slot != -1 || h == kShareAmmoProps[4]) {
        if (slot < 0 || slot >= kMaxWeapons) return true;
        if (!ReadSoldierInt(value, &d)) return false;
        uint32_t w = WeaponAmmo[slot] & ~(kAmmoShareCounter | kAmmoUnlimited | 0xFFFFFFu);
        // The source weapon is counted from 1 and must lie in an earlier slot, so sharing can't
        // form a loop. In slot 2, a value of 1 stores index 0, while 3 would name the slot itself
        // and gives unlimited ammo instead. Slot 0 can never share.
        if (d >= 1 && d <= slot) w |= kAmmoShareCounter | static_cast<uint32_t>(d - 1);
        else w |= kAmmoUnlimited;
        WeaponAmmo[slot] = w;
        return true;
    }
    if (int slot = SlotOf(h, kShareHeatProps, currentSlot_); slot != -1 || h == kShareHeatProps[4]) {
        if (slot < 0 || slot >= kMaxWeapons) return true;
        if (!ReadSoldierInt(value, &d)) return false;
        // Heat sharing uses bits 24 to 28 and its own flag, so the ammo count below stays
        // untouched. The same earlier-slot rule holds: slot 3 with a value of 2 stores index 1,
        // and an unsuitable number just turns sharing off.
        uint32_t w = WeaponAmmo[slot] & ~(kAmmoShareHeat | (31u << 24));
        if (d >= 1 && d <= slot) w |= kAmmoShareHeat | (static_cast<uint32_t>(d - 1) << 24);
        WeaponAmmo[slot] = w;
        return true;
    }
    for (int i = 0; i < 8; ++i)
        if (h == kEffectNameProps[i]) return Name(value, &AttachedEffectNames[i]);
    for (int i = 0; i < 7; ++i)
        if (h == kSoundProps[i]) return Sounds[i].SetFromName(value);
    for (int i = 0; i < 4; ++i)
        if (h == kHeroSoundProps[i]) return Name(value, &HeroSounds[i]);
    *handled = false;
    return false;
}

// Only the first posture model is filled for a creature, and the aim centres are left as they
// were, unlike in BuildPostureModels.
void EntitySoldierClass::BuildCreatureModel() {
    // The level's bodies "qir_inf_skarrow0", "...1", ... until a name is missing or the model is full.
    AddCollisionPrimitives(PostureCollision[0], "qir_inf_skarrow");
}

void EntitySoldierClass::BuildPostureModels() {
    const float K = Scale;
    // The head grows with a Scale above 1 but does not shrink below it: at HeadSize 1, a Scale of
    // 0.5 still gives a radius of 0.17. The torso radius follows Scale both ways.
    const float H = 0.17f * HeadSize * std::max(K, 1.0f);
    const float T = 0.4f * TorsoSize * K;
    // Keeps the upper sphere's centre above the lower one's, which is fixed at 0.57. At scale 1
    // the standing input is 1.33 and gives 1.48; at scale 0.25 it is -0.095 and gives the floor of
    // 0.627.
    auto upper = [](float u) { return u > 0.57f ? u + 0.15f : 0.627f; };
    CollisionModel& stand = PostureCollision[0];
    stand.AddBody(Body("coll_head", Sphere(H), Vector3(0, 1.65f * K, 0.16f)));
    stand.AddBody(Body("coll_torso", Sphere(T), Vector3(0, 1.15f * K, 0)));
    stand.AddBody(Body("coll_body", Cylinder(0.35f, 1.1f * K), Vector3(0, 0.55f * K, 0)));
    stand.AddBody(Body("main_body", Cylinder(0.57f, 1.65f * K), Vector3(0, 0.9f * K, 0)));
    // This sphere ignores Scale: its radius equals its height, so it rests on the model's origin
    // plane whatever the soldier's size.
    stand.AddBody(Body("coll_body_lower", Sphere(0.57f), Vector3(0, 0.57f, 0.15f)));
    stand.AddBody(Body("coll_body_upper", Sphere(0.57f), Vector3(0, upper(1.9f * K - 0.57f), 0.15f)));
    CollisionModel& crouch = PostureCollision[1];
    crouch.AddBody(Body("coll_head", Sphere(H), Vector3(0, 1.2f * K, 0.25f)));
    crouch.AddBody(Body("coll_torso", Sphere(T), Vector3(0, 0.7f * K, 0)));
    crouch.AddBody(Body("coll_body", Cylinder(0.35f, 0.7f * K), Vector3(0, 0.35f * K, 0)));
    crouch.AddBody(Body("main_body", Cylinder(0.45f, 1.45f * K), Vector3(0, 0.65f * K, 0)));
    crouch.AddBody(Body("coll_body_lower", Sphere(0.57f), Vector3(0, 0.57f, 0.15f)));
    crouch.AddBody(Body("coll_body_upper", Sphere(0.57f), Vector3(0, upper(1.6f * K - 0.57f), 0.15f)));
    // Half the distance between the outer spheres of the prone body. At scale 1 it is 0.6075,
    // which puts the row of four at about 0.61, 0.20, -0.20 and -0.61 along z.
    const float L = 0.8f * K - 0.1925f;
    CollisionModel& prone = PostureCollision[2];
    CollisionPrimitive box;
    box.SetBox(0.25f, 0.2f, 0.87f * K, -1.0f);
    prone.AddBody(Body("coll_head", Sphere(H), Vector3(-0.07f, 0.28f * K, 0.75f * K)));
    // A nearly empty torso keeps the name in the prone model, so the shot mask in Finish finds it,
    // while the box and the head take up the real volume.
    prone.AddBody(Body("coll_torso", Sphere(0.01f), Vector3(0, 0, 0)));
    prone.AddBody(Body("coll_body", box, Vector3(0, 0.2f, -0.25f * K)));
    prone.AddBody(Body("main_body", Cylinder(0.8f, 0.45f * K), Vector3(0, 0.25f * K, 0)));
    prone.AddBody(Body("coll_body_medium", Sphere(0.8f), Vector3(0, 0.72f, 0.333f * L)));
    prone.AddBody(Body("coll_body_upper", Sphere(0.385f), Vector3(0, 0.3465f, L)));
    prone.AddBody(Body("coll_body_lower", Sphere(0.385f), Vector3(0, 0.3465f, -L)));
    prone.AddBody(Body("coll_body_medium2", Sphere(0.385f), Vector3(0, 0.3465f, -0.333f * L)));
    // The upper body is the eye of its posture's two aim entries (stand also serves sprint).
    for (int p = 0; p < 3; ++p) {
        const int n = PostureCollision[p].FindBodyByName(HashName("coll_body_upper"));
        if (n < 0) continue;
        // Reads back the position given to Body above: at scale 1 the standing centre is (0, 1.48,
        // 0.15). A changed upper sphere therefore also moves the aim centre.
        const Vector3 eye = PostureCollision[p].GetBodyLocalMatrixRef(n).Row(3);
        PostureAim[2 * p].trackCentre = PostureAim[2 * p + 1].trackCentre = eye;
        if (p == 0) PostureAim[6].trackCentre = PostureAim[7].trackCentre = eye;
    }
}

void EntitySoldierClass::Finish() {
    GameObjectClass::Finish();
    // The weapons' animation banks join the soldier's skeleton bank.
    for (int i = 0; i < kMaxWeapons; ++i)
        if (const WeaponClass* w = WeaponClasses[i]; w != nullptr && !w->noSoldierAnimation)
            AddSoldierAnimationBank(SkeletonBank, w->animationBank < 0 ? 0 : w->animationBank);
    // The flag is read here and not when its property arrives, so its place among the properties
    // does not matter. Creatures skip the default head multiplier, the attached model's Finish and
    // the posture masks below.
    const bool creature = (SoldierFlags & kFlagCreature) != 0;
    if (creature) {
        BuildCreatureModel();
    } else {
        BuildPostureModels();
        // Applies only when the class has no part multipliers of its own. Index 0 means the head
        // because coll_head is the first body added to each posture model, so that order has to
        // stay.
        if (partCount == 0) {
            if (parts == nullptr) parts = new (std::nothrow) PartMultiplier[kMaxPartMultipliers];
            if (parts != nullptr) parts[partCount++] = PartMultiplier{0, 3.0f};   // the head takes three times
        }
        if (AttachedModel != nullptr) AttachedModel->Finish();
        for (int p = 0; p < 3; ++p) {
            CollisionModel& m = PostureCollision[p];
            // The indices are kept per posture because the lower and upper spheres sit at
            // different places in each model. They are valid only after the bodies have been
            // added.
            LowerBodyIndex[p] = m.FindBodyByName(HashName("coll_body_lower"));
            UpperBodyIndex[p] = m.FindBodyByName(HashName("coll_body_upper"));
            // The spheres meet the ground, static objects and vehicles, the wide main cylinder
            // meets other units, and the tighter head, torso and body shapes take shots. Stand and
            // crouch have just the lower and upper spheres; prone adds the two medium ones.
            const CollisionMask bodies =
                MaskOfNames(m, {"coll_body_lower", "coll_body_upper", "coll_body_medium", "coll_body_medium2"});
            for (uint32_t kind : {COLLISION_CLASS_TERRAIN, COLLISION_CLASS_STATIC, COLLISION_CLASS_VEHICLE})
                m.SetKindMask(kind, bodies);
            m.SetKindMask(COLLISION_CLASS_UNIT, MaskOfNames(m, {"main_body"}));
            m.SetKindMask(COLLISION_KIND_SHOT, MaskOfNames(m, {"coll_torso", "coll_head", "coll_body"}));
        }
    }
    // The lying model repeats the four prone spheres with the same half length, without head,
    // torso or cylinder. It is built for creatures too.
    const float L = 0.8f * Scale - 0.1925f;
    LyingCollision.AddBody(Body("coll_body_medium", Sphere(0.8f), Vector3(0, 0.72f, 0.333f * L)));
    LyingCollision.AddBody(Body("coll_body_upper", Sphere(0.385f), Vector3(0, 0.3465f, L)));
    LyingCollision.AddBody(Body("coll_body_lower", Sphere(0.385f), Vector3(0, 0.3465f, -L)));
    LyingCollision.AddBody(Body("coll_body_medium2", Sphere(0.385f), Vector3(0, 0.3465f, -0.333f * L)));
    // Bits 0 to 3 stand for the four bodies just added; a fifth body would need a wider mask.
    const CollisionMask lying = CollisionMask().Set(0xF);
    LyingCollision.SetKindMask(COLLISION_CLASS_TERRAIN, lying);
    LyingCollision.SetKindMask(COLLISION_CLASS_STATIC, lying);
    // Empty masks leave no body to meet these kinds, so the lying model takes part only in
    // collisions with terrain and static objects.
    for (uint32_t kind : {COLLISION_CLASS_VEHICLE, COLLISION_CLASS_UNIT, COLLISION_KIND_SHOT})
        LyingCollision.SetKindMask(kind, CollisionMask());
    // Done last because a cost may be changed by a property at any time before Finish; the energy
    // range then takes in the final costs, including inherited ones.
    for (float cost : {JumpEnergyCost, SprintJumpEnergyCost, RollEnergyCost, JetJumpEnergyCost})
        Energy.ExtendMinimum(cost);
}
