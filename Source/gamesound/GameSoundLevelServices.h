// The game's glue around the sound engine: its start and stop, the per-level
// preparation and tear-down, the per-frame step on real time, the user
// volumes on the mixing buses, and the level-scoped hooks of the game's
// sound modules.
//
//   SetSoundStartSettings(settings);          // the command line's sound options
//   StartSound(0, true);                      // game start (0: software output, type 1)
//   ResetSoundForLevel(); ...level files...; InitSoundVolumes();
//   UpdateSound();                            // every frame; steps the engine every 0.02 s of real time
//   UnloadGameSound();                        // level unload
//   StopSound(true);                          // game end
//
// Main thread only; the engine operations take the engine lock themselves.
#pragma once

#include <cstdint>

struct SoundStartSettings {
    bool silent = false;   // output type 4 ("nosound")
    float bufferLengthMs = 100.0f;
    int sampleRate = 48000;
    int voices = 32;
};
void SetSoundStartSettings(const SoundStartSettings& settings);
const SoundStartSettings& GetSoundStartSettings();

// Starts the engine once (output type 0 means 1); true when it runs.
bool StartSound(int outputType, bool effects);
// Stops voice chat, unloads the game sound and stops the engine.
void StopSound(bool stopFileThread);
bool IsSoundRunning();
// The front end's change of output: false outside the front end, or when the
// output cannot be had.
bool RestartSound(int outputType, bool effects);
bool ConsumeSoundRestarted();
// The two front-end availability flags (hardware output; effects).
bool IsHardwareSoundAvailable();
bool IsSoundEffectsAvailable();
void StopAllSounds();
// Steps the engine with the real time gathered once more than 0.02 s has;
// then the music and the timed script sounds.
void UpdateSound();
// One step of the engine and the music by `dt` now, whatever the clock says
// (the script's sound switch-off).
void StepSound(float dt);
void ResetSoundForLevel();
void InitSoundVolumes();
void SetSoundVolumes(float effects, float music, float volumeA, float volumeB, float master);
void UnloadGameSound();
void RequestMusicMute();
void StopStreamChannel(int channel);
void SetSoundHeap(int heap);
int GetSoundHeap();
// The counter UpdateSound reads (tests); null restores the performance counter.
using SoundCounterFn = uint64_t (*)();
void SetSoundCounter(SoundCounterFn counter, uint64_t ticksPerSecond);
// The game state's reading of the sound configuration of "core.lvl" again
// (RestartSound), installed at game start.
using SoundReloadFn = void (*)();
void SetSoundReloadHook(SoundReloadFn reload);

void SetVoiceOverSwitches(bool commandPost, bool heroMusic, bool heroVoiceOver);
// The command-post voice-over switch alone ("ScriptCB_EnableCommandPostVO").
void SetCommandPostVoiceOver(bool on);
void SetHeroMusicSwitch(bool on);
void SetHeroVoiceOverSwitch(bool on);
// The sound debug overlay (SoundDebugDisplay).
void CreateSoundDebugDisplay();
void DeleteSoundDebugDisplay();
void SetupSoundDebugDisplay();
void CreateVoiceOverManager();
// The manager speaks from now on (a local player's spawn cue; a network game
// enables it at once).
void EnableVoiceOverManager();
// The voice-over manager's current music, when it is a streamed sound, is
// flagged to loop as music and started (the results screen's music).
void StartVoiceOverMusic();
uint32_t GetVoiceOverMusicStarts();
void ResetSoundEntities();
// The level music's step outside the sound frame (the mission end's banner
// and fade); the calls are counted.
void UpdateLevelMusic(float dt);
uint32_t GetLevelMusicUpdates();
