// Stand-in root classes of buildings, traps, turrets, command posts, power-ups,
// mines, remote terminals and flags until they are built: their objects are
// plain GameObjects (health, shields, teams, damage and the object events
// work). Doors, lights and holograms are no game objects; their stand-ins
// create no objects.
//
//   new EntityBuildingClass(HashName("destructablebuilding")); // a root class under its label
#pragma once

#include "Source/objects/GameObjectClassKit.h"
#include "Source/objects/PlaceholderEntityClass.h"

SK_GAME_OBJECT_CLASS_STAND_IN(EntityBuildingClass);
SK_GAME_OBJECT_CLASS_STAND_IN(EntityBuildingAnimatedClass);
SK_GAME_OBJECT_CLASS_STAND_IN(EntityBuildingAnimatedArmedClass);
SK_GAME_OBJECT_CLASS_STAND_IN(EntityBuildingArmedClass);
SK_GAME_OBJECT_CLASS_STAND_IN(EntityBuildingArmedDynamicClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityDoorClass);
SK_GAME_OBJECT_CLASS_STAND_IN(EntityTrapClass);
SK_GAME_OBJECT_CLASS_STAND_IN(EntityPortableTurretClass);
SK_GAME_OBJECT_CLASS_STAND_IN(EntityDefenseGridTurretClass);
SK_GAME_OBJECT_CLASS_STAND_IN(CommandBuildingClass);
SK_GAME_OBJECT_CLASS_STAND_IN(CommandBuildingArmedClass);
SK_GAME_OBJECT_CLASS_STAND_IN(CommandBuildingAnimatedArmedClass);
SK_GAME_OBJECT_CLASS_STAND_IN(PowerupStationClass);
SK_GAME_OBJECT_CLASS_STAND_IN(PowerupItemClass);
SK_GAME_OBJECT_CLASS_STAND_IN(EntityMineClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityLightClass);
SK_PLACEHOLDER_ENTITY_CLASS(EntityHologramClass);
SK_GAME_OBJECT_CLASS_STAND_IN(EntityRemoteTerminalClass);
SK_GAME_OBJECT_CLASS_STAND_IN(FlagItemClass);
