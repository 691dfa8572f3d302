/*
 * Holds the process-wide start-up options, clears some of them for a run and recognises a
 * dedicated run.
 */
#include "Source/core/StartupOptions.h"

#include "base/NameHash.h"

StartupOptions g_startupOptions;

void ResetStartupOptionsForRun() {
    g_startupOptions.headless = false;
    g_startupOptions.unseenWindow = false;
    g_startupOptions.soundOff = false;
    g_startupOptions.noPresentPause = false;
    g_startupOptions.noFocusPause = false;
    g_startupOptions.fixedFrameRate = 0.0f;
}

bool IsDedicatedRun() {
    // The mode counts only while autoNet is set, and is compared by name hash.
    return g_startupOptions.autoNet && HashName(g_startupOptions.autoNetMode) == HashName("dedicated");
}
