// GameMusic: a handle on one of the level's music tracks (Music.h), opened
// by name and played or stopped by whatever holds it: objects, command posts,
// vehicles, the voice-over manager and scripts. The vehicles' music derives
// from it.
//
//   GameMusic m; m.Open("tst_music_a"); m.Play(); ...; m.Stop();
//
// A name that is no track gives a handle without one, on which everything
// does nothing. Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/Music.h"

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
    GameMusic() = default;
    virtual ~GameMusic() = default;
    GameMusic(const GameMusic&) = default;
    GameMusic& operator=(const GameMusic&) = default;

    // Stop, then the track of that name (state 1), or none (state 0); true when found.
    bool Open(const char* trackName);
    // Starts the track unless the handle already plays it and it is playing.
    void Play();
    // A playing handle stops its track (state 1).
    void Stop();
    void Assign(const GameMusic& other) { *this = other; }
    bool IsOpen() const { return GetMusic() != nullptr; }
    bool IsPlaying() const { return GetHandleState() == 2; }
    // The track's name hash; 0 without one.
    uint32_t GetTrack() const;
    Music* GetMusic() const;
    // The handle's own state: 0 no track, 1 opened or stopped, 2 playing.
    int GetHandleState() const { return GetMusic() != nullptr ? state_ : 0; }
    // 2 while the track starts or plays, 1 once it stops or has stopped; the
    // handle's state without a track.
    int GetState() const;
    // The track's replay delay has passed.
    bool IsReadyToReplay() const;

private:
    Music* music_ = nullptr;
    uint32_t generation_ = 0;
    uint8_t state_ = 0;
};
