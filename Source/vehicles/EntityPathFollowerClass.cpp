/*
 * Sorts one class key at a time into the follower's settings, trying the special cases first, then
 * the table of plain floats, then the floats that need converting. Table rows and the candidate
 * count are stored here and then passed to the squadron reader, whose answer is returned.
 * Converted keys end here with true, and unknown keys are left wholly to the squadron reader.
 * Every key recognised here sets followsPaths, even when its text can't be read and the old value
 * stays.
 */
#include "Source/vehicles/EntityPathFollowerClass.h"

#include <cerrno>
#include <cstddef>
#include <cmath>
#include <cstdlib>

#include "Source/net/NetPropertyServices.h"
#include "Source/vehicles/VehicleClassReading.h"
#include "base/NameHash.h"

namespace {

constexpr float kDegrees = 0.017453292f;

// The table rows stored as read (the converted ones follow below).
#define SK_FOLLOWER_ROW(key, field) \
    {EntityPathFollowerClass::key, kPropFloat, offsetof(PathFollowerRowValues, field), sizeof(float)}
constexpr NetPropertyRow kPlainRows[] = {
    SK_FOLLOWER_ROW(kPropCruiseFactor, cruiseFactor),
    SK_FOLLOWER_ROW(kPropTurnFactor, turnFactor),
    SK_FOLLOWER_ROW(kPropLookAhead, lookAheadTime),
    SK_FOLLOWER_ROW(kPropMaxRollRate, maxRollRate),
    SK_FOLLOWER_ROW(kPropTargetRollSmoothing, targetRollSmoothing),
    SK_FOLLOWER_ROW(kPropRollPerTurn, rollPerTurn),
    SK_FOLLOWER_ROW(kPropRollPull, rollPull),
    SK_FOLLOWER_ROW(kPropMaxEntryDistance, maxEntryDistanceSq),
    SK_FOLLOWER_ROW(kPropNearDistance, nearDistance),
};
#undef SK_FOLLOWER_ROW
constexpr int kPlainRowCount = static_cast<int>(sizeof kPlainRows / sizeof kPlainRows[0]);

// A rate given as its period: 1/value, and 0.0001 for 0 (no division by zero).
float Reciprocal(float v) { return v == 0.0f ? 0.0001f : 1.0f / v; }

}  // namespace

bool EntityPathFollowerClass::IsSharedRow(uint32_t nameHash) {
    // Tested apart from the table because the count is an integer and SetProperty parses it in a
    // case of its own.
    if (nameHash == kPropCandidates) return true;
    for (const NetPropertyRow& row : kPlainRows)
        if (row.nameHash == nameHash) return true;
    return false;
}

bool EntityPathFollowerClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
    case kPropAmbient: {
        int32_t on = 0;
        // A value of 0 clears ambient, yet the class still counts as following paths.
        if (ReadClassInt(value, &on)) ambient = on != 0;
        followsPaths = true;
        return true;
    }
    case kPropPathGroup: pathGroup = ClassNameOf(value); followsPaths = true; return true;
    case kPropFlagPathGroup: flagPathGroup = ClassNameOf(value); followsPaths = true; return true;
    case kPropCandidates: {
        // "%u": a decimal count (a negative or unreadable text leaves the value).
        char* end = nullptr;
        // strtoll sets errno on overflow but never clears it, so an old error would reject a good
        // number.
        errno = 0;
        const long long n = std::strtoll(value, &end, 10);
        // Parsing in 64 bits lets the range test see -1 or 4294967296 as they are, before the cast
        // could wrap them.
        if (end != value && errno == 0 && n >= 0 && n <= 0xFFFFFFFFll) candidateCount = static_cast<uint32_t>(n);
        followsPaths = true;
        return EntitySquadronClass::SetProperty(nameHash, value);
    }
    default: break;
    }
    // The row offsets count from PathFollowerRowValues, which is not the first base, so the cast
    // must adjust the pointer.
    if (ReadPropertyByTable(kPlainRows, kPlainRowCount, static_cast<PathFollowerRowValues*>(this), nameHash, value)) {
        followsPaths = true;
        return EntitySquadronClass::SetProperty(nameHash, value);
    }
    float v = 0.0f;
    const bool read = ReadClassFloats(value, &v, 1);
    switch (nameHash) {
    // A period of 0.5 becomes a rate of 2, the default.
    case kPropAcceleration: if (read) accelerationRate = Reciprocal(v); break;
    case kPropRollAccelSmoothing: if (read) rollAccelSmoothing = Reciprocal(v); break;
    case kPropRollAcceleration: if (read) rollAcceleration = v * kDegrees; break;
    case kPropRollBrakeMargin: if (read) rollBrakeMargin = v * kDegrees; break;
    // Kept as a cosine, so a wider angle gives a smaller limit: 60 gives 0.5, 180 gives -1, the
    // default.
    case kPropEntryAngle: if (read) entryCos = std::cos(v * kDegrees); break;
    // Returns before followsPaths is set, so a foreign key doesn't mark the class.
    default: return EntitySquadronClass::SetProperty(nameHash, value);
    }
    followsPaths = true;
    return true;
}
