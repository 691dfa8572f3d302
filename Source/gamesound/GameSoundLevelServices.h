// The level-scoped hooks of game sound: set-up and tear-down around a level and its frame updates.
//
//   ResetGameSound(); ResolveSoundBuses(); UpdateSound(dt); StopLevelSounds();
#pragma once

void ResetGameSound();
void SetVoiceOverSwitches(bool commandPost, bool heroMusic, bool heroVoiceOver);
void ResolveSoundBuses();
void BeginDeferredSoundRefs();
void StopLevelSounds();
void UpdateSound(float dt);
void StopAllSounds();
// The sound debug overlay (SoundDebugDisplay).
void CreateSoundDebugDisplay();
void DeleteSoundDebugDisplay();
void SetupSoundDebugDisplay();
void CreateVoiceOverManager();
void ResetSoundEntities();
