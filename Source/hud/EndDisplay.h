// The end display: once a mission is decided every local player sees the
// victory or defeat banner while the side's music plays; after the banner
// time the views fade and the mission update closes the mission.
//
//   CreateEndDisplay();                                  // mission start
//   GetEndDisplay()->OnMissionOver(GetWinnerMask(), 5.0f);
//   while (!GetEndDisplay()->IsDoneAndBannersHidden()) GetEndDisplay()->Run(realDt);
//   GetEndDisplay()->Finish();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/GameMusic.h"

class EndDisplay {
public:
    static constexpr float kBannerSeconds = 7.6f;

    // The banner of the local player's result shows; lastBattleVictory
    // becomes 1 when team 1's bit is in the mask, else 2.
    void OnMissionOver(uint32_t winnerMask, float serverDelay);
    bool Run(float dt);
    void Finish();
    bool IsEnded() const { return ended_; }
    bool IsDone() const;
    bool IsDoneAndBannersHidden() const;
    uint32_t GetWinnerMask() const { return winnerMask_; }
    bool IsBannerVisible() const { return bannerVisible_; }
    // The movie the end of the mission plays from the movie file ("SetMissionEndMovie").
    void SetMissionEndMovie(const char* file, const char* movie);
    const char* GetMissionEndMovieFile() const { return movieFile_; }
    const char* GetMissionEndMovie() const { return movie_; }
    // The music a side (0 or 1) hears when it wins or loses ("SetVictoryMusic", "SetDefeatMusic").
    static constexpr int kSides = 2;
    void SetVictoryMusic(int side, const char* name);
    void SetDefeatMusic(int side, const char* name);
    const GameMusic& GetVictoryMusic(int side) const;
    const GameMusic& GetDefeatMusic(int side) const;

private:
    uint32_t winnerMask_ = 0;
    float timer_ = 0.0f;
    bool ended_ = false;
    bool bannerVisible_ = false;
    char movieFile_[32] = {};
    char movie_[64] = {};
    GameMusic victoryMusic_[kSides];
    GameMusic defeatMusic_[kSides];
};

// The mission's end display, made anew by CreateEndDisplay (mission start); never null.
void CreateEndDisplay();
EndDisplay* GetEndDisplay();
