// Layered and parameter-controlled sounds: the 64 delayed layer starts and
// the parameter sounds the engine step advances.
#pragma once

namespace Snd {

constexpr int kDelayedLayerCount = 64;

void CreateDelayedLayers();
void DestroyDelayedLayers();
void StepDelayedLayers(float dt);
void StepParameterSounds(float dt);

}  // namespace Snd
