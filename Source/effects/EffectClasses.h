// Stand-in root classes of effect objects until they are built (they create no objects).
//
//   new DustEffectClass(HashName("...")); // a root class under its label
#pragma once

#include "Source/objects/ObjectClassKit.h"

SK_STAND_IN_ENTITY_CLASS(DustEffectClass);
SK_STAND_IN_ENTITY_CLASS(CloudClusterClass);
SK_STAND_IN_ENTITY_CLASS(GrassPatchClass);
SK_STAND_IN_ENTITY_CLASS(LeafPatchClass);
SK_STAND_IN_ENTITY_CLASS(GodrayClass);
SK_STAND_IN_ENTITY_CLASS(RumbleEffectClass);
SK_STAND_IN_ENTITY_CLASS(EntityEffectClass);
