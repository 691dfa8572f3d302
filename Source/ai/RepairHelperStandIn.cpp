// Stand-in for the repair helper until it is built: nothing is ever taken to repair, a repair ends at once.
#include "Source/ai/RepairHelper.h"

int32_t RepairHelper::TryStart() { return 0; }
bool RepairHelper::Update() { return false; }
