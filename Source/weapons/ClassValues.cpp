// The value readers of the weapon, ordnance and explosion class readers.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "Source/effects/OvEffectClass.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/EntityClass.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/StringPool.h"

namespace {

constexpr uint32_t kDamage = 0x59E94C40u;          // "damage"
constexpr uint32_t kDamage2 = 0x47D0E794u;
constexpr uint32_t kPersonScale = 0x0BB94602u;     // "personscale"
constexpr uint32_t kAnimalScale = 0x9AA17A49u;     // "animalscale"
constexpr uint32_t kRobotScale = 0x338A07CDu;
constexpr uint32_t kUnitScales = 0xC37970CFu;
constexpr uint32_t kVehicleScale = 0x6CCDC5EFu;    // "vehiclescale"
constexpr uint32_t kVehicleAndBuildingScales = 0xA0BB60CEu;
constexpr uint32_t kBuildingScale = 0x02168F61u;   // "buildingscale"
constexpr uint32_t kShieldScale = 0xD0545C72u;

}  // namespace

// The text order is red, green, blue, alpha, while the result has alpha in the top byte.
// Components left out stay 255: "255 128 0" gives 0xFFFF8000. Each number keeps only its low byte,
// so 256 becomes 0 and does not saturate. Without any number the result is false and out is
// untouched.
bool ReadArgb(const char* value, uint32_t* out) {
    int64_t c[4] = {255, 255, 255, 255};
    if (ReadIntegers(value, c, 4, 0) == 0) return false;
    auto b = [](int64_t v) { return static_cast<uint32_t>(v) & 0xFFu; };
    *out = b(c[3]) << 24 | b(c[0]) << 16 | b(c[1]) << 8 | b(c[2]);
    return true;
}

// Stops at the first text that is not a number, so "10 20 x" yields 2. Entries past the returned
// count are not written, which ReadArgb relies on for its defaults. Base 0 also accepts
// hexadecimal with 0x and octal with a leading 0.
int ReadIntegers(const char* text, int64_t* out, int max, int base) {
    if (text == nullptr) return 0;
    int n = 0;
    const char* p = text;
    while (n < max) {
        char* end = nullptr;
        const long long v = std::strtoll(p, &end, base);
        if (end == p) break;
        out[n++] = v;
        p = end;
    }
    return n;
}

int32_t SaturateInt32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }
int16_t SaturateInt16(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }
uint8_t SaturateUint8(int64_t value) { return static_cast<uint8_t>(std::clamp<int64_t>(value, 0, 255)); }

// Text after the number is ignored, so "12abc" gives 12; null or text without a number gives 0.
int32_t ReadAtoi(const char* text) {
    int64_t v = 0;
    return ReadIntegers(text, &v, 1, 10) == 1 ? SaturateInt32(v) : 0;
}

bool SetDamageTemplateProperty(DamageDesc& damage, uint32_t key, const char* value) {
    float* m = damage.categoryMultipliers;
    float v = 0.0f;
    // This first switch only decides whether the key belongs to damage, so a known key with an
    // unreadable value still returns true and changes nothing. A new key must be added to both
    // switches, or it is refused here or has no effect below.
    switch (key) {
        case kDamage:
        case kDamage2:
        case kPersonScale:
        case kAnimalScale:
        case kRobotScale:
        case kUnitScales:
        case kVehicleScale:
        case kVehicleAndBuildingScales:
        case kBuildingScale:
        case kShieldScale: break;
        default: return false;
    }
    if (!ParsePropertyFloat(value, &v)) return true;
    switch (key) {
        case kDamage:
        case kDamage2: damage.amount = v; break;
        case kPersonScale: m[0] = v; break;
        case kAnimalScale: m[1] = v; break;
        case kRobotScale: m[2] = v; break;
        // Group keys overwrite the single multipliers, so the order of properties matters: a
        // person scale set before this one is lost, one set after it stays.
        case kUnitScales: m[0] = m[1] = m[2] = v; break;
        case kVehicleScale: m[3] = v; break;
        case kVehicleAndBuildingScales: m[3] = m[4] = m[5] = m[6] = v; break;
        case kBuildingScale: m[4] = m[5] = m[6] = v; break;
        case kShieldScale: damage.shieldMultiplier = v; break;
        default: break;
    }
    return true;
}

// Never returns null, so the result can go straight into a log line.
const char* ClassNameOf(uint32_t hash) {
    const char* name = FindPooledName(hash);
    return name != nullptr ? name : "?";
}

OvEffectClass* FindNamedEffect(const char* value, const char* family, const char* className) {
    // An empty value means no effect and is not logged, unlike a name that is not found.
    if (value == nullptr || value[0] == 0) return nullptr;
    OvEffectClass* found = OvEffectClass::Find(HashName(value));
    if (found == nullptr)
        SK_LOG(LOG_VERBOSE, "%s class \"%s\": effect \"%s\" is unknown", family, className, value);
    return found;
}
