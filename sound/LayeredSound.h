// Layered and parameter-controlled sounds: the 64 delayed layer starts and
// the parameter sounds the engine step advances.
#pragma once

namespace Snd {

class Source3D;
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
void DetachAllLayerVoices();
void DetachAllParameterSounds();

}  // namespace Snd
