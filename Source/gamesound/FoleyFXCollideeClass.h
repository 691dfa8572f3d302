// FoleyFXCollideeClass: the foley part of the class of everything that can
// be hit, its foley group. Derived classes copy it from their base. The group
// is kept by name and looked up when asked, so a class read before the
// level's foley chunk finds it, and none keeps a group of a level gone.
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
    explicit FoleyFXCollideeClass(const FoleyFXCollideeClass* base) : group_(base != nullptr ? base->group_ : 0) {}

    // The group key: the group is the value's NameHash, true; other keys false.
    bool SetProperty(uint32_t nameHash, const char* value);
    // FindFoleyFXGroup of the name: null when none was read.
    const FoleyFXGroup* GetGroup() const;
    uint32_t GetGroupName() const { return group_; }

private:
    uint32_t group_ = 0;
};
