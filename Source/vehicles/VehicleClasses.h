// Root classes of vehicles and vehicle spawns; those not built yet are stand-ins (they create no objects).
// EntityHoverClass (EntityHoverClass.h), EntityFlyerClass (EntityFlyerClass.h) and EntityCarrierClass
// (EntityCarrierClass.h) are built.
//
//   new EntityAutomekClass(HashName("...")); // a root class under its label
#pragma once

#include "Source/objects/ObjectClassKit.h"
#include "Source/vehicles/EntityCarrierClass.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/EntityRollgardClass.h"

SK_STAND_IN_ENTITY_CLASS(EntityAutomekClass);
SK_STAND_IN_ENTITY_CLASS(EntityWalkerClass);
SK_STAND_IN_ENTITY_CLASS(CommandHoverClass);
SK_STAND_IN_ENTITY_CLASS(CommandWalkerClass);
SK_STAND_IN_ENTITY_CLASS(CommandFlyerClass);
SK_STAND_IN_ENTITY_CLASS(VehicleSpawnClass);
