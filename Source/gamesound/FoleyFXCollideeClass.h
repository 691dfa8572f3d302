// FoleyFXCollideeClass: the foley part of the class of everything that can
// be hit, its foley group. Derived classes copy it from their base.
//
//   if (cls.FoleyFXCollideeClass::SetProperty(hash, value)) return true;
#pragma once

#include <cstdint>

#include "base/NameHash.h"

class FoleyFXGroup;

class FoleyFXCollideeClass {
public:
    static constexpr uint32_t kPropGroup = HashName("FoleyFXGroup");

    FoleyFXCollideeClass() = default;
    explicit FoleyFXCollideeClass(const FoleyFXCollideeClass* base) : group_(base != nullptr ? base->group_ : nullptr) {}

    // The group key: group = FindFoleyFXGroup of the value's NameHash (null
    // when unknown), true; other keys false.
    bool SetProperty(uint32_t nameHash, const char* value);
    const FoleyFXGroup* GetGroup() const { return group_; }
    void SetGroup(const FoleyFXGroup* group) { group_ = group; }

private:
    const FoleyFXGroup* group_ = nullptr;
};
