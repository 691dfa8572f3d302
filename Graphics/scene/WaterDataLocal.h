// The water's shared state inside Graphics/scene: the data module, its
// splash table and ocean, and the water renderer read and write it.
#pragma once

#include <cstdint>

#include "Graphics/scene/WaterData.h"
#include "base/FrameTimer.h"

class pcRedPrimitive;

namespace water_detail {

constexpr uint32_t kMaxVisibleCells = 1024;

struct Patch {
    uint32_t cx = 0, cz = 0;
    pcRedPrimitive* primitive = nullptr;
};

struct VisibleCell {
    float boxMin[3];
    float boxMax[3];
    pcRedPrimitive* patch;
};

struct Ocean {
    Complex* spectrum = nullptr;   // h0, R x C
    float* omega = nullptr;        // R x C
    Complex* grid = nullptr;       // the evolved spectrum, then the heights
    uint8_t* foam = nullptr;       // (R+1) x (C+1)
};

struct State {
    WaterGrid grid;
    uint8_t* map = nullptr;
    uint32_t mapSize = 0;
    float level = 0.0f;
    float bob = 0.0f;
    bool haveLevel = false;
    float waveLow = 0.0f, waveHigh = 1.0f;
    Vector3 boundsMin{0.0f, 0.0f, 0.0f}, boundsMax{0.0f, 0.0f, 0.0f};
    Patch* patches = nullptr;   // file order, sorted by cz * G + cx
    uint32_t patchCount = 0;
    VisibleCell* visible = nullptr;   // kMaxVisibleCells
    FrameTimer clock;
    WaterSplash splashes[kMaxWaterSplashes] = {};
    int splashCount = 0;
    WaterSettings settings;
    int finishing = 0;   // readers seen: "WATR" and the settings
    bool sawChunk = false, sawSettings = false;
    bool finished = false;
    Ocean ocean;
};

State& Water();
// Frees (or, for a discarded heap, forgets) the ocean's arrays.
void FreeOcean(bool release);
bool BuildOceanSpectrum();

}  // namespace water_detail
