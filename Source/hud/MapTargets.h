// The map's targets: objects shown on the HUD map while they live.
//
//   MapAddTarget(soldier, false);   // not networked
//   MapRemoveTarget(soldier);
#pragma once

#include <cstdint>

#include "Source/hud/PlayerHudServices.h"   // MapAddTarget, MapRemoveTarget

class GameObject;

uint32_t GetMapTargetCount();
