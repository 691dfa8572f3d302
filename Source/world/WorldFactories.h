// Stand-ins for the region and path factories of the world until their
// owners are built: the region factories record what they get
// (RedRegionFactory), the path factories make paths of their type.
//
//   new DamageRegionFactory;   // "damage" regions
//   new EntityPathFactory;     // paths of type 0x87499D36
#pragma once

#include <new>

#include "Source/world/GamePathFactory.h"
#include "Source/world/RedRegionFactory.h"

class FlyRegionManager : public RedRegionFactory {
public:
    FlyRegionManager() : RedRegionFactory("danger") {}
};

class RumbleRegionManager : public RedRegionFactory {
public:
    RumbleRegionManager() : RedRegionFactory("rumble") {}
};

class DamageRegionFactory : public RedRegionFactory {
public:
    DamageRegionFactory() : RedRegionFactory("damage") {}
};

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
    class BranchRegionFactory : public RedRegionFactory {
    public:
        BranchRegionFactory() : RedRegionFactory("entitypathbranch") {}
    };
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
