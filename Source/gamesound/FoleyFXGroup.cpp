/*
 * Holds the level's foley groups in a list kept in the order they were created, with separate
 * pointers to the default and water groups. Create appends a group, SetName and AddMember fill it,
 * and Select chooses a set for a collider. Members are borrowed: deleting a group leaves its sets
 * alone.
 */
#include "Source/gamesound/FoleyFXGroup.h"

#include <new>

#include "Source/gamesound/FoleyFX.h"

namespace {
FoleyFXGroup* s_first = nullptr;
FoleyFXGroup* s_last = nullptr;
const FoleyFXGroup* s_default = nullptr;
const FoleyFXGroup* s_water = nullptr;
}  // namespace

FoleyFXGroup* FoleyFXGroup::Create() {
    FoleyFXGroup* g = new (std::nothrow) FoleyFXGroup;
    if (g == nullptr) return nullptr;
    (s_last != nullptr ? s_last->next : s_first) = g;
    s_last = g;
    return g;
}

void FoleyFXGroup::SetName(uint32_t nameHash) {
    name_ = nameHash;
    if (nameHash == kDefaultName) s_default = this;
    if (nameHash == kWaterName) s_water = this;
}

const FoleyFX* FoleyFXGroup::Select(uint32_t kind) const {
    // Two passes let an exact kind win over an earlier class 0 member: with classes 0 then 5,
    // Select(5) returns the second.
    for (const FoleyFX* fx : members_)
        if (fx->cls == kind) return fx;
    for (const FoleyFX* fx : members_)
        if (fx->cls == 0) return fx;
    return nullptr;
}

const FoleyFXGroup* FindFoleyFXGroup(uint32_t nameHash) {
    for (const FoleyFXGroup* g = s_first; g != nullptr; g = g->next)
        if (g->GetName() == nameHash) return g;
    return nullptr;
}

const FoleyFXGroup* GetDefaultFoleyFXGroup() { return s_default; }
const FoleyFXGroup* GetWaterFoleyFXGroup() { return s_water; }

const FoleyFXGroup* FirstFoleyFXGroup() { return s_first; }

int CountFoleyFXGroups() {
    int n = 0;
    for (const FoleyFXGroup* g = s_first; g != nullptr; g = g->next) ++n;
    return n;
}

void DeleteAllFoleyFXGroups() {
    while (FoleyFXGroup* g = s_first) {
        s_first = g->next;
        delete g;
    }
    // A stale s_last would make the next Create link its group to a deleted one.
    s_last = nullptr;
    s_default = nullptr;
    s_water = nullptr;
}
