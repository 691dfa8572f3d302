// The role flags and network settings behind NetRoles.h, which the network
// entry points (NetEntry.cpp) set as the shell, a mission load and a session
// go.
#pragma once

struct NetRoleState {
    bool inShell = true;
    bool netGamePending = false;
    bool netGameActive = false;
    bool amHost = false;
    int hostEndpointIndex = -1;
    bool dedicated = false;
    bool singleWorld = true;
    int missionLoadCount = 0;
    bool sessionBegun = false;
    bool tickPhase = true;
    bool gameRunning = true;
    bool frameLock = false;
    bool rawFloatsOption = false;
    int ticksPerSecond = 20;
    int catchUpLimit = 13;
};

extern NetRoleState g_netRoleState;
