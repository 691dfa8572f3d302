// Branch points of entity paths: level spheres named "entitypathbranch
// <name>" become branches (no region is made for them) that path nodes name
// as their target ("<name>" with its leading blank, as written after the
// type word).
//
//   new EntityPath::BranchRegionFactory;            // level load (WorldFactories.h)
//   const EntityPathBranch* b = FindBranch(HashName(" fork1"));
//   DeleteAllBranches();                            // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/world/EntityPath.h"
#include "Source/world/RedRegionFactory.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

struct EntityPathBranch {
    KtlList<EntityPathBranch>::Node link{this};
    Vector3 position{0, 0, 0};
    float radius = 0.0f;
    uint32_t nameHash = 0;
};

class EntityPath::BranchRegionFactory : public RedRegionFactory {
public:
    static constexpr uint32_t kSphereType = 0xAFD98518u;   // NameHash("sphere")

    BranchRegionFactory() : RedRegionFactory("entitypathbranch") {}
    // A sphere whose name holds a blank makes a branch; no region either way (null).
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;
};

// The first branch of that name hash, else null.
const EntityPathBranch* FindBranch(uint32_t nameHash);
int GetBranchCount();
void DeleteAllBranches();
