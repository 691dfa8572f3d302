// Stand-in root classes of cloth until they are built (they create no objects).
//
//   new EntityClothClass(HashName("...")); // a root class under its label
#pragma once

#include "Source/objects/ObjectClassKit.h"

SK_STAND_IN_ENTITY_CLASS(EntityClothClass);
