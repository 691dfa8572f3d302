// The renderer's quality choices in one 72-byte record. The live record is
// read with GetVideoSettings() and replaced whole with SetVideoSettings()
// (pcRedRenderer.h); the player profile stores it byte for byte, so the
// offsets and the padding bytes below are part of the profile's stored form.
//
//   VideoSettings v = GetVideoSettings();
//   v.textureDetail = 1;
//   SetVideoSettings(v);     // read by each user when it next needs the field
#pragma once

#include <cstddef>
#include <cstdint>

struct VideoSettings {
    uint32_t textureFormat;     // 0 prefer 16-bit, 1 prefer 32-bit, 2 prefer block-compressed
    uint32_t textureDetail;     // 0 low, 1 medium, 2 high
    uint32_t waterDetail;       // 0..2
    uint32_t particleDetail;    // 0..2
    uint32_t shadowDetail;      // 0 off, 1 low, 2 high (shadows drawn only at 2)
    uint8_t postEffects;        // 0 or 1
    uint8_t sceneCopy;          // 0 or 1
    uint8_t padding22[2];
    float colorCurve1;          // 0..1
    float colorCurve0;          // 0..1
    float viewDistance;         // 0..1
    float farViewDistance;      // 0..1
    uint8_t hdr;                // 0 or 1
    uint8_t padding41[3];
    uint32_t width;             // 0: no display mode chosen yet
    uint32_t height;
    uint32_t preset;            // 0 low, 1 medium, 2 high, 3 custom
    uint32_t lightingLevel;     // 0 no dynamic lights, 1, 2
    uint8_t perPixelLighting;   // 0 or 1
    uint8_t padding61[3];
    uint32_t specularLevel;     // 0 off, 1 low, 2 high
    uint32_t terrainDetail;     // 0..2
};

static_assert(sizeof(VideoSettings) == 72, "the profile stores 72 bytes");
static_assert(offsetof(VideoSettings, postEffects) == 20 && offsetof(VideoSettings, colorCurve1) == 24 &&
                  offsetof(VideoSettings, hdr) == 40 && offsetof(VideoSettings, width) == 44 &&
                  offsetof(VideoSettings, perPixelLighting) == 60 && offsetof(VideoSettings, terrainDetail) == 68,
              "stored offsets");

// The live record's defaults (padding zero).
constexpr VideoSettings DefaultVideoSettings() {
    VideoSettings v{};
    v.textureFormat = 2;
    v.textureDetail = 2;
    v.waterDetail = 2;
    v.particleDetail = 2;
    v.shadowDetail = 2;
    v.postEffects = 1;
    v.sceneCopy = 1;
    v.colorCurve1 = 0.5f;
    v.colorCurve0 = 0.5f;
    v.viewDistance = 0.5f;
    v.farViewDistance = 0.5f;
    v.hdr = 0;
    v.width = 0;
    v.height = 0;
    v.preset = 0;
    v.lightingLevel = 0;
    v.perPixelLighting = 1;
    v.specularLevel = 2;
    v.terrainDetail = 2;
    return v;
}
