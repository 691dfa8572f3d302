// The level's music tracks, read from "mus_" chunks: each plays one streamed
// sound on a stream channel with a fade-in and a fade-out, a minimum and a
// maximum play time, a replay delay and a priority. Tracks asked for (through
// GameMusic handles) sit in the active list, the others in the idle list,
// both sorted by key from the highest down; UpdateMusic lets the first active
// track play and fades the others out.
//
//   LoadMusicChunk(chunk);                 // the level loader (GameSoundChunkReaders.h)
//   Music* m = FindMusic("tst_music_a");   // GameMusic::Open does this
//   UpdateMusic(dt);                       // every game sound step
//   ClearMusic();                          // the level's unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"

class FileChunk;
namespace Snd {
class StreamChannel;
}

class Music {
public:
    enum State : int { kStarting = 1, kPlaying = 2, kStopping = 3, kStopped = 4, kPausing = 5, kPaused = 6 };
    enum Request : int { kRequestPlay = 2, kRequestStop = 4, kRequestPause = 6 };
    static constexpr uint32_t kKindMusic = 0x9F9C4FD4u;
    static constexpr uint32_t kKeySoundStream = 0x2E93EF4Cu;
    static constexpr uint32_t kKeyMinPlayTime = 0x6813BE83u;
    static constexpr uint32_t kKeyMaxPlayTime = 0x319A9661u;
    static constexpr uint32_t kKeyReplayDelay = 0x35724887u;

    // Without a streamed definition nothing; starting or playing: the resume
    // position goes back to 0; stopped: into the active list by its key.
    void Start();
    // A stopped track goes to the idle list; the request becomes stop.
    void Stop();
    // The clocks of the state, then the request.
    void Step(float dt);
    // priority + 0.0001 once the replay delay has passed (or is ignored), else 0.
    float ComputeSortKey() const;

    // One key of a "mus_" track; a non-finite value keeps the old one.
    void SetValue(uint32_t key, uint32_t word);

    SoundRef stream;
    uint32_t name = 0;
    float fadeInTime = 1.0f;
    float fadeOutTime = 1.0f;
    Snd::StreamChannel* channel = nullptr;
    float minPlayTime = 0.0f;
    float maxPlayTime = 3.4028235e38f;
    float elapsed = 0.0f;
    float replayDelay = 0.0f;
    float timeSinceStop = 0.0f;
    uint32_t resumePosition = 0;
    float priority = 0.0f;
    float sortKey = 0.0f;
    int state = kStopped;
    int request = kRequestStop;
    // List links: the list the track is in (1 active, 0 idle), its neighbours.
    Music* prev = nullptr;
    Music* next = nullptr;
    bool active = false;
    uint32_t stepSerial = 0;

private:
    void StartOnChannel();
    void StopOnChannel();
};

Music* FindMusic(const char* name);
Music* FindMusicByHash(uint32_t nameHash);
// Reads every "Music" record of a "mus_" chunk; false when none was read.
bool ReadMusicChunk(FileChunk& chunk);
void UpdateMusic(float dt);
// Every active track stopped at once (its channel asked to stop).
void StopAllMusic();
// StopAllMusic, then every track returned to the pool.
void ClearMusic();
void SetMusicIgnoreDelay(bool ignore);
bool GetMusicIgnoreDelay();
// Tracks holding a started channel.
int GetStartedMusicCount();
// The "Music" pool the tracks come from.
class MemoryPool;
MemoryPool& GetMusicPool();
// Bumped whenever the tracks go: a handle made before holds no track.
uint32_t GetMusicGeneration();
