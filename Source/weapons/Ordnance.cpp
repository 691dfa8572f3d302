// Stand-in for ordnance until weapons are built.
#include "Source/weapons/Ordnance.h"

#include "Source/collision/CollisionManager.h"

Ordnance::~Ordnance() { CollisionRemoveOrdnance(this); }
