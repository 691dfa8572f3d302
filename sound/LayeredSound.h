// Layered and parameter-controlled sounds: the 64 delayed layer starts and
// the parameter sounds the engine step advances. A layer of delay 0 starts at
// once; a delayed one waits on a free start, or, when all 64 wait, replaces
// the least audible pending start that is less audible than itself.
#pragma once

namespace Snd {

class Source3D;
struct Layer;
struct LayeredSound;

constexpr int kDelayedLayerCount = 64;

void CreateDelayedLayers();
void DestroyDelayedLayers();
void StepDelayedLayers(float dt);
void StepParameterSounds(float dt);
// Fire and forget: every layer starts (after its delay) at the placement, whose
// position and velocity are copied (the caller's vectors may be locals).
void StartLayeredSound(const Source3D* placement, const LayeredSound* sound);
void CancelDelayedLayers();
// The pending delayed starts in start order (tests and the debug display).
int PendingLayerCount();
const Layer* PendingLayer(int index);
void DetachAllLayerVoices();
void DetachAllParameterSounds();

}  // namespace Snd
