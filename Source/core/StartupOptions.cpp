#include "Source/core/StartupOptions.h"

StartupOptions g_startupOptions;

void ResetStartupOptionsForRun() {
    g_startupOptions.headless = false;
    g_startupOptions.unseenWindow = false;
    g_startupOptions.soundOff = false;
    g_startupOptions.noPresentPause = false;
    g_startupOptions.fixedFrameRate = 0.0f;
}
