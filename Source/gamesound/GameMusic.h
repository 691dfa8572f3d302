// GameMusic: one music track a class names (a hero's theme), opened by name
// and played or stopped by the objects that use it.
//
//   GameMusic m; m.Open("hero_theme"); m.Play(); m.Stop();
#pragma once

#include <cstdint>

// The level music's upkeep: the step of the playing tracks, every track
// stopped, and both track lists emptied (a level unload).
void UpdateMusic(float dt);
void StopAllMusic();
void ClearAllMusic();

// One track of the active list as the sound debug display shows it. States
// and requests: 1 starting, 2 playing, 3 stopping, 4 stopped, 5 pausing, 6 paused.
struct MusicTrackView {
    uint32_t nameHash = 0;
    int state = 4;
    int request = 4;
    uint32_t resumePosition = 0;
    float replayDelay = 0.0f;
    float timeSinceStop = 0.0f;
    float minPlayTime = 0.0f;
    float elapsed = 0.0f;
    float sortKey = 0.0f;
};
// The active list in order, at most `capacity` tracks; yields how many were written.
int GetActiveMusicTracks(MusicTrackView* out, int capacity);

class GameMusic {
public:
    // False for an empty name.
    bool Open(const char* trackName);
    void Play();
    void Stop();
    bool IsOpen() const { return track_ != 0; }
    bool IsPlaying() const { return playing_; }
    uint32_t GetTrack() const { return track_; }
    uint32_t GetPlayCount() const { return plays_; }
    // The handle's own state: 0 no track, 1 opened or stopped, 2 playing.
    int GetHandleState() const { return track_ == 0 ? 0 : (playing_ ? 2 : 1); }
    // The track's live state: 2 while starting or playing, 1 once it is
    // stopping, stopped or ended; the handle's state without a track.
    int GetState() const;

private:
    uint32_t track_ = 0;
    bool playing_ = false;
    uint32_t plays_ = 0;
};
