// The stat icon display: a thread made and deleted with the mission that is
// never started; its run does nothing.
//
//   CreateStatIconDisplay();    // mission start
//   DestroyStatIconDisplay();   // unload
//
// Main thread only.
#pragma once

#include "base/Thread.h"

class StatIconDisplay : public Thread {
public:
    static StatIconDisplay* Get();
    bool Run(float) override { return true; }
};

void CreateStatIconDisplay();
void DestroyStatIconDisplay();
