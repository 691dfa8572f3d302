// FoleyFXColliderClass: the foley part of a colliding object kind's class,
// the collider kind that chooses a set from a foley group. Derived classes
// copy it from their base.
//
//   if (cls.FoleyFXColliderClass::SetProperty(hash, value)) return true;
#pragma once

#include <cstdint>

class FoleyFXColliderClass {
public:
    static constexpr uint32_t kPropColliderKind = 0x99D55922u;

    FoleyFXColliderClass() = default;
    explicit FoleyFXColliderClass(const FoleyFXColliderClass* base) : kind_(base != nullptr ? base->kind_ : 0) {}

    // The collider-kind key: kind = NameHash of the value, true; other keys false.
    bool SetProperty(uint32_t nameHash, const char* value);
    uint32_t GetColliderKind() const { return kind_; }

private:
    uint32_t kind_ = 0;
};
