// Stand-in for game music until the music player is built: a track is named and marked playing, nothing sounds,
// and the active list is empty.
#include "Source/gamesound/GameMusic.h"

#include "base/NameHash.h"

bool GameMusic::Open(const char* trackName) {
    track_ = trackName != nullptr && trackName[0] != 0 ? HashName(trackName) : 0;
    playing_ = false;
    return track_ != 0;
}

void GameMusic::Play() {
    if (track_ == 0) return;
    playing_ = true;
    ++plays_;
}

void GameMusic::Stop() { playing_ = false; }

// No track ends here: the live state is the handle's.
int GameMusic::GetState() const { return GetHandleState(); }

void UpdateMusic(float) {}
void StopAllMusic() {}
void ClearAllMusic() {}

int GetActiveMusicTracks(MusicTrackView*, int) { return 0; }
