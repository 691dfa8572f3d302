// Stand-in root classes of ambient sound objects until they are built (they create no objects).
//
//   new EntitySoundStaticClass(HashName("...")); // a root class under its label
#pragma once

#include "Source/objects/ObjectClassKit.h"

SK_STAND_IN_ENTITY_CLASS(EntitySoundStaticClass);
SK_STAND_IN_ENTITY_CLASS(EntitySoundStreamClass);
