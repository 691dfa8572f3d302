// The network settings the command line writes and the session reads: the
// join password, the game name, the command-line login,
// the session's rules (difficulty, spawn, heroes, player counts, voice, aim
// assist, names, automatic teams, awards) and the connection figures.
//
//   NetSettings& s = GetNetSettings();
//   StringCopy(s.gameName, "x", sizeof s.gameName);
//
// Passwords are never logged. Main thread only.
#pragma once

#include <cstdint>

// The admin password is kept by the administration interpreter (AdminCommands.h), as a digest only.
struct NetSettings {
    char gameName[64] = {};
    char joinPassword[128] = {};
    // Crc32Block of the join password's characters (0 when none), in the session's two copies.
    uint32_t joinPasswordCheck[2] = {};
    char connectAddress[64] = {};
    // The command-line login: a name and two texts.
    char loginName[32] = {};
    char loginText[64] = {};
    char loginShortText[32] = {};
    bool lanMode = false;
    // The run draws nothing ("+norender"): an autonet client says so in its join requests.
    bool renderless = false;
    int32_t difficulty = 2;
    bool heroes = false;
    // Session copies of the hero rules; the rule copies are the game settings (NetGameSettingsServices.h).
    int32_t heroUnlock = 1;
    int32_t heroUnlockValue = 0;
    int32_t heroPlayer = 1;
    int32_t heroRespawn = 1;
    int32_t heroRespawnValue = 0;
    int32_t heroTeam = 1;
    int32_t playerCount = 2;
    int32_t playerLimit = 64;
    int32_t spawn = 2;
    int32_t voiceMode = 0;
    int32_t sendRate = 1024;
    // x 1,024 when not 0: the local bandwidth, ahead of every other source.
    int32_t localBandwidth = 0;
    // x 40,960 when not 0 and nothing else set the bandwidth.
    int32_t connectionSpeed = 0;
    // Sent with the join request when not 0.
    int32_t joinNumber = 0;
    bool randomizeRotation = false;
    bool aimAssist = true;
    bool showNames = true;
    bool autoAssignTeams = true;
    bool playerAwards = true;
    bool highPingRemoval = false;
    int32_t highPingLimit = 300;
    // The assault score limit ("assscorelimit").
    int32_t assaultScoreLimit = 180;
};

NetSettings& GetNetSettings();
// Every setting back to its default (tests).
void ResetNetSettings();
// Stores the join password and its check value (0 for an empty one).
void SetNetJoinPassword(const char* password);
