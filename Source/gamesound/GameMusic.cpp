// The music handle: a track of the level's music and the state the handle asked it for.
#include "Source/gamesound/GameMusic.h"

#include "Source/core/MissionSession.h"
#include "Source/net/NetRoles.h"

// A different generation means tracks have been freed since Open, so the pointer may dangle and is
// not handed out.
Music* GameMusic::GetMusic() const { return generation_ == GetMusicGeneration() ? music_ : nullptr; }

uint32_t GameMusic::GetTrack() const {
    const Music* m = GetMusic();
    return m ? m->name : 0;
}

bool GameMusic::Open(const char* trackName) {
    // Must come before music_ is replaced, since Stop reaches the old track through it.
    Stop();
    music_ = FindMusic(trackName);
    generation_ = GetMusicGeneration();
    state_ = music_ ? 1 : 0;
    return music_ != nullptr;
}

void GameMusic::Play() {
    if (IsMissionOver() && IsInShell()) return;
    Music* m = GetMusic();
    if (m == nullptr) return;
    // A handle already in state 2 starts its track again only once that track has fully stopped.
    if (state_ != 1 && m->state != Music::kStopped) return;
    m->Start();
    state_ = 2;
}

void GameMusic::Stop() {
    Music* m = GetMusic();
    if (m == nullptr || state_ != 2) return;
    m->Stop();
    state_ = 1;
}

int GameMusic::GetState() const {
    const Music* m = GetMusic();
    if (m == nullptr) return state_;
    if (m->state == Music::kStarting || m->state == Music::kPlaying) return 2;
    if (m->state >= Music::kStopping && m->state <= Music::kPaused) return 1;
    return state_;
}

bool GameMusic::IsReadyToReplay() const {
    const Music* m = GetMusic();
    // With a replay delay of 30 and 12 seconds since the stop the difference is 18, so not yet;
    // from 30 seconds on it is ready.
    return m != nullptr && m->replayDelay - m->timeSinceStop <= 0.0f;
}
