// Region and path factories of the AI: "aivis" regions (RedRegionFactory)
// and patrol paths.
//
//   new AIVisRegionManager; new AI::PatrolPathFactory;
#pragma once

#include <new>

#include "Source/world/GamePathFactory.h"
#include "Source/world/RedRegionFactory.h"

class AIVisRegionManager : public RedRegionFactoryStandIn {
public:
    AIVisRegionManager() : RedRegionFactoryStandIn("aivis") {}
};

namespace AI {

class PatrolPath : public GamePath {
public:
    static constexpr uint32_t kPathType = 0xD4966D93u;
    PatrolPath() : GamePath(kPathType) {}
};

class PatrolPathFactory : public GamePathFactory {
public:
    PatrolPathFactory() : GamePathFactory(PatrolPath::kPathType) {}
    GamePath* CreatePath() override { return new (std::nothrow) PatrolPath; }
};

}  // namespace AI
