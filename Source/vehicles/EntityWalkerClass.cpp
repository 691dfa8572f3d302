/*
 * Turns the name-and-value lines of a walker's class description into the settings, turret
 * classes, leg pairs and animations that its walkers use. SetProperty takes one line at a time and
 * offers it to its own key groups, then to the parts and base classes, until one claims it. Lines
 * depend on order: a weapon index, turret slot, leg pair or special line selects the record that
 * later lines fill, and bones and bodies are looked up in the skeleton and collision model present
 * at that moment. Finish then applies the model scale and builds the animation table from the
 * loaded banks. A derived class starts from its parent's values with that scaling undone.
 */
#include "Source/vehicles/EntityWalkerClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/collision/CollisionMask.h"
#include "Source/collision/CollisionModel.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "Source/vehicles/WalkerAnimation.h"
#include "Source/vehicles/WalkerAnimationIdle.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/SinCosTable.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Works out at 89.1 degrees. The tangent grows without bound towards 90 degrees and turns negative
// just past it, so the cap keeps a large angle from giving a useless or reversed limit.
constexpr float kMaxStickAngle = 0.99f * 90.0f;
constexpr uint32_t kWrapKind = 2048;

// The switches below mix HashName calls with keys written as plain hex numbers. These checks stop
// the build if the hash function changes, since the plain numbers would then no longer match the
// names in the data.
static_assert(HashName("explosion") == 0x02BB1FE0u);
static_assert(HashName("Acceleration") == 0x2FA0BA9Du);
static_assert(HashName("Weapon") == 0x6F332041u);

// The walk-cycle states: three-name lists (base, "_leftup", "_rightup") and whether they loop.
struct StateNames {
    // Null marks a state with no animation; Finish leaves its slot in the table empty.
    const char* names;
    bool looping;
};
// The position in this list is the state number and also the index into the animation table, so
// reordering entries would break kWalkState, kDeathState and the special animations that follow
// the states.
constexpr StateNames kStates[EntityWalkerClass::kAnimationStates] = {
    {"idle idle_leftup idle_rightup", false},
    {"turnl turnl_leftup turnl_rightup", false},
    {"turnr turnr_leftup turnr_rightup", false},
    {"death01", false},
    {nullptr, false},
    {"idle_to_leftfoot idle_to_leftfoot_leftup idle_to_leftfoot_rightup", false},
    {"idle_to_rightfoot idle_to_rightfoot_leftup idle_to_rightfoot_rightup", false},
    {"walk_leftfoot_rightfoot walk_leftfoot_rightfoot_leftup walk_leftfoot_rightfoot_rightup", true},
    {"walk_rightfoot_leftfoot walk_rightfoot_leftfoot_leftup walk_rightfoot_leftfoot_rightup", true},
    {"leftfoot_to_idle leftfoot_to_idle_leftup leftfoot_to_idle_rightup", false},
    {"rightfoot_to_idle rightfoot_to_idle_leftup rightfoot_to_idle_rightup", false},
};
constexpr int kWalkState = 7;
constexpr int kDeathState = 3;

// Tangent of an angle in degrees, the angle held below 0.99 x 90 degrees.
float StickTangent(const char* value, float* out) {
    float degrees = 0.0f;
    // An unreadable value leaves the previous tangent in place. 45 gives 1.0, while 120 is first
    // cut to 89.1 and gives about 63.7. Only the upper side is limited; a negative angle passes
    // through.
    if (!ReadClassFloats(value, &degrees, 1)) return *out;
    *out = std::tan(std::min(degrees, kMaxStickAngle) * kDegreesToRadians);
    return *out;
}

void ReadVector(const char* value, Vector3* out) {
    float v[3];
    // The vector is replaced as a whole or not at all, so a failed read keeps the inherited or
    // default value.
    if (ReadClassFloats(value, v, 3)) *out = Vector3(v[0], v[1], v[2]);
}

}  // namespace

EntityWalkerClass::EntityWalkerClass(uint32_t labelHash) : GameObjectClass(labelHash) {
    energyLimits.Set(100.0f, 20.0f);
    for (float& s : aimSettings.stiffness) s = 12.0f;
}

// Builds a class that inherits from another. With a base, the walker values and music settings are
// copied over in bulk; without one, the same defaults are set as in the plain constructor, so the
// two must be kept in step.
EntityWalkerClass::EntityWalkerClass(EntityWalkerClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash), ControllableClass(base), VehicleEngineClass(base), WalkerClassValues() {
    if (base != nullptr) {
        static_cast<WalkerClassValues&>(*this) = static_cast<const WalkerClassValues&>(*base);
        static_cast<VehicleMusicClass&>(*this) = static_cast<const VehicleMusicClass&>(*base);
        // The parent's Finish scaled its distances: this class starts from the unscaled ones.
        if (appliedScale != 1.0f && appliedScale != 0.0f) ScaleDistances(1.0f / appliedScale);
        // The distances are now unscaled, and Finish multiplies by modelScale / appliedScale. With
        // a parent scaled by 2, the constructor halves the distances and resets this to 1, and
        // Finish then doubles them once; leaving 2 here would make Finish skip the scaling.
        appliedScale = 1.0f;
    } else {
        energyLimits.Set(100.0f, 20.0f);
        for (float& s : aimSettings.stiffness) s = 12.0f;
    }
}

EntityWalkerClass::~EntityWalkerClass() {
    ReleaseAnimationTable();
    parts_.Release(aimerDescs, passengerClass, turretClasses);
}

EntityClass* EntityWalkerClass::CreateDerivedClass(uint32_t typeNameHash) { return DeriveClass(this, typeNameHash); }

Entity* EntityWalkerClass::CreateObject(const EntityDesc& desc) { return EntityWalker::Create(this, desc); }

// ---- The reader ----

bool EntityWalkerClass::SetProperty(uint32_t nameHash, const char* value) {
    // The readers below work on the text directly, for example with strcspn, so a null value is
    // turned into an empty string once, here.
    if (value == nullptr) value = "";
    // Tested before the open turret section gets the line, so that a new slot line can close or
    // change that section.
    if (nameHash == kPropTurretSlot) {
        ChooseTurretSlot(value);
        return true;
    }
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (currentTurret_ != kNoSection) {
        // The turret section's lines go to its turret class first.
        MountedTurretClass* turret = parts_.OwnTurret(turretClasses, currentTurret_, GetTypeNameHash());
        // A line the turret class refuses is not lost: it falls through and is tried as a walker
        // property.
        if (turret != nullptr && turret->SetProperty(nameHash, value, model)) return true;
    }
    // Each group clears handled only when it does not know the key. A known key with a bad value
    // comes back as handled but not taken, and the search stops there, so that no later class can
    // misread the line.
    bool handled = true;
    bool taken = SetOwnProperty(nameHash, value, &handled);
    if (!handled) {
        handled = true;
        taken = SetLegPairProperty(nameHash, value, &handled);
    }
    if (!handled) {
        handled = true;
        taken = SetSpecialProperty(nameHash, value, &handled);
    }
    if (!handled) {
        handled = true;
        taken = SetDeathProperty(nameHash, value, &handled);
    }
    if (handled) return taken;
    // From here on, the order decides who wins when two parts know the same key. The walker's own
    // groups have already had their turn, so a passenger section receives only keys that they do
    // not know.
    if (energyLimits.SetProperty(nameHash, value)) return true;
    if (passengers_ && passengerClass != nullptr && passengerClass->SetProperty(nameHash, value, nullptr)) return true;
    if (VehicleEngineClass::SetProperty(nameHash, value)) return true;
    if (VehicleMusicClass::SetProperty(nameHash, value)) return true;
    if (parts_.SetAimerProperty(aimerDescs, currentWeapon_, nameHash, value, model)) return true;
    if (aimSettings.SetProperty(nameHash, value)) return true;
    if (ControllableClass::SetProperty(nameHash, value, model)) return true;
    if (nameHash == kPropModel) {
        SetModel(value);
        return true;
    }
    return GameObjectClass::SetProperty(nameHash, value);
}

// Handles the walker's own keys. Most of them return true even when the number cannot be read, in
// which case the old value stays; false with handled still set marks a line that was recognised
// but refused.
bool EntityWalkerClass::SetOwnProperty(uint32_t h, const char* value, bool* handled) {
    int32_t n = 0;
    float v[3] = {};
    const int w = currentWeapon_;
    switch (h) {
    case HashName("Weapon"):
    case 0xFBF47DBAu:
        weaponClasses[w] = FindWeaponClass(ClassNameOf(value));
        // The count covers the highest slot named, not the number of weapon lines: with weapon
        // index 3 selected, w is 2 and the count becomes at least 3, even if the slots before it
        // are empty.
        weaponCount = std::max(weaponCount, w + 1);
        return true;
    case kPropWeaponIndex:
        // The weapon lines that follow are weapon value - 1 (0..3); any other index leaves the line unread.
        if (!ReadClassInt(value, &n) || n < 1 || n > kMaxWeapons) return false;
        currentWeapon_ = n - 1;
        return true;
    case 0xDC19BD13u:
        // The ammo count, ammo source and heat source keys all write into the same weaponWords
        // entry of the selected weapon, through helpers that each set their own share.
        if (ReadClassInt(value, &n)) SetWeaponAmmoCount(&weaponWords[w], n);
        return true;
    case 0x8585BB8Au:
        if (ReadClassInt(value, &n)) SetWeaponAmmoSource(&weaponWords[w], n, w);
        return true;
    case 0x9455A446u:
        if (ReadClassInt(value, &n)) SetWeaponHeatSource(&weaponWords[w], n, w);
        return true;
    case 0x16472328u:
        if (ReadClassInt(value, &n)) fireGroup[w] = n;
        return true;
    case kPropPassengers:
        parts_.SetPassengers(&passengerClass, &passengerCount, value, kMaxPassengers);
        // Opens the passenger section: unclaimed lines now go to passengerClass, until a valid
        // turret slot line closes it.
        passengers_ = true;
        return true;
    case kPropAnimationBank: return LoadAnimationBanks(value);
    case kPropSkeleton: {
        const RedAnimation* bank = FindRedAnimation(ClassNameOf(value));
        skeleton = bank != nullptr ? bank->GetSkeleton() : nullptr;
        // Recorded even when the skeleton is not found, so a later animation bank line will not
        // put its own skeleton in place of the one asked for here.
        skeletonSet = true;
        return skeleton != nullptr;
    }
    case 0x4CACC3D0u:
        // A scale of 0 or less would lose the distances for good; it is not taken.
        if (!ReadClassFloats(value, v, 1) || !(v[0] > 0.0f)) return false;
        modelScale = v[0];
        return true;
    case 0x7F5A5828u:
        if (ReadClassInt(value, &n)) blendFlag = n != 0;
        return true;
    case 0x5233B817u: vehicleType = ParseVehicleType(value); return true;
    case 0x86DF0364u: ReadClassFloat(value, &maxSpeed); return true;
    case 0xA5900707u: ReadClassFloat(value, &boostSpeed); return true;
    case 0x645F56F6u: ReadClassFloat(value, &boostEnergyUse); return true;
    case 0x4F9D8BB4u: ReadClassFloat(value, &energyRecharge); return true;
    case 0xC415D23Au:
        // The value is a jump height, turned into the take-off speed sqrt(2 * g * h) with g = 9.8.
        // A height of 2.5 gives sqrt(49) = 7. Zero or less gives no jump speed and keeps the
        // square root away from negative input.
        if (ReadClassFloats(value, v, 1)) jumpSpeed = v[0] > 0.0f ? std::sqrt(19.6f * v[0]) : 0.0f;
        return true;
    case 0x0761451Cu: ReadClassFloat(value, &jumpCarryOver); return true;
    case 0xF0F20ABAu: ReadClassFloat(value, &jumpMinSpeed); return true;
    case 0x0B4A7FD4u:
        if (ReadClassFloats(value, v, 1)) {
            jumpEnergyCost = v[0];
            energyLimits.ExtendMinimum(v[0]);
        }
        return true;
    case 0x5433F589u:
        ReadClassFloat(value, &aiTurnRate);
        // Both this case and the next one raise aimYawRate to at least aiTurnRate, so the rule
        // holds whichever line comes first. With aiTurnRate 2, an aim rate of 1 ends up as 2.
        aimYawRate = std::max(aimYawRate, aiTurnRate);
        return true;
    case 0x7335AA87u:
        ReadClassFloat(value, &aimYawRate);
        aimYawRate = std::max(aimYawRate, aiTurnRate);
        return true;
    case 0xB5534BE0u: ReadClassFloat(value, &aimPitchRate); return true;
    case 0x2C3E8078u:
        if (ReadClassFloats(value, v, 2)) {
            // The aim limits are given in degrees and kept in radians, so -90 becomes about -1.57.
            // The yaw and pitch rates above are stored as read.
            aimYawMin = v[0] * kDegreesToRadians;
            aimYawMax = v[1] * kDegreesToRadians;
        }
        return true;
    case 0x3403B139u:
        if (ReadClassFloats(value, v, 2)) {
            aimPitchMin = v[0] * kDegreesToRadians;
            aimPitchMax = v[1] * kDegreesToRadians;
        }
        return true;
    case 0x7C8F02C0u: ReadClassFloat(value, &standingTurnRate); return true;
    case 0x7EAB3C84u: ReadClassFloat(value, &walkingTurnRate); return true;
    case 0x8F5ADACEu: ReadClassFloat(value, &boostTurnRate); return true;
    case 0x46BBA6D5u:
        if (ReadClassFloats(value, v, 1)) turnStartThreshold = FastSin(0.5f * v[0]);
        return true;
    case 0x47A95951u:
        if (ReadClassFloats(value, v, 1)) unusedCosine = FastCos(v[0] * kDegreesToRadians);
        return true;
    case 0xEA47DD5Cu: StickTangent(value, &stickTangentA); return true;
    case 0xAFB0CAF4u: StickTangent(value, &stickTangentB); return true;
    case 0xBED8917Fu: StickTangent(value, &walkOrTurnTangent); return true;
    case 0xD128C668u: ReadClassFloat(value, &turnDrift); return true;
    case 0x55BC9AF9u:
    case 0xE57FBB1Du:
    case 0xBA804DF3u:
    case 0x8EBD30BEu:
    case 0x3F164E6Bu:
    case 0x7FDEEDF1u: {
        // Six on/off keys share one flags byte. The key selects the bit, then a non-zero value
        // sets it and zero clears it, leaving the other five alone.
        const uint8_t bit = h == 0x55BC9AF9u   ? kFlagAimLedSteering
                            : h == 0xE57FBB1Du ? kFlagFollowAimAtLimits
                            : h == 0xBA804DF3u ? kFlagPlainTurning
                            : h == 0x8EBD30BEu ? kFlagStickSteering
                            : h == 0x3F164E6Bu ? kFlagMirrorBackward
                                               : kFlagKillFlyers;
        if (ReadClassInt(value, &n)) flags = n != 0 ? (flags | bit) : (flags & ~bit);
        return true;
    }
    case 0x2CDB588Au:
        if (ReadClassFloats(value, v, 3)) std::copy(v, v + 3, impactThreshold);
        return true;
    case 0x1A87BACFu:
        if (ReadClassFloats(value, v, 3)) std::copy(v, v + 3, impactDamage);
        return true;
    case 0x4AEE3E6Bu:
    case 0xC33A9F04u: AddIgnoredBody(value); return true;
    case 0xB32208EDu:
        if (ReadClassInt(value, &n)) hysteresisFeet = n != 0;
        return true;
    case 0x4F08E1F5u: ReadClassFloat(value, &footStepMargin); return true;
    case 0x391BBCDAu: ReadClassFloat(value, &footProbeHeight); return true;
    case 0x0B9BB9C9u: ReadClassFloat(value, &legPairSpacing); return true;
    case 0x65587105u:
        if (ReadClassInt(value, &n)) followGround = n != 0;
        return true;
    case 0x069134E5u: liftOffSound.SetFromName(value); return true;
    case 0x8AE91462u: ReadClassFloat(value, &liftOffHeight); return true;
    case 0x0379FD4Au: WalkerClassValues::landingSound.SetFromName(value); return true;
    case 0x08080FD4u: ReadClassFloat(value, &landingHeight); return true;
    case 0x97157AF6u: footSounds[0].SetFromName(value); return true;
    case 0x98157C89u: footSounds[1].SetFromName(value); return true;
    case 0x951577D0u: footSounds[2].SetFromName(value); return true;
    case 0x96157963u: footSounds[3].SetFromName(value); return true;
    case 0x9B158142u: footSounds[4].SetFromName(value); return true;
    case 0x9C1582D5u: footSounds[5].SetFromName(value); return true;
    case 0x07FF5A07u: footstepEffect = ClassNameOf(value); return true;
    case 0x057266EEu: splashKind = ClassNameOf(value); return true;
    case 0x9B650367u: storedName = ClassNameOf(value); return true;
    case 0x82AF5399u: ReadClassFloat(value, &dropShadowSize); return true;
    case 0x5B491ACCu: ReadClassFloat(value, &waterDamageDelay); return true;
    case 0x829299ADu: ReadClassFloat(value, &waterDamage); return true;
    case 0x46C8D867u: eyeBone = HashNameCrc(value); return true;
    case 0x05B435B4u: ReadClassFloat(value, &eyeBob); return true;
    case 0x18BE5123u: {
        headBone = HashNameCrc(value);
        const RedModel* m = geometry != nullptr ? geometry->firstModel : nullptr;
        Matrix4 bone;
        // Row 3 of the bone matrix is its position. SetModel resets headPoint to the top of the
        // model, so this line has to come after the model line to have a lasting effect; without a
        // model or a matching bone, the old point stays.
        if (m != nullptr && m->GetBoneMatrix(headBone, &bone)) headPoint = bone.Row(3);
        return true;
    }
    case 0x6363D774u: firstPersonModel = RegisterFirstPersonModel(value); return true;
    case kPropWrapPoint: AddWrapPoint(value); return true;
    case 0xA6AA3D07u: ReadClassFloat(value, &throttleConstant); return true;
    case 0x28ADDA49u:
        // Stored inverted: a value of 0 sets flagA and any other number clears it.
        if (ReadClassInt(value, &n)) ControllableClass::flagA = n == 0;
        return true;
    case HashName("Acceleration"):
    case 0x9F8A0040u: ReadClassFloat(value, &acceleration); return true;
    case 0x2EF03732u: ReadClassFloat(value, &slot14Value); return true;
    case 0xBB9297D5u: ReadClassFloat(value, &seizeThreshold); return true;
    case 0x165E67E0u: ReadClassFloat(value, &slot17Value); return true;
    case 0xBA714B21u: ReadClassFloat(value, &storedValues[0]); return true;
    case 0x8AEB89DAu: ReadClassFloat(value, &storedValues[1]); return true;
    case 0x3799C3F1u: ReadClassFloat(value, &storedValues[2]); return true;
    case 0x4E7DC4E6u: ReadClassFloat(value, &storedValues[3]); return true;
    case 0xE611ED7Eu: ReadClassFloat(value, &storedValueE); return true;
    default: *handled = false; return false;
    }
}

// Fills the leg pair records. The count line must come first, then each pair line moves on to the
// next record, and the keys after it fill that record. Bones are checked against the current
// skeleton and feet against the current collision model, so both must be loaded before.
bool EntityWalkerClass::SetLegPairProperty(uint32_t h, const char* value, bool* handled) {
    switch (h) {
    case kPropLegPairCount: {
        int32_t n = 0;
        if (!ReadClassInt(value, &n)) return false;
        legPairCount = std::clamp(n, 0, kMaxLegPairs);
        // A new count discards every pair read so far, including inherited ones, and the -1 makes
        // the next pair line select record 0.
        for (WalkerLegPairRecord& r : legPairs) r = WalkerLegPairRecord();
        currentLegPair_ = -1;
        return true;
    }
    case kPropLegPair:
        // With a count of 2, the first two pair lines select records 0 and 1 and a third is
        // refused.
        if (currentLegPair_ + 1 >= legPairCount) return false;
        ++currentLegPair_;
        return true;
    case 0xD382EDB2u:
    case 0xA2F4825Fu:
    case 0x21322ADBu:
    case 0xB62DEB24u:
    case 0x03FD0638u:
    case 0xC42BE48Du:
    case 0x580F4D75u:
    case 0x9EB9FC8Eu: break;
    default: *handled = false; return false;
    }
    // A pair's key before any "WalkerLegPair" line, or past the declared count, is ignored.
    if (currentLegPair_ < 0 || currentLegPair_ >= legPairCount) return false;
    // Layout of the record: words 0 and 1 hold bone name hashes, 2 and 3 foot body indices, 4 and
    // 5 the hashes of two subtree roots with their masks in 6-7 and 8-9, and 10-11 and 12-13 two
    // further masks. Each mask takes two words for 64 bones.
    int32_t* words = legPairs[currentLegPair_].words;
    const uint32_t crc = HashNameCrc(value);
    switch (h) {
    // The hash is stored only if the skeleton has such a bone; otherwise -1 marks the bone as
    // absent and the line is reported as not taken.
    case 0xD382EDB2u: words[0] = FindBone(crc) >= 0 ? static_cast<int32_t>(crc) : -1; return words[0] != -1;
    case 0xA2F4825Fu: words[1] = FindBone(crc) >= 0 ? static_cast<int32_t>(crc) : -1; return words[1] != -1;
    case 0x21322ADBu: words[2] = AddFoot(value); return words[2] >= 0;
    case 0xB62DEB24u: words[3] = AddFoot(value); return words[3] >= 0;
    case 0x03FD0638u:
        // The mask comes first because SubtreeMask fails on an unknown bone without writing
        // anything; the root's hash and its mask therefore change together.
        if (!SubtreeMask(crc, &words[6])) return false;
        words[4] = static_cast<int32_t>(crc);
        return true;
    case 0xC42BE48Du:
        if (!SubtreeMask(crc, &words[8])) return false;
        words[5] = static_cast<int32_t>(crc);
        return true;
    case 0x580F4D75u: return SubtreeMask(crc, &words[10]);
    default: return SubtreeMask(crc, &words[12]);
    }
}

// A special line opens a new record, and the keys after it fill the record opened last. Before the
// first one there is nothing to fill, so those keys are refused.
bool EntityWalkerClass::SetSpecialProperty(uint32_t h, const char* value, bool* handled) {
    if (h == kPropSpecial) {
        if (specialCount >= kMaxSpecials) return false;
        // The name goes into a bounded buffer; a name that does not fit is skipped.
        const size_t length = std::strcspn(value, " \t");
        if (length == 0 || length >= WalkerSpecialAnimation::kNameLength) return false;
        specials[specialCount] = WalkerSpecialAnimation();
        // Only the characters are copied, without a terminator, so this relies on the reset above
        // having zeroed the name buffer. The length test leaves room for at least one zero after
        // the name, which the hash on the next line needs.
        std::memcpy(specials[specialCount].name, value, length);
        specials[specialCount].animation = HashNameCrc(specials[specialCount].name);
        ++specialCount;
        return true;
    }
    switch (h) {
    case 0x389C392Fu:
    case 0x02171472u:
    case 0x05BF62DCu:
    case 0xCC4110DBu:
    case 0xF34ADD68u:
    case 0x529C3D65u: break;
    default: *handled = false; return false;
    }
    if (specialCount == 0) return false;
    WalkerSpecialAnimation& s = specials[specialCount - 1];
    switch (h) {
    case 0x389C392Fu: return ReadClassInt(value, &s.inputMask);
    case 0x02171472u: ReadVector(value, &s.point); return true;
    case 0x05BF62DCu: ReadClassFloat(value, &s.triggerTime); return true;
    case 0xCC4110DBu: ReadClassFloat(value, &s.radius); return true;
    case 0xF34ADD68u: ReadClassFloat(value, &s.damage); return true;
    default: ReadClassFloat(value, &s.push); return true;
    }
}

// Collects what happens when the walker is destroyed. Death effects add up, one per line, until
// the list is full; the other keys overwrite a single value.
bool EntityWalkerClass::SetDeathProperty(uint32_t h, const char* value, bool* handled) {
    switch (h) {
    case HashName("explosion"):
    case 0x9B30E763u: explosion = FindExplosionClass(ClassNameOf(value)); return true;
    case 0xC5637083u: ReadVector(value, &explosionOffset); return true;
    case 0x58E1BA4Eu:
    case 0xE1B7B2ADu: finalExplosion = FindExplosionClass(ClassNameOf(value)); return true;
    case 0xA47728F9u: ReadVector(value, &finalExplosionOffset); return true;
    case 0x07FE74D0u:
        if (deathEffectCount >= kMaxDeathEffects) return false;
        deathEffects[deathEffectCount++] = ClassNameOf(value);
        return true;
    case 0x871EB169u: ReadClassFloat(value, &deathEffectInterval); return true;
    case 0x7C8816FCu: finalEffect = ClassNameOf(value); return true;
    case 0xAE640110u: ReadClassFloat(value, &finalEffectDelay); return true;
    case 0x060C07E2u: ReadVector(value, &finalEffectOffset); return true;
    case 0x0C13FC70u: ReadClassFloat(value, &shakeTime); return true;
    case 0x94B9538Cu: ReadClassFloat(value, &shakeStrength); return true;
    case 0xBB80D985u: ReadClassFloat(value, &shakeDuration); return true;
    case 0xB3AF758Bu: ReadClassFloat(value, &shakeRadius); return true;
    case 0x5A2D2BCAu: ReadClassFloat(value, &fadeStart); return true;
    case 0x954A0A1Fu: ReadClassFloat(value, &fadeEnd); return true;
    default: *handled = false; return false;
    }
}

void EntityWalkerClass::SetModel(const char* value) {
    // The base class has to load the geometry first, because the bounds read below belong to the
    // new model.
    GameObjectClass::SetProperty(kPropModel, value);
    // Wrap points refer to bodies by index, and an index taken from the previous model's collision
    // could mean a different body in this one.
    wrapPointCount = 0;
    const float height = GetGeometryBounds(geometry).maximum.y;
    // Defaults taken from the model's height: for a model reaching up to 10, the head point is at
    // 10 and the eye at 8. Later lines may replace them.
    headPoint = Vector3(0.0f, height, 0.0f);
    aimSettings.eyeOffset = Vector3(0.0f, 0.8f * height, 0.0f);
}

void EntityWalkerClass::ChooseTurretSlot(const char* value) {
    // A name that is no turret slot gives kNoSection, which closes the open turret section and
    // sends the following lines back to the walker.
    currentTurret_ = TurretSlotOfName(ClassNameOf(value));
    if (currentTurret_ == kNoSection) return;
    passengers_ = false;
    // An empty slot gets its turret class here. If none can be provided the section is closed
    // again, so that SetProperty does not go on addressing a slot without a class.
    if (turretClasses[currentTurret_] == nullptr && parts_.OwnTurret(turretClasses, currentTurret_, GetTypeNameHash()) == nullptr) currentTurret_ = kNoSection;
}

int32_t EntityWalkerClass::FindBone(uint32_t crcName) const {
    return skeleton != nullptr ? skeleton->FindJoint(crcName) : -1;
}

// Builds a 64-bit mask, low word first, of the given bone and all bones below it. It returns false
// and leaves words alone if the bone is unknown.
bool EntityWalkerClass::SubtreeMask(uint32_t crcName, int32_t* words) const {
    const int32_t bone = FindBone(crcName);
    if (bone < 0) return false;
    uint32_t mask[2] = {};
    bool leftOut = false;
    const int n = skeleton->GetJointCount();
    for (int j = 0; j < n; ++j) {
        // j is in the subtree when the bone is among its ancestors (or is j).
        int k = j;
        // Climbs from j towards the root until it meets the bone or runs out of parents. The depth
        // limit ends the climb even if damaged data makes the parent links circle.
        for (int depth = 0; k >= 0 && k != bone && depth < AnimSkeleton::kMaxJoints; ++depth) k = skeleton->GetJoint(k).parent;
        if (k != bone) continue;
        if (j >= 64) {
            leftOut = true;
            continue;
        }
        // Joint 37, for example, sets bit 5 of the second word.
        mask[j / 32] |= 1u << (j % 32);
    }
    if (leftOut) SK_LOG(LOG_VERBOSE, "walker class %s: bones past 63 are left out of a leg mask", GetNameText());
    words[0] = static_cast<int32_t>(mask[0]);
    words[1] = static_cast<int32_t>(mask[1]);
    return true;
}

// Looks up a body of the collision model and adds it to the list of feet. When the list is full
// the body index is still returned, so the leg pair gets its foot although the list does not grow.
int32_t EntityWalkerClass::AddFoot(const char* bodyName) {
    const int32_t body = collisionModel.FindBodyByName(ClassNameOf(bodyName));
    if (body < 0) return -1;
    if (footCount < kMaxFeet) feet[footCount++] = body;
    return body;
}

void EntityWalkerClass::AddIgnoredBody(const char* value) {
    const int32_t body = collisionModel.FindBodyByName(ClassNameOf(value));
    // An unknown body, or one too many, is dropped without a report; the caller counts the line as
    // taken either way.
    if (body >= 0 && ignoredBodyCount < kMaxIgnoredBodies) ignoredBodies[ignoredBodyCount++] = body;
}

void EntityWalkerClass::AddWrapPoint(const char* value) {
    if (wrapPointCount >= kMaxWrapPoints) return;
    // "name x y z": the name is copied into a bounded buffer; a name that does not fit is skipped.
    const char* p = value;
    while (*p == ' ' || *p == '\t') ++p;
    const size_t length = std::strcspn(p, " \t");
    char name[64];
    // At most 63 characters fit, leaving one for the terminator.
    if (length == 0 || length >= sizeof name) return;
    std::memcpy(name, p, length);
    name[length] = '\0';
    float v[3];
    if (!ReadClassFloats(p + length, v, 3)) return;
    const int32_t body = collisionModel.FindBodyByName(HashName(name));
    if (body < 0) return;
    wrapPoints[wrapPointCount].body = body;
    wrapPoints[wrapPointCount].offset = Vector3(v[0], v[1], v[2]);
    ++wrapPointCount;
    // The mask is rebuilt from all current points rather than extended, so points dropped by
    // SetModel leave no bits behind. It has room for bodies 0 to 63; a point on a higher body
    // stays in the list but out of the mask.
    CollisionMask mask;
    for (int i = 0; i < wrapPointCount; ++i)
        if (wrapPoints[i].body < 64) mask.SetBit(wrapPoints[i].body);
    collisionModel.SetKindMask(kWrapKind, mask);
}

// Loads the named bank and its numbered followers: for "walker" it tries "walker", "walker1",
// "walker2" and so on, up to kMaxBanks, stopping at the first one that is missing. If the first
// bank does not exist the list stays empty, and Finish then builds no animations.
bool EntityWalkerClass::LoadAnimationBanks(const char* name) {
    bankCount = 0;
    for (const RedAnimation*& b : banks) b = nullptr;
    for (char* n : bankNames) n[0] = '\0';
    const RedAnimation* first = FindRedAnimation(ClassNameOf(name));
    if (first == nullptr) return false;
    std::snprintf(bankNames[0], sizeof bankNames[0], "%s", name);
    banks[bankCount++] = first;
    // The first bank supplies the skeleton only if no skeleton line has been read, so an explicit
    // choice holds in either order.
    if (!skeletonSet) skeleton = first->GetSkeleton();
    while (bankCount < kMaxBanks) {
        char next[80];
        const int written = std::snprintf(next, sizeof next, "%s%d", name, static_cast<int>(bankCount));
        // A name cut off by the buffer could match the wrong bank, so the search ends instead.
        if (written < 0 || written >= static_cast<int>(sizeof next)) break;
        const RedAnimation* bank = FindRedAnimation(HashName(next));
        if (bank == nullptr) break;
        std::snprintf(bankNames[bankCount], sizeof bankNames[bankCount], "%s", next);
        banks[bankCount++] = bank;
    }
    return true;
}

void EntityWalkerClass::ReleaseAnimationTable() {
    if (animationTable_ == nullptr) return;
    // Empty slots are harmless, as deleting null does nothing. Idle animations are deleted through
    // a WalkerAnimation pointer, which needs a virtual destructor in that class.
    for (int i = 0; i < animationCount_; ++i) delete animationTable_[i];
    delete[] animationTable_;
    animationTable_ = nullptr;
    animationCount_ = 0;
}

// Runs after the property lines have been read. It may run again: the scale is applied as a ratio
// to what was applied before, and the old table is released before a new one is built.
void EntityWalkerClass::Finish() {
    GameObjectClass::Finish();
    // With modelScale 2 and appliedScale 1 the distances double; on a second call both are 2 and
    // nothing changes.
    if (modelScale != appliedScale && appliedScale != 0.0f) ScaleDistances(modelScale / appliedScale);
    appliedScale = modelScale;
    ReleaseAnimationTable();
    if (bankCount <= 0) return;
    const int count = kAnimationStates + specialCount;
    // The trailing parentheses set every slot to null, so a state without names or a failed
    // allocation reads as an absent animation instead of a stray pointer.
    animationTable_ = new (std::nothrow) WalkerAnimation*[count]();
    if (animationTable_ == nullptr) return;
    animationCount_ = count;
    const char* names[kMaxBanks] = {bankNames[0], bankNames[1], bankNames[2]};
    for (int i = 0; i < kAnimationStates; ++i) {
        if (kStates[i].names == nullptr) continue;
        // The death state uses the plain WalkerAnimation, as the specials do; the other named
        // states use WalkerAnimationIdle, which also takes the looping flag from the list.
        if (i == kDeathState)
            animationTable_[i] = new (std::nothrow) WalkerAnimation(banks, names, bankCount, kStates[i].names, false);
        else
            animationTable_[i] = new (std::nothrow) WalkerAnimationIdle(banks, names, bankCount, kStates[i].names, kStates[i].looping);
    }
    // Special i sits directly after the fixed states, at kAnimationStates + i.
    for (int i = 0; i < specialCount; ++i)
        animationTable_[kAnimationStates + i] = new (std::nothrow) WalkerAnimation(banks, names, bankCount, specials[i].name, false);
}

// Multiplies the stored lengths in place. Finish applies the scale with it and the derived
// constructor takes it back with the inverse factor, so whatever is scaled here must survive being
// divided out again.
void EntityWalkerClass::ScaleDistances(float k) {
    explosionOffset *= k;
    finalExplosionOffset *= k;
    liftOffHeight *= k;
    landingHeight *= k;
    footProbeHeight *= k;
    legPairSpacing *= k;
    dropShadowSize *= k;
    for (int i = 0; i < specialCount; ++i) {
        // Only the point and radius of a special are lengths; its trigger time, damage and push
        // stay as read.
        specials[i].point *= k;
        specials[i].radius *= k;
    }
}

float EntityWalkerClass::GetWalkRootSpeed() const {
    // The table exists only after Finish has found banks to build from. Before that, or if the
    // walk animation could not be allocated, the speed is 0, so callers that divide by it must
    // check.
    const WalkerAnimation* walk = animationTable_ != nullptr ? animationTable_[kWalkState] : nullptr;
    return walk != nullptr ? walk->GetRootSpeed() : 0.0f;
}
