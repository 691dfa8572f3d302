// FoleyFXGroup: a named list of foley sound sets, one group per surface
// material, read from the level's "ffx_" chunks; a collider picks the member
// made for its kind. The groups named 0x26c04c0e and 0x425aa124 are the
// default and the water group (the last read of each name wins).
//
//   const FoleyFXGroup* g = FindFoleyFXGroup(HashName("metal"));   // null when none
//   const FoleyFX* fx = g ? g->Select(colliderKind) : nullptr;
//
// Groups live until DeleteAllFoleyFXGroups (a level unload). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class FoleyFX;

class FoleyFXGroup {
public:
    static constexpr uint32_t kDefaultName = 0x26C04C0Eu;
    static constexpr uint32_t kWaterName = 0x425AA124u;

    // An empty group appended to the global list.
    static FoleyFXGroup* Create();

    // Sets the name; the two special names make it the default or water group.
    void SetName(uint32_t nameHash);
    void AddMember(const FoleyFX* fx) { members_.push_back(fx); }
    // The first member made for `kind`, else the first of class 0, else null.
    const FoleyFX* Select(uint32_t kind) const;

    uint32_t GetName() const { return name_; }
    int GetMemberCount() const { return static_cast<int>(members_.size()); }
    FoleyFXGroup* next = nullptr;

private:
    FoleyFXGroup() = default;
    friend void DeleteAllFoleyFXGroups();

    uint32_t name_ = 0;
    std::vector<const FoleyFX*> members_;
};

// The first group of that name, null when none.
const FoleyFXGroup* FindFoleyFXGroup(uint32_t nameHash);
const FoleyFXGroup* GetDefaultFoleyFXGroup();
const FoleyFXGroup* GetWaterFoleyFXGroup();
int CountFoleyFXGroups();
// The first group read (the list runs on through `next`), null when none.
const FoleyFXGroup* FirstFoleyFXGroup();
// A level unload: every group (the default and water group become null),
// then every foley sound set (FoleyFX.h).
void DeleteAllFoleyFXGroups();
void DeleteAllFoleyFX();
