// Stand-in root classes of effect objects until they are built (they create no objects).
//
//   new DustEffectClass(HashName("...")); // a root class under its label
#pragma once

#include "Source/objects/PlaceholderEntityClass.h"

SK_PLACEHOLDER_ENTITY_CLASS(DustEffectClass);
SK_PLACEHOLDER_ENTITY_CLASS(CloudClusterClass);
SK_PLACEHOLDER_ENTITY_CLASS(GrassPatchClass);
SK_PLACEHOLDER_ENTITY_CLASS(LeafPatchClass);
SK_PLACEHOLDER_ENTITY_CLASS(GodrayClass);
SK_PLACEHOLDER_ENTITY_CLASS(RumbleEffectClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityEffectClass);
