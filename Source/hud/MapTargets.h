// The map's targets: objects shown on the HUD map while they live.
//
//   MapAddTarget(soldier, false);   // not networked
//   MapRemoveTarget(soldier);
//
// An object is a target once, however often it is added. The targets of a
// level leave the table when its heaps are laid out anew.
#pragma once

#include <cstdint>

class GameObject;

void MapAddTarget(GameObject* object, bool networked);
void MapRemoveTarget(GameObject* object);
uint32_t GetMapTargetCount();
