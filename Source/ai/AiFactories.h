// The region and path factories of the AI every level load makes: "aivis"
// regions (AIVisRegion.h) and patrol paths.
//
//   new AIVisRegionManager; new AI::PatrolPathFactory;
#pragma once

#include <new>

#include "Source/ai/AIVisRegion.h"
#include "Source/world/GamePathFactory.h"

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
