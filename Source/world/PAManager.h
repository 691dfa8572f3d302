// PAManager: the level-animation manager, a task (priority 0, group 2) that
// runs every animation group each frame, from mission start
// (CreatePAManager) to level end (DestroyPAManager, which empties the
// animation, key, group and slot tables).
//
//   PAManager* m = GetPAManager();   // null outside a mission
//   m->Run(dt);                      // what the scheduler calls
#pragma once

#include "base/Thread.h"

class PAManager : public Thread {
public:
    bool Run(float timeStep) override;
};

PAManager* GetPAManager();
