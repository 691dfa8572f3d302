// Stand-in for the nearby-unit scan until the agent target record and unit noise are built: nothing is noticed.
#include "Source/ai/UnitAwareness.h"

void NoticeNearbyUnits(UnitController*) {}
