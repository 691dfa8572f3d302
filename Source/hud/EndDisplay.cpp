/*
 * Carries a decided mission to its close through the bits of flags_ and one countdown, timer_.
 * OnMissionOver records the winners, shows the banners and starts the music; Run counts the timer
 * down each frame and then starts a fade on each view. OnFadedToBlack answers with kBlack, and Run
 * waits for that bit before it plays the end movie or calls Finish. s_display owns the one
 * instance and also tells a late fade callback whether its display is still the current one.
 */
#include "Source/hud/EndDisplay.h"

#include <new>

#include "Graphics/scene/RenderViews.h"
#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/ScreenTransition.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/VoiceOverManager.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/MissionRules.h"
#include "Source/shell/ShellLevelServices.h"
#include "base/Log.h"
#include "sound/Bus.h"
#include "sound/SoundServices.h"

namespace {

EndDisplay* s_display = nullptr;

struct TexRow {
    float uL, vT, uR, vB;
};
// One texture holds both banners: victory in its upper half (v 0 to 0.5), defeat in its lower
// half.
constexpr TexRow kVictoryRow = {0.0f, 0.0f, 1.0f, 0.5f};
constexpr TexRow kDefeatRow = {0.0f, 0.5f, 1.0f, 1.0f};

// Cuts the text to 63 characters plus the terminator; null becomes an empty string, which Run
// takes as no movie.
void CopyText(char* out, const char* text) {
    int i = 0;
    if (text != nullptr)
        for (; i < EndDisplay::kMovieText - 1 && text[i] != 0; ++i) out[i] = text[i];
    out[i] = 0;
}

bool IsSide(int side) { return side >= 0 && side < EndDisplay::kSides; }

// The tiny sound step has to sit between the stop and the switch-off, while updates are not yet
// disabled here.
void StopSoundsForFade() {
    StopAllSounds();
    StepSound(0.0001f);
    Snd::SetUpdateEnabled(false);
}

}  // namespace

EndDisplay::EndDisplay() {
    for (int i = 0; i < kMaxViews; ++i) {
        banners_[i].SetVisible(false);
        groups_[i].AddChild(&banners_[i]);
    }
    Thread::Start(0, 0);
}

// Only groups that were really placed are taken out of their views. The banners are detached by
// hand because they are members destroyed before the groups, which would otherwise still list
// them.
EndDisplay::~EndDisplay() {
    for (int i = 0; i < kMaxViews; ++i) {
        if (placed_[i]) RemoveViewScreenElement(i, &groups_[i]);
        groups_[i].RemoveAllChildren();
    }
    Thread::Stop();
}

// The camera manager's views, bounded by the display's arrays.
int EndDisplay::ViewCount() const {
    const CameraManager* cameras = GetCameraManager();
    // Without a camera manager one view is assumed; a count of 5 becomes 2 and a negative one 0.
    const int n = cameras != nullptr ? cameras->GetViewCount() : 1;
    return n < 0 ? 0 : (n > kMaxViews ? kMaxViews : n);
}

void EndDisplay::InitBanner() {
    const int views = ViewCount();
    for (int i = 0; i < views; ++i) {
        // placed_ keeps the call's result, so a repeated InitBanner adds only the groups that are
        // not in a view yet.
        if (!placed_[i]) placed_[i] = AddViewScreenElement(i, &groups_[i], 0.5f, 0.5f, true);
        banners_[i].SetVisible(false);
        banners_[i].SetTexture(kBannerTexture);
        banners_[i].SetSizeAligned(256.0f, 64.0f, 1, 1);
    }
}

void EndDisplay::HideBanners() {
    for (RedBitmapElement& banner : banners_) banner.SetVisible(false);
}

void EndDisplay::OnMissionOver(uint32_t winnerMask, float serverDelay) {
    const bool wasEnded = IsEnded();
    flags_ = static_cast<uint8_t>((flags_ | kEnded) & ~kBlack);
    winnerMask_ = winnerMask;
    SK_LOG(LOG_INFORM, "end display: winner mask 0x%08X", winnerMask);
    // With no winner the timer is left alone; on a new display it is 0, so the next Run starts the
    // fade at once.
    if (winnerMask == 0) return;
    SetLastBattleVictory((winnerMask & 2u) != 0 ? 1 : 2);
    // A dedicated server gets no banner or music, only its own delay before the fade.
    if (IsNetworkGame() && IsNetParticipant() && IsDedicatedServer()) {
        timer_ = serverDelay;
        return;
    }
    const VoiceOverManager* voices = GetVoiceOverManager();
    int musicTeam = voices != nullptr ? voices->GetLocalTeam() : 0;
    // A team outside 0 and 1 would index past music_, so side 0 stands in for it.
    if (!IsSide(musicTeam)) musicTeam = 0;
    const bool musicWon = (winnerMask & (1u << (musicTeam + 1))) != 0;

    HideBanners();
    const int views = ViewCount();
    for (int i = 0; i < views; ++i) {
        const Character* c = GetLocalPlayerCharacter(i);
        if (c == nullptr) continue;
        const int team = c->GetTeamIndex();
        // The range test comes first because shifting by a negative count or by 32 and more is
        // undefined.
        const bool won = team >= 0 && team < 32 && (winnerMask & (1u << team)) != 0;
        const TexRow& row = won ? kVictoryRow : kDefeatRow;
        banners_[i].SetVisible(true);
        banners_[i].SetColor(won ? kVictoryTint : kDefeatTint);
        banners_[i].SetTexCoords(row.uL, row.vT, row.uR, row.vB, false);
    }
    // A repeated call refreshes the banners and the timer but does not restart the music.
    if (!wasEnded) {
        if (Snd::Bus* effects = Snd::FindBus(kEffectsBus)) effects->SetGain(0.0f, true);
        StopAllSounds();
        // Must follow StopAllSounds, which would silence it. Side 1 with mask 2 tests bit 2, has
        // lost and plays entry 2 * 1 + 1 = 3.
        music_[2 * musicTeam + (musicWon ? 0 : 1)].Play();
        flags_ = static_cast<uint8_t>(flags_ & ~kFadeStarted);
    }
    timer_ = kBannerSeconds;
}

bool EndDisplay::Run(float dt) {
    if (!IsEnded()) return true;
    timer_ -= dt;
    // kFadeStarted lets the fade begin once only, although the timer stays at or below 0 from here
    // on.
    if ((flags_ & kFadeStarted) == 0 && timer_ <= 0.0f) {
        const int views = ViewCount();
        for (int i = 0; i < views; ++i) ScreenTransition::Begin(1.0f, 0.0001f, i, 0.0f, 2, 2, OnFadedToBlack, this);
        StopSoundsForFade();
        flags_ |= kFadeStarted;
    }
    UpdateLevelMusic(dt);
    // The movie needs a black screen, both names, bit 1 of the winner mask and a campaign;
    // kMovieStarted keeps it from starting again on the next frame.
    if (timer_ <= 0.0f && (flags_ & kMovieStarted) == 0 && (flags_ & kBlack) != 0 && movieFile_[0] != 0 &&
        movieName_[0] != 0 && (GetWinnerMask() & 2u) != 0 && GetCampaignFlag()) {
        OvInputManager::FlushInput();
        StopSoundsForFade();
        GameMovie::PlayInGameMovie(movieFile_, movieName_);
        flags_ |= kMovieStarted;
    }
    // The screen transition always exists here: the sequence waits for black.
    if (IsDone() && (flags_ & kBlack) != 0) Finish();
    return true;
}

void EndDisplay::OnFadedToBlack(void* display) {
    auto* self = static_cast<EndDisplay*>(display);
    // The pointer is compared before it is used, so a fade that outlives its display does not
    // touch freed memory.
    if (self == nullptr || self != s_display) return;
    self->flags_ |= kBlack;
    for (int i = 0; i < self->ViewCount(); ++i) SetViewOverlayColor(i, 0xFF000000u);
}

// Leaves kBlack set while clearing the overlays, since IsDoneAndBannersHidden still asks for that
// bit afterwards.
void EndDisplay::Finish() {
    HideBanners();
    if ((flags_ & kBlack) != 0)
        for (int i = 0; i < ViewCount(); ++i) SetViewOverlayColor(i, 0);
    timer_ = 0.0f;
    if (Snd::Bus* inGame = Snd::FindBus(kInGameBus)) inGame->SetGain(0.0f, true);
    // Run calls Finish only when no movie is playing, so this matters to a caller that finishes
    // during the movie.
    if ((flags_ & kMovieStarted) != 0 && IsMoviePlaying()) SetViewSceneEnabled(0, true);
    Snd::SetUpdateEnabled(false);
}

// A music bus turned down to 0 counts as done, so nobody waits for a track they cannot hear;
// otherwise state 2 on any track means not done.
bool EndDisplay::IsMusicDone() const {
    if (const Snd::Bus* bus = Snd::FindBus(kMusicBus); bus != nullptr && bus->GetUserGain() == 0.0f) return true;
    for (const GameMusic& m : music_)
        if (m.GetHandleState() == 2 || m.GetState() == 2) return false;
    return true;
}

// Either the timer or the music may end first; a playing movie holds the sequence open in both
// cases.
bool EndDisplay::IsDone() const {
    if (!IsEnded()) return false;
    if (timer_ > 0.0f && !IsMusicDone()) return false;
    return !IsMoviePlaying();
}

// The views must have turned black too: without a banner (no local
// character, a dedicated server) or music the fade still comes first.
bool EndDisplay::IsDoneAndBannersHidden() const {
    if (!IsDone() || (flags_ & kBlack) == 0) return false;
    for (const RedBitmapElement& banner : banners_)
        if (banner.IsVisible()) return false;
    return true;
}

bool EndDisplay::IsBannerVisible(int view) const { return view >= 0 && view < kMaxViews && banners_[view].IsVisible(); }

const RedBitmapElement* EndDisplay::GetBanner(int view) const {
    return view >= 0 && view < kMaxViews ? &banners_[view] : nullptr;
}

void EndDisplay::SetMissionEndMovie(const char* file, const char* movie) {
    CopyText(movieFile_, file);
    CopyText(movieName_, movie);
}

void EndDisplay::SetVictoryMusic(int side, const char* name) {
    if (IsSide(side)) music_[2 * side].Open(name);
}
void EndDisplay::SetDefeatMusic(int side, const char* name) {
    if (IsSide(side)) music_[2 * side + 1].Open(name);
}
const GameMusic& EndDisplay::GetVictoryMusic(int side) const { return music_[2 * (IsSide(side) ? side : 0)]; }
const GameMusic& EndDisplay::GetDefeatMusic(int side) const { return music_[2 * (IsSide(side) ? side : 0) + 1]; }

void CreateEndDisplay() {
    // The old display goes first, so its groups leave the views before a new one exists. If the
    // allocation fails, GetEndDisplay returns null.
    DestroyEndDisplay();
    s_display = new (std::nothrow) EndDisplay;
}

void DestroyEndDisplay() {
    delete s_display;
    s_display = nullptr;
}

EndDisplay* GetEndDisplay() { return s_display; }
