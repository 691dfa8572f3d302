// Stand-in for the mission timer table: holds no timers.
#include "Source/objects/MissionTimerStandIns.h"

void ClearTimerTable() {}
