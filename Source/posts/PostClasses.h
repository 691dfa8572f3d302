// Stand-in root classes of command posts and remote terminals
// until they are built: their
// objects are plain GameObjects (health, shields, teams, damage and the
// object events work). The building kinds (EntityBuildingClass, EntityBuildingAnimatedClass,
// EntityBuildingAnimatedArmedClass, EntityBuildingArmedClass, EntityBuildingArmedDynamicClass),
// the command buildings (CommandBuildingClass, CommandBuildingArmedClass,
// CommandBuildingAnimatedArmedClass), EntityHologramClass, EntityLightClass,
// PowerupItemClass, PowerupStationClass, FlagItemClass, EntityMineClass, EntityTrapClass and the portable
// and defense-grid turrets have their own headers.
//
//   new EntityBuildingClass(HashName("destructablebuilding")); // a root class under its label
#pragma once

#include "Source/objects/ObjectClassKit.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/EntityBuildingAnimatedArmed.h"
#include "Source/posts/EntityBuildingAnimatedClass.h"
#include "Source/posts/EntityBuildingArmedDynamic.h"
#include "Source/posts/EntityBuildingArmedClass.h"
#include "Source/posts/EntityBuildingClass.h"
#include "Source/posts/EntityDefenseGridTurret.h"
#include "Source/posts/EntityHologramClass.h"
#include "Source/posts/EntityLightClass.h"
#include "Source/posts/EntityMine.h"
#include "Source/posts/EntityPortableTurret.h"
#include "Source/posts/EntityTrap.h"
#include "Source/posts/PowerupItem.h"
#include "Source/posts/FlagItem.h"
#include "Source/posts/PowerupStation.h"

SK_STAND_IN_GAME_OBJECT_CLASS(EntityRemoteTerminalClass);
