/*
 * Turns the text lines of a turret section into settings, one key hash and value at a time.
 * SetProperty offers a line to the slot, turn and sound readers, then to the bone key, the camera
 * settings, the current slot's aimer chain and last the base class; the first to accept it ends
 * the search. Per-slot keys and aimer lines land in the slot held in s_currentSlot, so a slot line
 * must come before the lines meant for it. A slot number or angle pair that fails to parse is not
 * accepted and travels on down the same path.
 */
#include "Source/vehicles/MountedTurretClass.h"

#include <cmath>
#include <cstdio>

#include "Graphics/PC/RedModel.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/NameHash.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegreesToRadians = kPi / 180.0f;
// The ammunition bits (31, 29 and 0-23) and the heat bits (30 and 24-28) do not overlap, so each
// key can clear and rewrite its own group without losing the other's setting in the same word.
constexpr uint32_t kAmmoBits = MountedTurretClass::kShareAmmo | MountedTurretClass::kUnlimitedAmmo |
                               MountedTurretClass::kCountMask;
constexpr uint32_t kHeatBits = MountedTurretClass::kShareHeat | MountedTurretClass::kHeatSlotMask;

// Nothing in this code resets it between sections: one that names no slot goes on writing to the
// slot last chosen, unless SetCurrentSlot is called first.
int32_t s_currentSlot = 0;

// "%f %f" in degrees into radians; false (nothing written) unless both are finite.
bool ParseAnglePair(const char* text, float* a, float* b) {
    // Parsed into locals so that a bad second number leaves both limits as they were. The finite
    // test is needed because %f also accepts "inf" and "nan".
    float x = 0.0f, y = 0.0f;
    if (text == nullptr || std::sscanf(text, "%f %f", &x, &y) != 2 || !std::isfinite(x) || !std::isfinite(y))
        return false;
    *a = x * kDegreesToRadians;
    *b = y * kDegreesToRadians;
    return true;
}

}  // namespace

MountedTurretClass::MountedTurretClass(uint32_t labelHash) : EntityClass(labelHash) {}

MountedTurretClass::~MountedTurretClass() = default;

int32_t MountedTurretClass::GetCurrentSlot() { return s_currentSlot; }

void MountedTurretClass::SetCurrentSlot(int32_t slot) {
    if (slot >= 0 && slot < kMaxWeapons) s_currentSlot = slot;
}

bool MountedTurretClass::SetSlotProperty(uint32_t nameHash, const char* text) {
    const int32_t slot = s_currentSlot;
    uint32_t& word = slotWords[slot];
    int32_t n = 0;
    switch (nameHash) {
        case kPropWeaponSlot:
            // A slot outside 1..4 is ignored.
            if (!ParsePropertyInt(text, &n)) return false;
            // The text is 1-based. "5" becomes index 4, which SetCurrentSlot drops: the former
            // slot stays current, yet the line counts as read.
            SetCurrentSlot(n - 1);
            return true;
        case kPropWeaponName:
        case kPropWeaponNameB:
            weaponClasses[slot] = FindWeaponClass(HashName(text));
            // One past the highest slot named, not a tally: naming only the third slot gives 3,
            // with null classes in the two entries before it.
            if (weaponCount < slot + 1) weaponCount = slot + 1;
            return true;
        case kPropFireChannel:
            if (!ParsePropertyInt(text, &n)) return false;
            fireChannels[slot] = n;
            return true;
        case kPropAmmo:
            if (!ParsePropertyInt(text, &n)) return false;
            word &= ~kAmmoBits;
            // Zero or less means unlimited. A count above 16777215 is cut to that value so that it
            // cannot spill into the heat and flag bits above bit 23.
            if (n <= 0)
                word |= kUnlimitedAmmo;
            else
                word |= static_cast<uint32_t>(n) > kCountMask ? kCountMask : static_cast<uint32_t>(n);
            return true;
        case kPropShareAmmo:
            // Only an earlier slot (1-based n below this slot's number) is shared; else unlimited.
            if (!ParsePropertyInt(text, &n)) return false;
            word &= ~kAmmoBits;
            // On the third slot (index 2) the text "1" stores kShareAmmo with index 0. On the
            // first slot no number can pass, so sharing there always ends as unlimited ammunition.
            if (n >= 1 && n <= slot)
                word |= kShareAmmo | static_cast<uint32_t>(n - 1);
            else
                word |= kUnlimitedAmmo;
            return true;
        case kPropShareHeat:
            if (!ParsePropertyInt(text, &n)) return false;
            word &= ~kHeatBits;
            // A number that does not name an earlier slot just leaves the share bit clear. On the
            // third slot, "2" stores index 1 in bits 24-28.
            if (n >= 1 && n <= slot) word |= kShareHeat | (static_cast<uint32_t>(n - 1) << kHeatSlotShift);
            return true;
        case kPropAutoFire:
            return ParsePropertyFlag(text, &autoFire[slot]);
        default:
            return false;
    }
}

bool MountedTurretClass::SetTurnProperty(uint32_t nameHash, const char* text) {
    switch (nameHash) {
        case kPropYawLimits:
            if (!ParseAnglePair(text, &yawMin, &yawMax)) return false;
            // True when the range lies around straight behind: "90 270" gives about 1.57 to 4.71
            // and sets it, "-90 90" clears it. It is derived from the limits, so code that changes
            // yawMin or yawMax directly must update it too.
            rearYawRange = yawMin > 0.0f && yawMin <= kPi && yawMax >= kPi && yawMax < 2.0f * kPi;
            return true;
        case kPropPitchLimits:
            return ParseAnglePair(text, &pitchMin, &pitchMax);
        case kPropYawSpeed:
        case kPropYawSpeedB:
            return ParsePropertyFloat(text, &yawSpeed);
        case kPropPitchSpeed:
        case kPropPitchSpeedB:
            return ParsePropertyFloat(text, &pitchSpeed);
        case kPropYawAcceleration:
            return ParsePropertyFloat(text, &yawAcceleration);
        case kPropPitchAcceleration:
            return ParsePropertyFloat(text, &pitchAcceleration);
        case kPropPitchDrive:
            return ParsePropertyFloat(text, &pitchDrive);
        case kPropYawDrive:
            return ParsePropertyFloat(text, &yawDrive);
        case kPropBoneOffset:
            return ParsePropertyVector(text, &boneOffset);
        case kPropNoBoneDrive:
            return ParsePropertyFlag(text, &noBoneDrive);
        case kPropOwnerFrameView:
            return ParsePropertyFlag(text, &ownerFrameView);
        case kPropPilotRelativeAim:
            return ParsePropertyFlag(text, &pilotRelativeAim);
        case kPropAIRegistered:
            return ParsePropertyFlag(text, &aiRegistered);
        case kPropFirstPersonModel:
            firstPersonModel = RegisterFirstPersonModel(text);
            return true;
        default:
            return false;
    }
}

bool MountedTurretClass::SetSoundProperty(uint32_t nameHash, const char* text) {
    switch (nameHash) {
        case kPropYawSound: yawSound.SetFromName(text); return true;
        case kPropPitchSound: pitchSound.SetFromName(text); return true;
        case kPropTurnSounds:
            yawSound.SetFromName(text);
            pitchSound.SetFromName(text);
            return true;
        case kPropYawSoundFloor: return ParsePropertyFloat(text, &yawSoundFloor);
        case kPropPitchSoundFloor: return ParsePropertyFloat(text, &pitchSoundFloor);
        case kPropEnterSound: enterSound.SetFromName(text); return true;
        case kPropMannedSound: mannedSound.SetFromName(text); return true;
        case kPropLeaveSound: leaveSound.SetFromName(text); return true;
        case kPropOwnerSoundA: ownerSounds[0].SetFromName(text); return true;
        case kPropOwnerSoundB: ownerSounds[1].SetFromName(text); return true;
        default: return false;
    }
}

// Without a model only the name hash is stored. With one, the bone's matrix in its parent also
// supplies the offset and up vector, which replaces an offset read earlier; a kPropBoneOffset line
// has to follow the bone line to win.
void MountedTurretClass::SetBone(const char* text, const RedModel* model) {
    bone = HashNameCrc(text);
    if (model == nullptr) return;
    Matrix4 local;
    const uint32_t parent = model->GetBoneMatrixInParent(bone, &local);
    if (parent == 0) return;   // a root or unknown bone keeps the bone fields
    parentBone = parent;
    boneOffset = local.Row(3);
    boneUp = local.Row(1);
    int32_t depth = 0;
    // Counts the ancestors from the parent upward: a bone directly below the root gets 1, its
    // child 2. The cap also ends the walk if the parent links never reach 0.
    for (uint32_t b = parent; b != 0 && depth < AimerDesc::kMaxBoneDepth; b = model->GetParentBoneName(b)) ++depth;
    boneDepth = depth;
}

bool MountedTurretClass::SetProperty(uint32_t nameHash, const char* text, RedModel* model) {
    if (text == nullptr) return false;
    if (SetSlotProperty(nameHash, text) || SetTurnProperty(nameHash, text) || SetSoundProperty(nameHash, text))
        return true;
    if (nameHash == kPropBone) {
        SetBone(text, model);
        return true;
    }
    if (aimSettings.SetProperty(nameHash, text)) return true;
    AimerDesc& chain = aimerDescs[s_currentSlot];
    if (chain.SetProperty(nameHash, text, model)) {
        // Keeps every aimer of the chain at least one level deeper than the turret's bone: with
        // boneDepth 2, a depth of 1 becomes 3 and a 4 stays. It uses boneDepth as it stands now,
        // and a later bone line does not repeat it, so the bone should be read first.
        for (AimerDesc* d = &chain; d != nullptr; d = d->GetNext())
            if (d->boneDepth < boneDepth + 1) d->boneDepth = boneDepth + 1;
        return true;
    }
    return ControllableClass::SetProperty(nameHash, text, model);
}
