// The star field of the sky: a seeded random set of coloured points on the
// upper half of a unit sphere, grouped in 36 bins by sky sector, drawn around
// the camera between the first and the other dome layers with horizon fading
// and twinkling (the drawing is the sky renderer's, SkyRenderServices.h).
//
//   SkyStars* s = new SkyStars;  s->Read(scope);   // generates when it has stars
//   s->Render(camera);                             // by the dome's drawing
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Thread.h"

class ChunkCursor;
class RedCamera;

struct StarRecord {
    float x = 0, y = 0, z = 0;
    uint8_t colour[4] = {255, 255, 255, 255};   // B, G, R, A
};
static_assert(sizeof(StarRecord) == 16);

class SkyStars : public Thread {
public:
    static constexpr int kBins = 36;
    static constexpr int kMaxStars = 65536;

    SkyStars();
    ~SkyStars() override;
    bool Run(float dt) override;

    void Read(ChunkCursor& scope);
    void Generate();
    void Render(const RedCamera& camera);
    // The colour of a brightness draw b and a colour draw c (B, G, R, A).
    void StarColour(float b, float c, uint8_t out[4]) const;
    // The stars of a bin; the number a bin gets from the count.
    const std::vector<StarRecord>& Bin(int i) const { return bins_[i]; }
    static void BinCounts(int stars, int out[kBins]);

    int count = 0;
    int seed = 0;
    float brightShare = 0.08f;
    float dimLevel = 0.05f;
    float colourSpread = 1.0f;
    uint8_t tint[4] = {255, 255, 255, 255};
    float twinkle = 0.5f;
    float twinkleRate = 20.0f;
    float time = 0.0f;
    float fadeStart = -1.0f, fadeEnd = -1.0f;
    bool fullSphere = false;
    void* sprite = nullptr;   // the sky renderer's resource

private:
    std::vector<StarRecord> bins_[kBins];
};
