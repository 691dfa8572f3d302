// The factory of "rumble" regions and their frame: regions named
// "rumble <class> [<group>]" (words of at most 63 characters) whose class is
// a known rumble effect class are made and kept (16; more are refused with a
// warning). Each frame the timers count down (a new delay drawn from the
// class's range once below 0); a local player's camera inside a region whose
// timer is up shakes, hears the class's sound and shows the group's effects.
//
//   new RumbleRegionManager;          // level load
//   UpdateRumbleTimers(dt);           // the camera manager, once a frame
//   RumbleAtCamera(eye, view);        // per local view
//   ResetRumble();                    // level end
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/world/RedRegionFactory.h"
#include "platform/d3d9/D3DXMath.h"

class RumbleRegion;

class RumbleRegionManager : public RedRegionFactory {
public:
    static constexpr int kMaxRegions = 16;

    RumbleRegionManager();
    // Null when the class is unknown, a word too long or the array full.
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;

    static RumbleRegion* GetRegion(int i);
    static int GetRegionCount();
    // Level discard: kept regions in [begin, end) are forgotten.
    static void DropRegionsIn(const void* begin, const void* end);
};

void UpdateRumbleTimers(float dt);
// The first kept region whose timer is up and that holds p fires: a shake of
// the view (when it has room), the sound, the effects. True when one fired.
bool RumbleAtCamera(const Vector3& p, int view);
// Deletes the kept regions and empties the class and effect arrays.
void ResetRumble();
// Frames whose timers were updated since the process began (tests).
uint32_t GetRumbleTimerUpdates();
