// Stand-in root classes of soldiers until they are built (they create no objects).
//
//   new EntitySoldierClass(HashName("...")); // a root class under its label
#pragma once

#include "Source/objects/StandInClassKit.h"

SK_STAND_IN_ENTITY_CLASS(EntitySoldierClass);
