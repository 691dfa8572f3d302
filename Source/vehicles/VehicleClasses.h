// Root classes of vehicles and vehicle spawns: CommandFlyerClass (CommandFlyerClass.h), CommandHoverClass
// (CommandHoverClass.h), CommandWalkerClass (CommandWalkerClass.h), EntityAutomekClass (EntityAutomekClass.h),
// EntityHoverClass (EntityHoverClass.h), EntityFlyerClass (EntityFlyerClass.h), EntityCarrierClass
// (EntityCarrierClass.h), EntityRollgardClass (EntityRollgardClass.h), EntityWalkerClass (EntityWalkerClass.h) and
// VehicleSpawnClass (VehicleSpawnClass.h).
//
//   new CommandWalkerClass(HashName("commandwalker"));   // a root class under its label
#pragma once

#include "Source/objects/ObjectClassKit.h"
#include "Source/vehicles/CommandFlyerClass.h"
#include "Source/vehicles/CommandHoverClass.h"
#include "Source/vehicles/CommandWalkerClass.h"
#include "Source/vehicles/EntityAutomekClass.h"
#include "Source/vehicles/EntityCarrierClass.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/VehicleSpawnClass.h"

class EntityClass;

// The model name hash of a class's seating diagram, the backdrop of the HUD's
// seat display; 0: none (no vehicle class names one).
uint32_t GetSeatingMeshHash(const EntityClass* cls);
