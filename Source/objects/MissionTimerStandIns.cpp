// Stand-in for the mission timer table: holds no timers.
#include "Source/objects/MissionTimers.h"

void ClearTimerTable() {}
