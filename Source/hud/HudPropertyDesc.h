// HUD::PropertyDesc: one editable property of a HUD item kind, as its
// factory lists it (HudItemFactory.h) for the editor: name, hash, type and
// the ranges the editor steps within (loading never clamps to them).
// HUD::PropertyValue is the binary value of a property that
// HUD::Item::SetPropertyValue and GetPropertyValue exchange.
//
//   const HUD::PropertyDesc* d = factory->FindProperty(HashName("Alpha"));
//   if (d && d->GetType() == HUD::kPropertyFloat) step = d->GetFloatStep();
//
// Main thread only.
#pragma once

#include <cstdint>

struct RedModel;
struct RedTexture;

namespace HUD {

// Property type codes (they differ from the event value codes).
enum PropertyType : int32_t {
    kPropertyBool = 1,
    kPropertyEnum = 2,
    kPropertyInt = 3,
    kPropertyFloat = 4,
    kPropertyEvent = 5,
    kPropertyColor = 6,
    kPropertyFloat2 = 7,
    kPropertyFloat3 = 8,
    kPropertyFloat4 = 9,
    kPropertyMesh = 10,
    kPropertyTexture = 11,
};

// The binary value of a property, by type: boolean (b), enumeration and
// integer (i), float and vectors (f), event name (text), colour word
// (colour: bytes blue, green, red, alpha), mesh and texture (pointer).
struct PropertyValue {
    uint8_t b = 0;
    int32_t i = 0;
    float f[4] = {};
    uint32_t colour = 0;
    const char* text = nullptr;
    const void* pointer = nullptr;
};

class PropertyDesc {
public:
    PropertyDesc() = default;
    PropertyDesc(const char* name, int32_t type);

    const char* GetName() const { return name_; }
    uint32_t GetHash() const { return hash_; }
    int32_t GetType() const { return type_; }

    int32_t GetIntMin() const { return intMin_; }
    int32_t GetIntMax() const { return intMax_; }
    float GetFloatMin() const { return component_[0].min; }
    float GetFloatMax() const { return component_[0].max; }
    float GetFloatStep() const { return component_[0].step; }
    const char* const* GetEnumNames() const { return enumNames_; }
    int32_t GetEnumHighestIndex() const { return enumHighest_; }
    // Components numbered 0 to 3.
    float GetComponentMin(int n) const { return component_[n & 3].min; }
    float GetComponentMax(int n) const { return component_[n & 3].max; }
    float GetComponentStep(int n) const { return component_[n & 3].step; }

    void SetIntRange(int32_t min, int32_t max) {
        intMin_ = min;
        intMax_ = max;
    }
    void SetFloatRange(float min, float max, float step) { SetComponent(0, min, max, step); }
    void SetEnum(const char* const* names, int32_t highestIndex) {
        enumNames_ = names;
        enumHighest_ = highestIndex;
    }
    void SetComponent(int n, float min, float max, float step) { component_[n & 3] = {min, max, step}; }

private:
    struct Range {
        float min = 0.0f;
        float max = 0.0f;
        float step = 0.0f;
    };
    const char* name_ = "Unknown";
    uint32_t hash_ = 0;
    int32_t type_ = 0;
    int32_t intMin_ = 0;
    int32_t intMax_ = 0;
    const char* const* enumNames_ = nullptr;
    int32_t enumHighest_ = 0;
    Range component_[4];
};

}  // namespace HUD
