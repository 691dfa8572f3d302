// Stand-in root classes of buildings, doors, traps, turrets, command posts, power-ups, mines, lights, holograms, terminals and flags until they are built (they create no objects).
//
//   new EntityBuildingClass(HashName("...")); // a root class under its label
#pragma once

#include "Source/objects/PlaceholderEntityClass.h"

SK_PLACEHOLDER_ENTITY_CLASS(EntityBuildingClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityBuildingAnimatedClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityBuildingAnimatedArmedClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityBuildingArmedClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityBuildingArmedDynamicClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityDoorClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityTrapClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityPortableTurretClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityDefenseGridTurretClass);
SK_PLACEHOLDER_ENTITY_CLASS(CommandBuildingClass);
SK_PLACEHOLDER_ENTITY_CLASS(CommandBuildingArmedClass);
SK_PLACEHOLDER_ENTITY_CLASS(CommandBuildingAnimatedArmedClass);
SK_PLACEHOLDER_ENTITY_CLASS(PowerupStationClass);
SK_PLACEHOLDER_ENTITY_CLASS(PowerupItemClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityMineClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityLightClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityHologramClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityRemoteTerminalClass);
SK_PLACEHOLDER_ENTITY_CLASS(FlagItemClass);
