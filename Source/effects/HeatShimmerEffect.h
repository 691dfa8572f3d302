// HeatShimmerEffect: a band of heat haze at the far end of the view (layer 5):
// a vertical sheet of grid cells standing at the far distance in front of the
// camera, drawn with the "Refraction" shader over the far-scene image (render
// target 1) through a scrolling distortion texture. Its "fx__" settings are
// read and its grid built at every level load, but it is made disabled and
// "enable" is accepted without acting on it, so nothing switches it on.
//
//   CreateAllEffects();             // made disabled; settings back to defaults
//   ... a level's "HeatShimmer" record: SetProperty reads it, the grid is rebuilt ...
//
// The settings are module globals (one heat shimmer a program); the scroll
// speed and distortion texture keep the previous level's values when a level
// names none. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "base/FrameTimer.h"

class pcRedPrimitive;
class pcRedShader;

class HeatShimmerEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0xEAAAAE76u;
    static constexpr uint32_t kSortKey = 10000u;
    static constexpr uint32_t kShaderType = 0x4CC5882Au;   // "Refraction"
    static constexpr uint32_t kVertexFormat = 0x282u;      // position, colour, u, v
    static constexpr uint32_t kStrengthKey = 0x3654D7E0u;
    static constexpr uint32_t kBandHeightKey = 0x44FA1876u;
    static constexpr uint32_t kBaseHeightKey = 0xB099CA7Cu;
    static constexpr uint32_t kScrollSpeedKey = 0xDFC96107u;
    static constexpr uint32_t kGridKey = 0x99000D04u;
    static constexpr uint32_t kTextureKey = 0xA9ACF4E1u;
    static constexpr uint32_t kMaxCells = 64;   // columns and rows each

    struct Settings {
        float baseHeight = 0.0f;
        float bandHeight = 10.0f;
        uint32_t columns = 5, rows = 2;
        float strength = 0.003f;
        float scrollSpeed = 0.0f;
        uint32_t texture = 0;
        float uScale = 1.0f, vScale = 1.0f;
    };

    struct GridVertex {
        float x, y, z;
        uint32_t colour;   // ARGB
        float u, v;
    };
    // The sheet's (columns + 1) x (rows + 1) vertices, row-major from the top,
    // and its one strip of 2 x rows x (columns + 2) - 2 indices.
    static void FillGrid(const Settings& settings, float halfWidth, GridVertex* vertices, uint16_t* indices);

    HeatShimmerEffect();
    ~HeatShimmerEffect() override;
    static HeatShimmerEffect* Get();
    static const Settings& GetSettings();

    void Render(uint32_t flags) override;
    bool DrawsInReflection() const override { return false; }
    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    // Every record is read (values that are not finite are skipped; columns and
    // rows held to 1..64), then the grid is rebuilt.
    void SetProperty(ChunkCursor& scope) override;

    pcRedShader* GetShader() const { return shader_; }
    pcRedPrimitive* GetGrid() const { return grid_; }

private:
    void BuildGrid();

    pcRedShader* shader_ = nullptr;
    pcRedPrimitive* grid_ = nullptr;
    FrameTimer clock_;
};
