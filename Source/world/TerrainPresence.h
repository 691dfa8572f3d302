// Whether the level has a terrain height field (a "tern" INFO was read).
// Declared with the collision layer's terrain interface, which reads it to
// choose its number of far-object phases (Source/collision/CollisionTerrain.h).
#pragma once

#include "Source/collision/CollisionTerrain.h"
