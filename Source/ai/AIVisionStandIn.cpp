// Stand-in for the AI vision step until AI vision is built: a unit sees nothing new.
#include "Source/ai/UnitAwareness.h"

void RunUnitVision(UnitController*) {}
