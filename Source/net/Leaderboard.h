// The leaderboard module the shell's leaderboard screens drive: a request
// state the scripts poll, the player record of the last request and the
// ranked rows. On this platform no online request is made: the state stays
// at 1 (under way), the result set stays empty and the answers are fixed.
//
//   RestartLeaderboardRequest();
//   if (GetLeaderboardState() == 2) GetLeaderboardPlayerData(&record);
//
// States: 0 and 6 failed or idle, 2 done, others under way. Main thread only.
#pragma once

#include <cstdint>

struct LeaderboardStats {
    int64_t experience = 0;
    int32_t shots = 0;
    int32_t hits = 0;
    int32_t headShots = 0;
    int32_t livingStreak = 0;   // seconds
    int32_t narrowEscapes = 0;
    int32_t kills = 0;
    int32_t deaths = 0;
    int32_t captures = 0;
    int32_t vehiclesDestroyed = 0;
    int32_t lastGamePlayed = 0;   // seconds since 1970
    int32_t totalTimePlayed = 0;  // seconds
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t tankBuster = 0;
    int32_t killingSpree = 0;
    int32_t camper = 0;
    int32_t survivalist = 0;
    int32_t traitor = 0;
    int32_t publicEnemy = 0;
    int32_t meat = 0;
    int32_t deadEye = 0;
    int32_t pointMan = 0;
    int32_t points = 0;
    int32_t heroPoints = 0;
    int32_t gamesStarted = 0;
    int32_t gamesFinished = 0;
    int32_t gameRank = 0;
    uint32_t favoriteClass = 0;     // localization key hashes
    uint32_t favoriteVehicle = 0;
    uint32_t favoriteWeapon = 0;
    char nemesis[32] = {};
    char bait[32] = {};
    int32_t nemesisDeaths = 0;
    int32_t baitKills = 0;
};

struct LeaderboardPlayerRecord {
    char name[64] = {};
    int32_t level = 0;
    uint32_t title = 0;   // localization key hash
    LeaderboardStats stats;
};

int GetLeaderboardState();
void RestartLeaderboardRequest();
// True when a record was filled.
bool GetLeaderboardPlayerData(LeaderboardPlayerRecord* out);
bool IsLeaderboardDownloadBusy();
int GetLeaderboardEntryCount();
// True when the module accepted the reset of the player's record.
bool ResetLeaderboardPlayerData();
// Back to its start (every level load and online sign-in).
void ResetLeaderboards();
// As ResetLeaderboards, and the result buffers freed (level unload).
void ReleaseLeaderboards();
// Keeps the current mission's name (at most 63 characters) for the requests.
void RememberLeaderboardMission();
const char* GetLeaderboardMission();
int GetLeaderboardResultCount();
// Hooks of the network update code; no statistics travel on this platform.
void LeaderboardWriteGameUpdate();
void LeaderboardReadGameUpdate();
void LeaderboardSendClientUpdate();
void LeaderboardReceiveClientUpdate();
void LeaderboardJoinPostLoad();
