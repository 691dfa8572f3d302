// The water renderer's face to the water data: its settings (the keys the
// water data does not hold), its drawing resources and its two renderables
// (the surface in layer 5, the under-water tint in layer 9).
//
//   ResetWaterRenderSettings();                 // from ResetWater
//   SetWaterRenderSetting(record);              // from SetWaterProperty
//   ActivateWaterRenderables(); BuildWaterResources();   // the water's finishing
//   FreeWaterResources(); DeactivateWaterRenderables();  // FreeWater
//
// Main thread only.
#pragma once

#include <cstdint>

class RedCamera;
class pcRedShader;
struct PropertyRecord;

constexpr uint32_t kWaterSortKey = 100001;
constexpr uint32_t kUnderWaterSortKey = 0;
constexpr uint32_t kMaxWaterFrames = 50;

struct WaterFrameList {
    uint32_t frames[kMaxWaterFrames] = {};   // texture name hashes of "%s%d"
    uint32_t count = 0;
    float rate = 0.0f;   // frames per second
};

struct WaterRenderSettings {
    uint32_t colour = 0xFFFFFFFFu;         // ARGB
    uint32_t colour2 = 0xFFFFFFFFu;
    uint32_t underColour = 0xFFFFFFFFu;
    float fadeA = 0.2f, fadeB = 0.9f;
    float farDistance = 0.0f;              // 0: the far scene's end
    float animRepeatU = 1.0f, animRepeatV = 1.0f;
    float animScrollU = 0.0f, animScrollV = 0.0f;
    WaterFrameList listA, listB, listC;    // C: the normal-map frames
};

void ResetWaterRenderSettings();
// False for a key the renderer does not know or a record it refused.
bool SetWaterRenderSetting(const PropertyRecord& record);
const WaterRenderSettings& GetWaterRenderSettings();
// The frame of a list at water time t: index f, its successor and the blend.
void GetWaterFrame(const WaterFrameList& list, float t, uint32_t* frame, uint32_t* next, float* blend);

// Multiplies the animated map's repeat by the detail factor and divides its scroll by it.
void ScaleWaterAnimatedMap(float detail);

// The water's draw: 0 the main pass, 0x100000 the reflection plane, 0x20000
// the far scene (the sky dome calls it; with 0x100000 too it draws nothing).
void DrawWater(uint32_t passFlags);
// The wet cells in the camera's view, into the water's table (at most 1,024).
uint32_t GatherVisibleWaterCells(const RedCamera& camera);
uint32_t GetVisibleWaterCellCount();
// The drawing resources' instances (null outside a finished patch water).
pcRedShader* GetWaterOverlayShader();
pcRedShader* GetWaterSurfaceShader();
bool AreWaterRenderablesActive();
// The under-water tint of the current camera (nothing in the far pass or outside mode 0).
void DrawUnderWater(uint32_t passFlags);
// Fills the screen polygon given in unit-square coordinates (x right, y up).
void DrawUnderWaterOverlay(const float (*points)[2], int count);
// The point count of the last tint polygon drawn (0 after the reset), for tests.
int GetUnderWaterPointCount();
void ResetUnderWaterPointCount();

void ActivateWaterRenderables();
void DeactivateWaterRenderables();
void BuildWaterResources();
void FreeWaterResources();
