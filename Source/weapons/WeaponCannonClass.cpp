/*
 * Holds the settings of a cannon class and fills them from text properties picked by name hash.
 * SetProperty converts degrees to radians, limits counts and passes names it does not know to
 * WeaponClass. Properties act in the order they arrive, and some build on earlier ones: the
 * pattern count must precede its pairs, and the recovery rate uses the step and interval set so
 * far. The class owns its pattern array, which a derived class does not inherit.
 */
#include "Source/weapons/WeaponCannonClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Source/objects/EntityClass.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "Source/weapons/WeaponCannon.h"
#include "Source/weapons/WeaponClasses.h"

namespace {

constexpr float kDegreesToRadians = 0.01745329f;

// Up to two floats "%f %f"; the count read (each value finite).
int ReadTwo(const char* value, float* a, float* b) {
    // "0.1 0.3" gives 2 and "0.1" gives 1, leaving *b as it was. Text without a leading number
    // gives 0 and changes neither; a second value that is not finite counts as absent.
    float x = 0.0f, y = 0.0f;
    const int n = std::sscanf(value, "%f %f", &x, &y);
    if (n >= 1 && std::isfinite(x)) *a = x;
    else return 0;
    if (n >= 2 && std::isfinite(y)) {
        *b = y;
        return 2;
    }
    return 1;
}

bool ReadDegrees(const char* value, float* out) {
    // Parsed into a local first, so a bad value leaves the old setting in place. 45 becomes about
    // 0.785.
    float v = 0.0f;
    if (!ParsePropertyFloat(value, &v)) return false;
    *out = v * kDegreesToRadians;
    return true;
}

// "%i" held to lo..hi; false without a number.
bool ReadHeldInt(const char* value, int32_t lo, int32_t hi, int32_t* out) {
    // Read as 64 bits so that a number too large for 32 is held to the limit and does not wrap.
    int64_t v = 0;
    if (ReadIntegers(value, &v, 1, 0) != 1) return false;
    *out = static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
    return true;
}

}  // namespace

WeaponCannonClass::WeaponCannonClass(uint32_t labelHash) : WeaponClass(labelHash) { classFlags &= ~kPrecision; }

WeaponCannonClass::WeaponCannonClass(WeaponCannonClass* source, uint32_t nameHash)
    : WeaponClass(source, nameHash), WeaponCannonClassData(*source) {
    // The data copy above also copied the source's pattern pointer. It is dropped, not freed,
    // since the source still owns the array; keeping it would delete the same array twice. A
    // derived class therefore starts without a pattern and must declare its own.
    pattern = nullptr;
    patternCapacity = 0;
    patternCount = 0;
}

WeaponCannonClass::~WeaponCannonClass() { FreePattern(); }

// Leaves pointer and counts cleared together, so it can be called again, and SetProperty uses it
// to start a new pattern.
void WeaponCannonClass::FreePattern() {
    delete[] pattern;
    pattern = nullptr;
    patternCapacity = 0;
    patternCount = 0;
}

Weapon* WeaponCannonClass::NewWeapon(const WeaponDesc& desc) { return new (std::nothrow) WeaponCannon(this, desc); }

bool WeaponCannonClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    // The nine posture spreads differ only in their target, so this first switch just picks the
    // cell: the row is the posture, the column still, moving or zoomed. Any other name falls
    // through to the second switch.
    float* spread = nullptr;
    switch (nameHash) {
        case 0x4C081D30u: spread = &postureSpread[0][0]; break;
        case 0xF7561531u: spread = &postureSpread[0][1]; break;
        case 0x5BC0137Fu: spread = &postureSpread[0][2]; break;
        case 0x81FEC758u: spread = &postureSpread[1][0]; break;
        case 0xFBDE8E79u: spread = &postureSpread[1][1]; break;
        case 0x67BFC1D7u: spread = &postureSpread[1][2]; break;
        case 0x4A29A3CAu: spread = &postureSpread[2][0]; break;
        case 0x73608C73u: spread = &postureSpread[2][1]; break;
        case 0x7D9DA8BDu: spread = &postureSpread[2][2]; break;
        default: break;
    }
    if (spread != nullptr) return ReadDegrees(value, spread);
    switch (nameHash) {
        case kPropChargeTime: return ParsePropertyFloat(value, &chargeTime);
        case kPropShotInterval: {
            float lo = 0.0f, hi = 0.0f;
            const int n = ReadTwo(value, &lo, &hi);
            // Cleared before the check, so unreadable text leaves both at 0 and not at their
            // former values.
            shotIntervalMin = shotIntervalMax = 0.0f;
            if (n == 0) return false;
            // One number means a fixed interval. The minimum is raised to kMinShotInterval and the
            // maximum to at least the minimum, so the random draw gets an ordered range.
            if (n == 1) hi = lo;
            shotIntervalMin = std::max(lo, kMinShotInterval);
            shotIntervalMax = std::max(hi, shotIntervalMin);
            return true;
        }
        case kPropPitchSpread: return ReadDegrees(value, &pitchSpread);
        case kPropYawSpread: return ReadDegrees(value, &yawSpread);
        case kPropSpread: {
            float v = 0.0f;
            if (!ParsePropertyFloat(value, &v)) return false;
            // One number sets both axes by plain factors, with no conversion from degrees: 2 gives
            // a yaw of 0.1 and a pitch of 0.05. It replaces earlier values of either.
            yawSpread = v * 0.05f;
            pitchSpread = v * 0.025f;
            return true;
        }
        case kPropSpreadPerStep:
        case kPropSpreadPerStep2: return ReadDegrees(value, &spreadPerStep);
        case kPropSpreadRecovery: return ReadDegrees(value, &spreadRecovery);
        case kPropSpreadRecoveryRate: {
            float v = 0.0f;
            if (!ParsePropertyFloat(value, &v)) return false;
            // Uses the step and interval as they stand now; setting them later does not update the
            // results. With a rate of 5, a step of 0.01 and an interval of 0.1 s, the recovery is
            // 0.05 and the cap 0.5.
            spreadRecovery = v * spreadPerStep;
            // Without a cycle length the cap would divide by 0: it stays.
            if (shotIntervalMin > 0.0f) spreadCap = spreadRecovery / shotIntervalMin;
            return true;
        }
        case kPropSpreadFloor: return ReadDegrees(value, &spreadFloor);
        case kPropSpreadCap: return ReadDegrees(value, &spreadCap);
        case kPropKickAngle: return ReadDegrees(value, &kickAngle);
        case kPropKickRate: return ParsePropertyFloat(value, &kickRate);
        case kPropSalvoCount: return ReadHeldInt(value, 0, kMaxSalvoCount, &salvoCount);
        case kPropShotsPerStep: return ReadHeldInt(value, 0, kMaxShotsPerStep, &shotsPerStep);
        case kPropStepDelay: {
            float lo = 0.0f, hi = 0.0f;
            const int n = ReadTwo(value, &lo, &hi);
            // Handled like the shot interval but without a lower limit, so a delay of 0 is allowed
            // and lets several steps fire together. "0.3 0.1" becomes 0.3 for both.
            stepDelayMin = stepDelayMax = 0.0f;
            if (n == 0) return false;
            if (n == 1) hi = lo;
            stepDelayMin = lo;
            stepDelayMax = std::max(hi, lo);
            return true;
        }
        case kPropFirstStepDelay: return ParsePropertyFloat(value, &firstStepDelay);
        case kPropPatternCount: {
            int32_t count = 0;
            if (!ReadHeldInt(value, 0, kMaxPattern, &count)) return false;
            // A new count discards the pairs read so far, and 0 removes the pattern. If the
            // allocation fails, the capacity stays 0 and the pairs that follow are ignored.
            FreePattern();
            if (count > 0) {
                pattern = new (std::nothrow) CannonPatternPair[count];
                if (pattern != nullptr) patternCapacity = count;
            }
            return true;
        }
        case kPropPatternPair: {
            float pitch = 0.0f, yaw = 0.0f;
            // A single number is taken as the pitch, with a yaw of 0.
            if (ReadTwo(value, &pitch, &yaw) == 0) return false;
            // A pair beyond the declared storage is ignored.
            if (patternCount < patternCapacity) {
                pattern[patternCount].pitch = pitch * kDegreesToRadians;
                pattern[patternCount].yaw = yaw * kDegreesToRadians;
                // Counts the pairs actually given. FireShot cycles over this number and not the
                // declared one, so it never reaches an entry that was not filled.
                ++patternCount;
            }
            return true;
        }
        case kPropWindUpTime: return ParsePropertyFloat(value, &windUpTime);
        case kPropWindDownTime: return ParsePropertyFloat(value, &windDownTime);
        case kPropSpinSound: spinSound.SetFromName(value); return true;
        case kPropSpinStartPitch: return ParsePropertyFloat(value, &spinStartPitch);
        case kPropSpinFadeIn: return ParsePropertyFloat(value, &spinFadeIn);
        case kPropSpinFadeOut: return ParsePropertyFloat(value, &spinFadeOut);
        case kPropWindLoopSound: windLoopSound.SetFromName(value); return true;
        case kPropWindLoopFadeIn: return ParsePropertyFloat(value, &windLoopFadeIn);
        case kPropWindLoopFadeOut: return ParsePropertyFloat(value, &windLoopFadeOut);
        case kPropWindDownSound: windDownSound.SetFromName(value); return true;
        case kPropWindDownEndPitch: return ParsePropertyFloat(value, &windDownEndPitch);
        case kPropWindDownFadeIn: return ParsePropertyFloat(value, &windDownFadeIn);
        case kPropWindDownFadeOut: return ParsePropertyFloat(value, &windDownFadeOut);
        case kPropAltOrdnance:
        // The name is looked up at once. The alternate fires only if this class is found and
        // altOrdnanceEvery is not 0, so both properties are needed.
        case kPropAltOrdnance2: altOrdnanceClass = FindOrdnanceClass(HashName(value)); return true;
        case kPropAltOrdnanceEvery: altOrdnanceEvery = ReadAtoi(value); return true;
        default: return WeaponClass::SetProperty(nameHash, value);
    }
}
