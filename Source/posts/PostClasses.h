// The root classes of command posts and the objects around them, under
// their labels. The building kinds (EntityBuildingClass, EntityBuildingAnimatedClass,
// EntityBuildingAnimatedArmedClass, EntityBuildingArmedClass, EntityBuildingArmedDynamicClass),
// the command buildings (CommandBuildingClass, CommandBuildingArmedClass,
// CommandBuildingAnimatedArmedClass), EntityHologramClass, EntityLightClass,
// PowerupItemClass, PowerupStationClass, FlagItemClass, EntityMineClass, EntityTrapClass, the portable
// and defense-grid turrets, EntityRemoteTerminalClass and AsteroidClass have their own headers.
//
//   new EntityBuildingClass(HashName("destructablebuilding")); // a root class under its label
#pragma once

#include "Source/objects/ObjectClassKit.h"
#include "Source/posts/AsteroidClass.h"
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
#include "Source/posts/EntityRemoteTerminal.h"
#include "Source/posts/EntityTrap.h"
#include "Source/posts/PowerupItem.h"
#include "Source/posts/FlagItem.h"
#include "Source/posts/PowerupStation.h"

