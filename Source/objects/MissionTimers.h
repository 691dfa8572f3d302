// The mission timer table.
//
//   ClearTimerTable();   // when the event manager shuts down
#pragma once

void ClearTimerTable();
