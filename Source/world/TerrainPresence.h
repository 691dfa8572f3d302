// The terrain height field's presence flag: set while a height field is
// loaded. The collision layer keeps it (Source/collision/CollisionTerrain.h).
#pragma once

#include "Source/collision/CollisionTerrain.h"
