// The root classes of placed props, animated props, doors and placed effects
// that every level load registers under their labels.
//
//   new EntityPropClass(HashName("prop")); // a root class under its label
#pragma once

#include "Source/objects/EntityDoorClass.h"
#include "Source/objects/EntityEffectClass.h"
#include "Source/objects/EntityPropAnimatedClass.h"
#include "Source/objects/EntityPropClass.h"
