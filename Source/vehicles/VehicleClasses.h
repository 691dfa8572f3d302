// Stand-in root classes of vehicles and vehicle spawns until they are built (they create no objects).
//
//   new EntityAutomekClass(HashName("...")); // a root class under its label
#pragma once

#include "Source/objects/PlaceholderEntityClass.h"

SK_PLACEHOLDER_ENTITY_CLASS(EntityAutomekClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityWalkerClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityRollgardClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityFlyerClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityCarrierClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityHoverClass);
SK_PLACEHOLDER_ENTITY_CLASS(CommandHoverClass);
SK_PLACEHOLDER_ENTITY_CLASS(CommandWalkerClass);
SK_PLACEHOLDER_ENTITY_CLASS(CommandFlyerClass);
SK_PLACEHOLDER_ENTITY_CLASS(VehicleSpawnClass);
