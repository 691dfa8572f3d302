// The in-game displays the pause menu tells of a pause, by view: each hides
// (show false) while the menu is open and shows again when it closes (the
// kick-vote and capture displays: BootDisplay.h, CaptureDisplay.h). The
// status display's is StatusDisplay::SetPaused (PlayerHudServices.h), the
// message display's MessageDisplay::SetEnabledForPlayer, the hero message
// display's HeroMessageDisplay::SetPaused, the spectator display's
// SpectatorDisplay::SetPaused (SpectatorDisplay.h).
//
//   ReticuleDisplay::SetPaused(view, false);   // the menu opened
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/BootDisplay.h"
#include "Source/hud/CaptureDisplay.h"
#include "Source/hud/SpectatorDisplay.h"

class ReticuleDisplay {
public:
    static void SetPaused(int view, bool show);
};

// What the displays were told (tests): calls of each kind and the last show flag.
struct PausedDisplaysRecord {
    enum Kind { kStatus, kReticule, kCapture, kBoot, kMessage, kHeroMessage, kSpectator, kKinds };
    uint32_t calls[kKinds] = {};
    bool lastShow[kKinds] = {};
    int lastView = -1;
};
const PausedDisplaysRecord& GetPausedDisplaysRecord();
void ResetPausedDisplaysRecord();
// Records one call (the displays' stand-ins).
void NotePausedDisplay(int kind, int view, bool show);
