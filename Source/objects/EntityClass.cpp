/*
 * Entity classes start from defaults or from a base class's values, then take property texts one
 * at a time through SetProperty. The ParseProperty helpers turn text into numbers, flags and
 * vectors; each reports failure by returning false and leaves its output untouched, so a bad text
 * keeps the inherited or default value. Class lookup and the class list are passed on to
 * EntityFactory.
 */
#include "Source/objects/EntityClass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/SinCosTable.h"
#include "platform/d3d9/D3DXMath.h"

namespace {
// The default cone: a full angle of 48 degrees.
constexpr float kDefaultHalfCone = 0.41887903f;
}  // namespace

EntityClass::EntityClass(uint32_t labelHash) : EntityFactory(labelHash), coneCosine(FastCos(kDefaultHalfCone)) {}

// Values are copied once, at construction, so later changes to the base do not reach this class. A
// new field needs its own line here to be inherited.
EntityClass::EntityClass(EntityClass* base, uint32_t typeNameHash)
    : EntityFactory(base, typeNameHash), coneCosine(FastCos(kDefaultHalfCone)) {
    if (base == nullptr) return;
    displayName = base->displayName;
    nameA = base->nameA;
    nameB = base->nameB;
    nameC = base->nameC;
    value1 = base->value1;
    value2 = base->value2;
    value3 = base->value3;
    value4 = base->value4;
    value5 = base->value5;
    mapIcon = base->mapIcon;
    value6 = base->value6;
    value7 = base->value7;
    value8 = base->value8;
    value9 = base->value9;
    coneCosine = base->coneCosine;
    flag = base->flag;
}

EntityClass::~EntityClass() = default;

bool ParsePropertyFloat(const char* text, float* out) {
    float v = 0.0f;
    // Infinity and NaN are refused although "%f" reads them. Text after the number is ignored.
    if (text == nullptr || std::sscanf(text, "%f", &v) != 1 || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool ParsePropertyInt(const char* text, int32_t* out) {
    int64_t v = 0;
    if (!ParsePropertyInteger(text, 10, &v)) return false;
    *out = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    return true;
}

bool ParsePropertyInteger(const char* text, int base, int64_t* out) {
    if (text == nullptr) return false;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, base);
    // No digits were consumed, which tells a text without a number from a real 0.
    if (end == text) return false;
    *out = v;   // out of range: the end of the range (LLONG_MAX or LLONG_MIN)
    return true;
}

bool ParsePropertyFlag(const char* text, bool* out) {
    int32_t v = 0;
    // Read as an integer, so "-1" is true, while "0.5" stops at the 0 and is false.
    if (!ParsePropertyInt(text, &v)) return false;
    *out = v != 0;
    return true;
}

bool ParsePropertyVector(const char* text, Vector3* out) {
    float x = 0, y = 0, z = 0;
    // All three numbers are needed: "1 2" fails.
    if (text == nullptr || std::sscanf(text, "%f %f %f", &x, &y, &z) != 3) return false;
    *out = Vector3(x, y, z);
    return true;
}

bool EntityClass::SetProperty(uint32_t nameHash, const char* value) {
    // A null text, an unknown property and an unreadable number all return false, so the caller
    // cannot tell them apart.
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropNameA: nameA = HashName(value); return true;
        case kPropNameB: nameB = HashName(value); return true;
        case kPropNameC: nameC = HashName(value); return true;
        case kPropMapIcon: mapIcon = HashName(value); return true;
        case kPropValue1: return ParsePropertyFloat(value, &value1);
        case kPropValue2: return ParsePropertyFloat(value, &value2);
        case kPropValue3: return ParsePropertyFloat(value, &value3);
        case kPropValue4:
            if (!ParsePropertyFloat(value, &value4)) return false;
            // Raises value9 to at least value4: with value9 at 5, a value4 of 8 makes both 8.
            // Setting value9 afterwards is not checked, so the order of the properties matters.
            if (value9 < value4) value9 = value4;
            return true;
        case kPropValue5: return ParsePropertyFloat(value, &value5);
        case kPropValue6: return ParsePropertyFloat(value, &value6);
        case kPropValue7: return ParsePropertyFloat(value, &value7);
        case kPropValue8: return ParsePropertyFloat(value, &value8);
        case kPropValue9: return ParsePropertyFloat(value, &value9);
        case kPropConeAngle: {
            float angle = 0.0f;
            if (!ParsePropertyFloat(value, &angle)) return false;
            // The text holds the full angle in radians, and the cosine of half of it is stored:
            // 0.83775806 gives the default half cone of 0.41887903.
            coneCosine = FastCos(angle * 0.5f);
            return true;
        }
        case kPropFlag: {
            int32_t v = 0;
            if (!ParsePropertyInt(value, &v)) return false;
            flag = v != 0;
            return true;
        }
        default: return false;
    }
}

void EntityClass::Finish() {}

EntityClass* FindEntityClass(uint32_t typeNameHash) { return EntityFactory::Find(typeNameHash); }

EntityFactory::List& EntityClassList() { return EntityFactory::ClassList(); }

void ClearEntityClassList() { EntityFactory::ClearList(); }

void EntityClass::SetNameText(const char* name) {
    // A name longer than the buffer is cut and still terminated. The "%s" keeps percent signs in
    // the name from being read as a format.
    std::snprintf(nameText_, sizeof nameText_, "%s", name != nullptr ? name : "");
}
