// The session state of a running mission behind MissionSession.h, which the
// mission flow (MissionFlow.cpp: StartMission, FinishMissionLoad, GameUpdate)
// advances.
#pragma once

#include <cstdint>

#include "Source/core/MissionSession.h"
#include "base/FrameTimer.h"

struct MissionSessionState {
    bool missionClockRunning = false;
    FrameTimer missionTimer;
    float simDt = 0.0f;
    float presentDt = 0.0f;
    float tickAccumulator = 0.0f;
    float lastClientTime = 0.0f;
    bool gameOver = false;
    bool endScreenShown = false;
    bool netGameOver = false;
    bool endMarked = false;   // the end was reached and handled this mission
    bool demoMode = false;
    float demoCountdown = 0.0f;
    bool missionLoaded = false;
    int32_t lastBattleVictory = -1;
    bool canSwitchSides = true;
    bool sideChoice = false;
    bool campaign = false;
    bool pauseFreeCamera = false;
    MissionTextGroup waitGroup;
    MissionTextGroup demoGroup;
    char worldName[64] = {};
    char terrainName[64] = {};
    MissionFrameCounts frameCounts = {};
};

extern MissionSessionState g_missionSession;
