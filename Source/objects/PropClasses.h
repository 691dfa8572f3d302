// Stand-in root classes of placed props until they are built (they create no objects).
//
//   new EntityPropClass(HashName("...")); // a root class under its label
#pragma once

#include "Source/objects/ObjectClassKit.h"

SK_STAND_IN_ENTITY_CLASS(EntityPropClass);
SK_STAND_IN_ENTITY_CLASS(EntityPropAnimatedClass);
