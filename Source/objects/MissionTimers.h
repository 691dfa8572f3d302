// Stand-in for the mission timer table until the mission timers are built.
//
//   ClearTimerTable();   // when the event manager shuts down
#pragma once

void ClearTimerTable();
