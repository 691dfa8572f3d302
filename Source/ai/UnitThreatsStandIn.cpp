// Stand-in for the threat record until the AI registries are built: a unit remembers no threat.
#include "Source/ai/UnitAwareness.h"

void UpdateUnitThreats(UnitController*) {}
