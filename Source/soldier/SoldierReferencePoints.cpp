// The soldier animation banks' reference points: measured by the tables' build; a bank without them answers its
// postures' default points.
#include "Source/soldier/SoldierReferencePoints.h"

namespace {

struct BankPoints {
    // While false, the arrays are ignored and DefaultPoint answers instead.
    bool loaded = false;
    Vector3 heads[kReferenceBodyPoints];
    Vector3 torsos[kReferenceBodyPoints];
    Vector3 pivots[kReferencePivotPoints];
    int32_t extras = 0;
};

BankPoints s_banks[kReferenceBanks];

// Unmeasured points: postures 0-1 stand, 2-3 crouch; the pivot at the torso.
Vector3 DefaultPoint(int32_t array, int32_t index) {
    if (index >= 19) return Vector3(0.0f, 0.0f, 0.0f);
    if (index == 17) return Vector3(0.0f, 0.6f, 0.0f);
    if (index == 18) return Vector3(0.0f, 1.1f, 0.0f);
    if (array == kReferencePivot && index == 16) return Vector3(0.0f, 0.0f, 0.0f);
    // Four moves share a posture, so index 9 gives 9 / 4 = 2 and crouches. The index < 16 test
    // keeps the jump standing, as 16 / 4 = 4 would pass for a crouch.
    const bool crouched = index < 16 && index / 4 >= 2;
    if (array == kReferenceHead) return crouched ? Vector3(0.0f, 1.2f, 0.25f) : Vector3(0.0f, 1.65f, 0.04f);
    return crouched ? Vector3(0.0f, 0.7f, 0.0f) : Vector3(0.0f, 1.15f, 0.0f);
}

}  // namespace

bool GetSoldierReferencePoint(int32_t bank, int32_t array, int32_t index, Vector3* out) {
    if (bank < 0 || bank >= kReferenceBanks || index < 0 || out == nullptr) return false;
    const int32_t count = array == kReferencePivot ? kReferencePivotPoints : kReferenceBodyPoints;
    // The bound depends on the array: index 17 is valid for heads and torsos but not for pivots,
    // which end at 16.
    if (array < kReferenceHead || array > kReferencePivot || index >= count) return false;
    const BankPoints& b = s_banks[bank];
    if (!b.loaded) {
        // An unmeasured bank has no extra animations, whereas GetDefaultSoldierReferencePoint
        // answers those indices with the zero vector.
        if (index >= 19) return false;
        *out = DefaultPoint(array, index);
        return true;
    }
    // With 3 extras, 19 to 21 are answered and 22 is refused.
    if (array != kReferencePivot && index >= 19 + b.extras) return false;
    *out = array == kReferenceHead ? b.heads[index] : array == kReferenceTorso ? b.torsos[index] : b.pivots[index];
    return true;
}

bool GetDefaultSoldierReferencePoint(int32_t array, int32_t index, Vector3* out) {
    const int32_t count = array == kReferencePivot ? kReferencePivotPoints : kReferenceBodyPoints;
    if (array < kReferenceHead || array > kReferencePivot || index < 0 || index >= count || out == nullptr) return false;
    *out = DefaultPoint(array, index);
    return true;
}

bool SetSoldierReferencePoints(int32_t bank, const Vector3* heads, const Vector3* torsos, const Vector3* pivots,
                               int32_t extras) {
    if (bank < 0 || bank >= kReferenceBanks || heads == nullptr || torsos == nullptr || pivots == nullptr) return false;
    BankPoints& b = s_banks[bank];
    // All 29 heads and torsos are read whatever extras says, so the caller's arrays must have full
    // length.
    for (int32_t i = 0; i < kReferenceBodyPoints; ++i) {
        b.heads[i] = heads[i];
        b.torsos[i] = torsos[i];
    }
    for (int32_t i = 0; i < kReferencePivotPoints; ++i) b.pivots[i] = pivots[i];
    // At most 10, so that 19 + extras stays within the 29 body points; a negative count becomes 0.
    b.extras = extras < 0 ? 0 : extras > 10 ? 10 : extras;
    b.loaded = true;
    return true;
}

void ClearSoldierReferencePoints() {
    // The old points stay in memory, but they aren't read until the bank is loaded again.
    for (BankPoints& b : s_banks) b.loaded = false;
}
