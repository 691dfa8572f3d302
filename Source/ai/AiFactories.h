// The region and path factories of the AI every level load makes: "aivis"
// regions (AIVisRegion.h) and patrol paths (PatrolPath.h).
//
//   new AIVisRegionManager; new AI::PatrolPathFactory;
#pragma once

#include <new>

#include "Source/ai/AIVisRegion.h"
#include "Source/ai/PatrolPath.h"
