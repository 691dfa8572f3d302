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
