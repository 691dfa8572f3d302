// Root classes of vehicles and vehicle spawns; those not built yet are stand-ins (they create no objects).
// CommandFlyerClass (CommandFlyerClass.h), CommandHoverClass (CommandHoverClass.h), EntityAutomekClass
// (EntityAutomekClass.h), EntityHoverClass (EntityHoverClass.h), EntityFlyerClass (EntityFlyerClass.h),
// EntityCarrierClass (EntityCarrierClass.h), EntityWalkerClass (EntityWalkerClass.h) and VehicleSpawnClass
// (VehicleSpawnClass.h) are built; the command walker waits for the walker object.
//
//   new CommandWalkerClass(HashName("..."));   // a root class under its label (a stand-in: no objects)
#pragma once

#include "Source/objects/ObjectClassKit.h"
#include "Source/vehicles/CommandFlyerClass.h"
#include "Source/vehicles/CommandHoverClass.h"
#include "Source/vehicles/EntityAutomekClass.h"
#include "Source/vehicles/EntityCarrierClass.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/VehicleSpawnClass.h"

SK_STAND_IN_ENTITY_CLASS(CommandWalkerClass);
