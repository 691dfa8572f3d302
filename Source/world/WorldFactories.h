// The region and path factories of the world a level load makes. Those
// whose regions are not built yet are stand-ins that make nothing; the
// "danger" regions are FlyRegionManager's (FlyRegionManager.h), the "damage"
// ones DamageRegionFactory's, the "rumble" ones RumbleRegionManager's, the
// "entitypathbranch" ones EntityPath::BranchRegionFactory's
// (EntityPathBranch.h). The path factories make paths of their type.
//
//   new DamageRegionFactory;   // "damage" regions
//   new EntityPathFactory;     // paths of type 0x87499D36
#pragma once

#include <new>

#include "Source/world/DamageRegionFactory.h"
#include "Source/world/EntityFormation.h"
#include "Source/world/EntityPath.h"
#include "Source/world/EntityPathBranch.h"
#include "Source/world/FlyRegionManager.h"
#include "Source/world/GamePathFactory.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/RumbleRegionManager.h"

class EntityFormationFactory : public GamePathFactory {
public:
    EntityFormationFactory() : GamePathFactory(EntityFormation::kPathType) {}
    GamePath* CreatePath() override { return new (std::nothrow) EntityFormation; }
};

class EntityPathFactory : public GamePathFactory {
public:
    EntityPathFactory() : GamePathFactory(EntityPath::kPathType) {}
    GamePath* CreatePath() override { return new (std::nothrow) EntityPath; }
};
