/*
 * Builds light classes from the property records of an effects chunk. CreateClass reads the
 * records in order and ApplyRecord either writes a field directly or turns the values into text
 * for EntityLightClass::SetProperty, so both sources share one set of parsing rules. One parser
 * object exists at a time, made and removed by the two functions at the end.
 */
#include "Source/posts/EntityLightFXParser.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <string>

#include "Source/effects/EffectManagers.h"
#include "Source/posts/EntityLightClass.h"
#include "base/ChunkCursor.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace {

EntityLightFXParser* s_parser = nullptr;

// Value n as text: a text value as it stands, a number in decimal ("" for a missing or non-finite one).
std::string ValueText(const PropertyRecord& r, uint32_t n) {
    if (n >= r.valueCount) return {};
    // Only a real text value passes unchanged. Numbers get nine significant digits, enough to read
    // back the same float: 0.1f becomes "0.100000001".
    if (const char* t = r.GetText(n); t != nullptr && r.IsTextValue(n)) return t;
    const float f = r.GetFloat(n);
    if (!std::isfinite(f)) return {};
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(f));
    return buffer;
}

std::string AllValues(const PropertyRecord& r) {
    std::string out;
    for (uint32_t i = 0; i < r.valueCount; ++i) {
        if (i > 0) out += ' ';
        out += ValueText(r, i);
    }
    return out;
}

// Limits the value before the cast to an integer, since converting a negative or too large float
// to unsigned is undefined. NaN and infinity give 0, 300 gives 255.
float HeldByte(float v) {
    if (!std::isfinite(v) || v < 0.0f) return 0.0f;
    return v > 255.0f ? 255.0f : v;
}

}  // namespace

EntityLightFXParser::EntityLightFXParser() : OvEffect(3, HashName("EntityLight")) {}

EntityLightFXParser* EntityLightFXParser::Get() { return s_parser; }

void EntityLightFXParser::ApplyRecord(EntityLightClass* cls, const PropertyRecord& r) {
    using C = EntityLightClass;
    switch (r.nameHash) {
        case C::kPropStatic:
        case C::kPropShadow:
        case C::kPropSpecular:
        case C::kPropTwoSided:
        case C::kPropSharedFlicker: {
            const float f = r.GetFloat(0);
            // Reduced to "1" or "0" here because SetProperty reads an integer; a value of 0.5
            // counts as on, a text value as off.
            cls->SetProperty(r.nameHash, r.valueCount > 0 && !r.IsTextValue(0) && f != 0.0f ? "1" : "0");
            return;
        }
        case C::kPropAnimation: {
            if (r.valueCount == 0) return;
            if (r.IsTextValue(0)) {
                cls->SetProperty(r.nameHash, ValueText(r, 0).c_str());
                return;
            }
            const float f = r.GetFloat(0);
            // The range test precedes the cast and the fraction is dropped, so 2.7 selects kind 2.
            cls->animation = std::isfinite(f) && f >= 0.0f && f < 6.0f ? static_cast<int32_t>(f) : C::kSteady;
            return;
        }
        case C::kPropColor: {
            // Alpha is stored as given and does not scale the colour, unlike in SetColorText: 255
            // 128 0 128 becomes 0x80FF8000.
            if (r.valueCount < 3) return;
            const uint32_t red = static_cast<uint32_t>(HeldByte(r.GetFloat(0)));
            const uint32_t green = static_cast<uint32_t>(HeldByte(r.GetFloat(1)));
            const uint32_t blue = static_cast<uint32_t>(HeldByte(r.GetFloat(2)));
            const uint32_t alpha = r.valueCount >= 4 ? static_cast<uint32_t>(HeldByte(r.GetFloat(3))) : 255u;
            cls->color = blue | (green << 8) | (red << 16) | (alpha << 24);
            return;
        }
        case C::kPropFrames: {
            const std::string base = ValueText(r, 0);
            if (base.empty()) return;
            int32_t count = 1;
            if (r.valueCount >= 2) {
                const float f = r.GetFloat(1);
                // Bounds the float so that the cast is defined; SetFrames applies the real limit.
                // A non-finite count becomes 0, which empties the frame list.
                count = std::isfinite(f) ? (f > 1000.0f ? 1000 : (f < -1.0f ? -1 : static_cast<int32_t>(f))) : 0;
            }
            cls->SetFrames(base.c_str(), count);
            return;
        }
        case C::kPropTimes: {
            std::string text = AllValues(r);
            // A lone value is repeated, "2" becoming "2 2", so that both times are set;
            // SetProperty alone would change just time1.
            if (r.valueCount == 1) text += " " + ValueText(r, 0);
            cls->SetProperty(r.nameHash, text.c_str());
            return;
        }
        case C::kPropType:
        case C::kPropName:
        case C::kPropBeamLength:
        case C::kPropEndRadii:
        case C::kPropEndRadius:
        case C::kPropRadii:
        case C::kPropFactorA:
        case C::kPropFactorAHalf:
        case C::kPropSplit:
        case C::kPropSplitHalf:
        case C::kPropIntensity:
        case C::kPropFactorB:
        case C::kPropViewDistance:
        case C::kPropFadeTime:
        case C::kPropRange:
        case C::kPropInnerCone:
        case C::kPropOuterCone:
        case C::kPropFrameRate: cls->SetProperty(r.nameHash, AllValues(r).c_str()); return;
        // The qualified call skips the EntityLightClass override and passes the first value only.
        default: cls->EntityClass::SetProperty(r.nameHash, ValueText(r, 0).c_str()); return;
    }
}

// This constructor does not enter the class in the light class table, so FindLightClass does not
// find it. An unreadable record is skipped and the rest still apply.
OvEffectClass* EntityLightFXParser::CreateClass(ChunkCursor& scope) {
    auto* cls = new (std::nothrow) EntityLightClass(scope.Extra());
    if (cls == nullptr) return nullptr;
    PropertyRecord r;
    while (scope.HasMore()) {
        if (scope.ReadProperty(r) == nullptr) continue;
        ApplyRecord(cls, r);
    }
    return cls;
}

void CreateEntityLightFXParser() {
    if (s_parser != nullptr) return;
    s_parser = new (std::nothrow) EntityLightFXParser;
    // The parser is kept only if the lookup by name returns this very object; otherwise it is
    // deleted and Get returns null.
    if (s_parser != nullptr && OvEffect::Find(HashName("EntityLight")) != s_parser) {
        delete s_parser;
        s_parser = nullptr;
    }
}

// Clearing the pointer lets a later create call build a new parser, and makes a second destroy
// harmless.
void DestroyEntityLightFXParser() {
    delete s_parser;
    s_parser = nullptr;
}
