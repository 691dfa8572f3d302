// The effect framework's level steps and "fx__" reading, beside the level
// hooks of EffectLevelServices.h and the chunk reader of EffectChunkReaders.h.
//
//   CreateAllEffects();                 // level load, before any level file
//   ReadEffectChunk(chunk);             // every "fx__" chunk
//   ReportEffectClassesRead();          // "effects: 2 classes entered, 0 refused" (once per load)
//   DestroyAllEffects();                // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

// The offset-matrix pool's layout (the first step of CreateAllEffects).
void InitEffectMatrixPool();

// Classes the "fx__" records of this load entered and refused.
struct EffectReadCounts {
    uint32_t entered = 0;
    uint32_t refused = 0;
};
const EffectReadCounts& GetEffectReadCounts();
// Logs the counts once after each CreateAllEffects (the effect thread's first run does it).
void ReportEffectClassesRead();
