// Stand-in for the random points of regions until the region shapes' point draws are built: the region's centre.
#include "Source/world/RedRegion.h"

Vector3 RedRegion::RandomPoint() const { return GetCentre(); }
