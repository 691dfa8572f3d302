// Stand-in root classes of asteroids until they are built (they create no objects).
//
//   new AsteroidClass(HashName("...")); // a root class under its label
#pragma once

#include "Source/objects/ObjectClassKit.h"

SK_STAND_IN_ENTITY_CLASS(AsteroidClass);
