// The end display: once a mission is decided every local player sees the
// victory or defeat banner over the game while the side's music plays; the
// banner time later the views fade to black, a campaign won by team 1 may play
// its end movie, and the mission update then closes the mission.
//
//   CreateEndDisplay();                                  // mission start
//   GetEndDisplay()->InitBanner();                       // once the views' HUD exists
//   GetEndDisplay()->OnMissionOver(GetWinnerMask(), 5.0f);
//   while (!GetEndDisplay()->IsDoneAndBannersHidden()) GetEndDisplay()->Run(realDt);
//   GetEndDisplay()->Finish();
//   DestroyEndDisplay();                                 // level unload
//
// It is a cooperative thread (group 0) too. Team indexes are 0-based here
// (team number t + 1). Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Source/gamesound/GameMusic.h"
#include "base/Thread.h"

class EndDisplay : public Thread {
public:
    static constexpr int kMaxViews = 2;
    static constexpr int kSides = 2;
    static constexpr int kMovieText = 64;
    static constexpr float kBannerSeconds = 7.6f;
    static constexpr uint32_t kBannerTexture = 0x0623B25Au;
    static constexpr uint32_t kVictoryTint = 0xFF0156D5u;
    static constexpr uint32_t kDefeatTint = 0xFFC04040u;
    static constexpr uint32_t kEffectsBus = 0xECEB308Au;
    static constexpr uint32_t kInGameBus = 0x985C8F54u;
    static constexpr uint32_t kMusicBus = 0x9F9C4FD4u;   // "Music"
    enum Flag : uint8_t { kEnded = 1, kMovieStarted = 2, kFadeStarted = 4, kBlack = 8 };

    EndDisplay();
    ~EndDisplay() override;

    // Places each view's group in its interface (once per view) and readies
    // the banners, hidden.
    void InitBanner();
    // The banner of each local player's result shows and the music team's
    // music plays; the last-battle victory value becomes 1 when team 1's bit
    // is in the mask, else 2. A mask of 0 only marks the display ended.
    void OnMissionOver(uint32_t winnerMask, float serverDelay);
    bool Run(float dt) override;
    void Finish();
    static void OnFadedToBlack(void* display);

    bool IsEnded() const { return (flags_ & kEnded) != 0; }
    bool IsDone() const;
    // Done, faded to black and every banner hidden: the mission may close.
    bool IsDoneAndBannersHidden() const;
    bool IsMusicDone() const;
    uint8_t GetFlags() const { return flags_; }
    float GetTimer() const { return timer_; }
    uint32_t GetWinnerMask() const { return winnerMask_; }
    bool IsBannerVisible(int view = 0) const;
    const RedBitmapElement* GetBanner(int view) const;

    // The end movie ("SetMissionEndMovie"); longer texts are cut to 63 characters.
    void SetMissionEndMovie(const char* file, const char* movie);
    const char* GetMissionEndMovieFile() const { return movieFile_; }
    const char* GetMissionEndMovie() const { return movieName_; }
    // The music a side (team index 0 or 1; others ignored) hears when it wins
    // or loses ("SetVictoryMusic", "SetDefeatMusic"): handle 2t + outcome.
    void SetVictoryMusic(int side, const char* name);
    void SetDefeatMusic(int side, const char* name);
    const GameMusic& GetVictoryMusic(int side) const;
    const GameMusic& GetDefeatMusic(int side) const;

private:
    int ViewCount() const;
    void HideBanners();

    RedScreenGroupElement groups_[kMaxViews];
    RedBitmapElement banners_[kMaxViews];
    bool placed_[kMaxViews] = {};
    GameMusic music_[2 * kSides];
    char movieFile_[kMovieText] = {};
    char movieName_[kMovieText] = {};
    uint32_t winnerMask_ = 0;
    float timer_ = 0.0f;
    uint8_t flags_ = 0;
};

// The mission's end display: CreateEndDisplay (mission start) replaces it,
// DestroyEndDisplay (unload) deletes it; null outside a mission.
void CreateEndDisplay();
void DestroyEndDisplay();
EndDisplay* GetEndDisplay();
