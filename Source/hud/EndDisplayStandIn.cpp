// Stand-in for the end display until the HUD builds it: no banner is drawn and no music plays (the sides' victory and
// defeat tracks are kept); the sequence is done
// the banner time after OnMissionOver, and Finish hides the banner.
#include "Source/hud/EndDisplay.h"

#include "Source/core/MissionSession.h"
#include "base/Log.h"

#include <cstdio>

namespace {
EndDisplay s_display;
}

void EndDisplay::OnMissionOver(uint32_t winnerMask, float) {
    winnerMask_ = winnerMask;
    timer_ = kBannerSeconds;
    ended_ = true;
    bannerVisible_ = true;
    SetLastBattleVictory((winnerMask & 2u) != 0 ? 1 : 2);
    SK_LOG(LOG_INFORM, "end display: winner mask 0x%08X", winnerMask);
}

void EndDisplay::SetMissionEndMovie(const char* file, const char* movie) {
    std::snprintf(movieFile_, sizeof movieFile_, "%s", file != nullptr ? file : "");
    std::snprintf(movie_, sizeof movie_, "%s", movie != nullptr ? movie : "");
    SK_LOG(LOG_INFORM, "end display: movie \"%s\" of \"%s\" (not played)", movie_, movieFile_);
}

void EndDisplay::SetVictoryMusic(int side, const char* name) {
    if (side >= 0 && side < kSides) victoryMusic_[side].Open(name);
}
void EndDisplay::SetDefeatMusic(int side, const char* name) {
    if (side >= 0 && side < kSides) defeatMusic_[side].Open(name);
}
const GameMusic& EndDisplay::GetVictoryMusic(int side) const { return victoryMusic_[side >= 0 && side < kSides ? side : 0]; }
const GameMusic& EndDisplay::GetDefeatMusic(int side) const { return defeatMusic_[side >= 0 && side < kSides ? side : 0]; }

bool EndDisplay::Run(float dt) {
    if (!ended_) return true;
    if (dt > 0.0f) timer_ -= dt;
    if (timer_ <= 0.0f) bannerVisible_ = false;
    return true;
}

void EndDisplay::Finish() {
    bannerVisible_ = false;
    timer_ = 0.0f;
}

bool EndDisplay::IsDone() const { return ended_ && timer_ <= 0.0f; }
bool EndDisplay::IsDoneAndBannersHidden() const { return IsDone() && !bannerVisible_; }

void CreateEndDisplay() { s_display = EndDisplay(); }
EndDisplay* GetEndDisplay() { return &s_display; }
