// The level's sky: the "sky_" chunk (view and fog settings, the dome of up to
// ten model layers that stay centred on the camera with their timed effects,
// the star field, the terrain's projected maps, sky-object classes) and the
// per-mission SkyDome that keeps it. The dome is a renderable of layer 0
// (sort key -9999) whose drawing is the sky renderer's (SkyRenderServices.h).
//
//   SkyDome::Reset();          // level load: a new dome (CreateSkyDome)
//   ReadSkyChunk(chunk);       // the "sky_" reader
//   SkyDome::Clear();          // unload: the sky objects go
//   SkyDome::Release();        // unload: the dome and its stars go
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class ChunkCursor;
class FileChunk;
struct PropertyRecord;
class SkyStars;

// A timed effect of a dome layer.
struct SkyEffectEntry {
    uint32_t attachPoint = 0;   // HashNameCrc of the layer model's point
    uint32_t effectClass = 0;   // NameHash
    uint32_t instance = 0;      // handle of the running instance, 0 none
    float countdown = 0.0f;
    float minPause = 0.0f, maxPause = 0.0f;
    Vector3 position;
};

struct SkyDomeLayer {
    static constexpr int kMaxEffects = 20;
    uint32_t model = 0;   // NameHash of the layer's model (looked up when drawn); 0 none
    float height = 0.0f;
    float follow = 1.0f;
    bool fixedHeight = false;
    bool flag = false;
    float spinRate = 0.0f;   // turns per second of render time
    Vector3 spinAxis{0, 1, 0};
    int effectCount = 0;
    SkyEffectEntry effects[kMaxEffects];
};

class SkyDome : public Renderable, public Thread {
public:
    static constexpr int kMaxLayers = 10;

    SkyDome();
    ~SkyDome() override;

    bool Run(float dt) override;
    void Render(uint32_t passFlags) override;

    // The dome scope of the chunk.
    void Read(ChunkCursor& scope);

    // The global dome (null between levels) and its level hooks.
    static SkyDome* Get();
    static void Reset();     // level load: a new dome becomes the global one
    static void Setup();     // mission start: nothing
    static void Clear();     // unload: the sky objects go
    static void Release();   // unload: the dome goes

    uint8_t colour[4] = {255, 255, 255, 255};   // B, G, R, A
    uint8_t firstLayerTint[4] = {255, 255, 255, 255};
    int layerCount = 0;
    SkyDomeLayer layers[kMaxLayers];
    SkyStars* stars = nullptr;
    uint32_t fieldClass = 0;   // the object field's class (NameHash), 0 none
    float fieldHeight = 0.0f;

private:
    void ReadLayer(ChunkCursor& scope);
    void ReadTerrainTextures(ChunkCursor& scope);
};

// A view-setting record (also of a split-view scope while there are several views).
void ApplyViewSetting(const PropertyRecord& record);
// R, G, B from values 0-2 (clamped to 0..255); A = 255 with fewer than four, else value 3 clamped.
void ReadColorRecord(const PropertyRecord& record, uint8_t out[4]);
// While set and the level has terrain, soldiers take the terrain's light under them.
bool IsSkyGroundLightOn();

// What the last ReadSkyChunk read (tests, log).
struct SkyReadStats {
    int layers = 0;
    int stars = 0;
    int objectClasses = 0;
};
SkyReadStats GetSkyReadStats();
