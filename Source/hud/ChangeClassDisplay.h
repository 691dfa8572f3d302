// The change-class display: made with the mission and deleted at unload; it
// is never started and its run does nothing.
//
//   CreateChangeClassDisplay();    // mission start
//   DestroyChangeClassDisplay();   // unload
//
// Main thread only.
#pragma once

#include "base/Thread.h"

class ChangeClassDisplay : public Thread {
public:
    bool Run(float) override { return true; }
};

void CreateChangeClassDisplay();
void DestroyChangeClassDisplay();
bool HasChangeClassDisplay();
