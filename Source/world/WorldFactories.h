// The region and path factories of the world a level load makes. Those
// whose regions are not built yet are stand-ins that make nothing; the
// "danger" regions are FlyRegionManager's (FlyRegionManager.h), the "damage"
// ones DamageRegionFactory's, the "rumble" ones RumbleRegionManager's. The
// path factories make paths of their type.
//
//   new DamageRegionFactory;   // "damage" regions
//   new EntityPathFactory;     // paths of type 0x87499D36
#pragma once

#include <new>

#include "Source/world/DamageRegionFactory.h"
#include "Source/world/FlyRegionManager.h"
#include "Source/world/GamePathFactory.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/RumbleRegionManager.h"

class EntityFormation : public GamePath {
public:
    static constexpr uint32_t kPathType = 0xB7B616ECu;
    EntityFormation() : GamePath(kPathType) {}
};

class EntityPath : public GamePath {
public:
    static constexpr uint32_t kPathType = 0x87499D36u;
    EntityPath() : GamePath(kPathType) {}

    // Branch regions of entity paths.
    class BranchRegionFactory;

protected:
    // The lead-in and lead-out nodes at the two ends.
    uint32_t GetExtraNodeCount() const override { return 2; }
};

// Branch regions of entity paths.
class EntityPath::BranchRegionFactory : public RedRegionFactoryStandIn {
public:
    BranchRegionFactory() : RedRegionFactoryStandIn("entitypathbranch") {}
};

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
