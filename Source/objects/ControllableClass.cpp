/*
 * Turns a class's text properties into typed settings, then uses them each frame to place a seat's
 * weapons. SetProperty picks the field by name hash and hands the text to small parsers that leave
 * the old value in place when the text does not match. UpdateSeatWeapons later reads the bone,
 * matrix and animation bank stored that way, so properties have to be applied before the first
 * update. A derived class starts from a copy of its base, and its own lines then overwrite single
 * fields.
 */
#include "Source/objects/ControllableClass.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/ai/Aimer.h"
#include "Source/objects/Controllable.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "base/NameHash.h"

namespace {

bool ReadFloat(const char* text, float* out) { return text != nullptr && std::sscanf(text, "%f", out) == 1; }

// "%i %f ..." into a six-entry table: an index outside 0..5 writes nothing.
void ReadVectorEntry(const char* text, Vector3 (&table)[ControllableClass::kTableSize]) {
    // Since %i also takes hex and octal, an index written 010 means 8 and is dropped. All four
    // numbers must parse, so a short line changes nothing; "2 1 2 3" stores (1, 2, 3) in entry 2.
    int index = -1;
    Vector3 v;
    if (text == nullptr || std::sscanf(text, "%i %f %f %f", &index, &v.x, &v.y, &v.z) != 4) return;
    if (index >= 0 && index < ControllableClass::kTableSize) table[index] = v;
}

void ReadValueEntry(const char* text, float (&table)[ControllableClass::kTableSize]) {
    int index = -1;
    float v = 0.0f;
    if (text == nullptr || std::sscanf(text, "%i %f", &index, &v) != 2) return;
    if (index >= 0 && index < ControllableClass::kTableSize) table[index] = v;
}

// Angles are written in degrees but kept in radians: "48" gives about 0.8378, the default field of
// view. Unreadable text keeps the earlier angle.
void ReadDegrees(const char* text, float* out) {
    float degrees = 0.0f;
    if (ReadFloat(text, &degrees)) *out = degrees * ControllableClass::kDegreesToRadians;
}

}  // namespace

int32_t ParseClampedInt(const char* text) {
    if (text == nullptr) return 0;
    errno = 0;
    // strtoll saturates at the long long limits, so even longer digit strings still reach the
    // clamps below: "3000000000" gives 2147483647. Trailing text is ignored, and "12abc" gives 12.
    const long long v = std::strtoll(text, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

ControllableClass::ControllableClass(const ControllableClass* base) {
    if (base == nullptr) return;
    *this = *base;
    // Has to follow the copy, which would otherwise bring in the base's fall mode.
    fallMode = 1;
}

// True means the hash was recognised, not that the value was usable: a malformed value still
// returns true, and only an unknown hash returns false.
bool ControllableClass::SetProperty(uint32_t nameHash, const char* value, RedModel* model) {
    switch (nameHash) {
        case kPropFlagB:
            flagB = ParseClampedInt(value) != 0;
            return true;
        case kPropValueA:
            ReadFloat(value, &valueA);
            return true;
        case kPropVectorTable1:
            ReadVectorEntry(value, vectorTables[0]);
            return true;
        case kPropVectorTable2:
            ReadVectorEntry(value, vectorTables[1]);
            return true;
        case kPropVectorTable3:
            ReadVectorEntry(value, vectorTables[2]);
            return true;
        case kPropVectorTable4:
            ReadVectorEntry(value, vectorTables[3]);
            return true;
        case kPropValueTable:
            ReadValueEntry(value, valueTable);
            return true;
        case kPropIntegerA:
            integerA = ParseClampedInt(value);
            return true;
        case kPropValueB:
            ReadFloat(value, &valueB);
            return true;
        case kPropName:
            name = HashName(value);
            return true;
        case kPropFirstPersonMode:
            firstPersonMode = ParseClampedInt(value);
            return true;
        case kPropSecondFieldOfView:
            ReadDegrees(value, &secondFieldOfView);
            return true;
        case kPropFieldOfView:
            ReadDegrees(value, &fieldOfView);
            return true;
        case kPropFirePointBone:
            // Bone names go through HashNameCrc, while value words use HashName; the two are not
            // interchangeable here.
            firePointBone = HashNameCrc(value);
            byName = true;
            return true;
        case kPropFirePointMatrix: {
            const uint32_t bone = HashNameCrc(value);
            // The matrix is relative to the bone's parent, so the parent's name is stored with it
            // and UpdateSeatWeapons multiplies the two back together.
            if (model != nullptr && model->GetBoneLocalMatrix(bone, &firePointMatrix))
                firePointBone = model->GetParentBoneName(bone);
            return true;
        }
        case kPropAnimationBank:
            animationBank = RegisterAnimationBankName(value);
            return true;
        case kPropAnimationBankD:
            animationBank = RegisterAnimationBankName(value);
            flagD = true;
            return true;
        case kPropFallMode:
            switch (HashName(value)) {
                case kFallWordNone:
                    fallMode = 0;
                    break;
                case HashName("fall"):
                    fallMode = 1;
                    break;
                // An unknown word keeps the current mode, which may be one copied from the base.
                default:
                    break;
            }
            return true;
        case kPropControlKind:
            switch (HashName(value)) {
                case HashName("none"):
                    controlKind = 0;
                    break;
                case HashName("self"):
                    controlKind = 1;
                    break;
                case kKindWordSeat:
                    controlKind = 2;
                    break;
                case HashName("remote"):
                    controlKind = 3;
                    break;
                case kKindWordContainer:
                    controlKind = 4;
                    break;
                default:
                    break;
            }
            return true;
        case kPropWeaponFlag:
            weaponFlag = ParseClampedInt(value) != 0;
            return true;
        case kPropFlagE:
            flagE = ParseClampedInt(value) != 0;
            return true;
        case kPropFlagF:
            // Inverted compared with the other flags: "0" or text without a number sets it, "1"
            // clears it.
            flagF = ParseClampedInt(value) == 0;
            return true;
        case kPropAimerFlag1:
            aimerFlag1 = ParseClampedInt(value) != 0;
            return true;
        case kPropAimerFlag2:
            aimerFlag2 = ParseClampedInt(value) != 0;
            return true;
        default:
            return false;
    }
}

void ControllableClass::UpdateSeatWeapons(Controllable* controllable, const BoneMatrixTable* bones,
                                          const Matrix4& seatMatrix, void* weaponArgument, float timeStep, float a,
                                          float b, float c) const {
    if (controllable == nullptr) return;
    // Without an animation bank the weapons sit at the seat matrix itself, and the fire point
    // settings and weaponFlag are not used.
    if (animationBank == -1) {
        controllable->UpdateWeapons(seatMatrix, weaponArgument, -1, false, a, b, c, timeStep);
    } else {
        const Matrix4* bone = bones != nullptr && firePointBone != 0 ? bones->Find(firePointBone) : nullptr;
        Matrix4 firePoint;
        if (byName) {
            // A missing bone leaves the seat matrix alone.
            firePoint = bone != nullptr ? *bone * seatMatrix : seatMatrix;
        } else {
            // Factor order matters: the local offset comes first, then the bone, then the seat.
            // With no bone found, the offset applies directly to the seat.
            firePoint = bone != nullptr ? firePointMatrix * *bone * seatMatrix : firePointMatrix * seatMatrix;
        }
        controllable->UpdateWeapons(firePoint, weaponArgument, animationBank, weaponFlag, a, b, c, timeStep);
    }
    // Runs after the weapon update, in both branches above; either flag is enough, and only aimer
    // 0 is run.
    if (aimerFlag1 || aimerFlag2) {
        if (Aimer* aimer = controllable->GetAimer(0)) aimer->Run(timeStep);
    }
}
