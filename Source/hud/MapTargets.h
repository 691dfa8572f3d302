// The map's targets: objects shown on the HUD map while they live.
//
//   MapAddTarget(soldier, false);   // not networked
//   MapRemoveTarget(soldier);
#pragma once

#include <cstdint>

class GameObject;

void MapAddTarget(GameObject* object, bool networked);
void MapRemoveTarget(GameObject* object);
uint32_t GetMapTargetCount();
