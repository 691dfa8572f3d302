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

private:
    uint32_t track_ = 0;
    bool playing_ = false;
    uint32_t plays_ = 0;
};
