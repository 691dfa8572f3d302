// Root classes of the soldier subsystem: EntitySoldierClass (label "soldier").
#pragma once

#include "Source/soldier/EntitySoldierClass.h"
