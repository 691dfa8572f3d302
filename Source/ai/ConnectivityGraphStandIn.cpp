// Stand-in for the connectivity graph until it is built: no graph is loaded, so nothing is cleared and no point
// is known to be unreachable.
#include "Source/ai/AIUtil.h"
#include "Source/ai/AiLevelServices.h"

void ConnectivityGraph::Clear() {}
bool IsReachable(UnitController*, const Vector3&) { return true; }
