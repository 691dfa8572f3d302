// The capture status (what a player's command post capture or neutralise bar
// shows) and the spawn status (players of each team in the field, and the
// spawn screen of a player waiting to spawn) of the per-client game update.
// The writers and readers are declared in NetUpdateSections.h.
//
//   WriteCaptureStatus(s, d); ... ReadCaptureStatus(s, GetLocalPlayerSlot(0));
//   const CaptureStatus& c = GetCaptureStatus();   // local player 0's bar
//
// Progress travels as round(progress x 63) in 6 bits. Main thread only.
#pragma once

#include <cstdint>

enum CaptureState : int {
    kCaptureNothing = 0,
    kCaptureCapturing = 1,
    kCaptureNeutralizing = 2,
    kCaptureCapturingInside = 3,
    kCaptureNeutralizingInside = 4,
};

struct CaptureStatus {
    int state = kCaptureNothing;
    int team = 0;
    int contestingTeam = 0;
    float progress = 0.0f;
};

// What the last capture status read for local player 0 said.
const CaptureStatus& GetCaptureStatus();
// Spawn screen states read since the program started (tests).
uint32_t GetSpawnStatesRead();
