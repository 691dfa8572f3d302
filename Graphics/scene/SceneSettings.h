// The level's scene settings (fog, near clip, near-scene and far-scene
// distances) and the console switches of the frame passes. The sky reader of
// a level sets them; the frame, the effects, the world and the terrain read
// the derived distances, which blend each minimum and maximum by the video
// settings' view distances.
//
//   SetLevelSceneRanges(0.7f, 72, 300, 120, 500);   // every view camera gets near and far
//   float far = GetNearSceneFarClip();
//   if (FrameSwitches().interfaceEnable) ...
//
// Main thread only.
#pragma once

#include <cstdint>

struct LevelSceneSettings {
    float fogStart = 0.0f, fogEnd = 0.0f;
    float secondFogStart = 0.0f, secondFogEnd = 0.0f;
    uint32_t fogColor = 0xFF000000u;
    uint32_t reflectionFogColor = 0xFF000000u;
    float nearClip = 0.69901854f;
    float farSceneStartMin = 72.0f, farSceneStartMax = 300.0f;
    float nearFarClipMin = 120.0f, nearFarClipMax = 500.0f;
    float farSceneEndMin = 1500.0f, farSceneEndMax = 3000.0f;
    bool zoomScalesScene = true;
};

// The console variables of the passes (bytes, registered once).
struct FrameSwitchRecord {
    uint8_t reflections = 1;        // "render.Reflections"
    uint8_t farScene = 1;           // "render.FarScene"
    uint8_t reflectionsEnable = 1;  // "Reflections.Enable"
    uint8_t interfaceEnable = 1;    // "Interface.Enable"
    uint8_t pushInfinite = 0;       // "nearScene.PushInfinite"
    uint8_t reflectionsDraw = 0;    // "Reflections.Draw" (read by nothing)
};

const LevelSceneSettings& GetLevelSceneSettings();
// The defaults, with both fog colours = the clear colour given.
void ResetLevelSceneSettings(uint32_t clearColor);
FrameSwitchRecord& FrameSwitches();
void RegisterFrameConsoleVariables();

void SetLevelFogRange(float start, float end);
void SetLevelSecondFogRange(float start, float end);
void SetLevelFogColor(uint32_t colour);
void SetReflectionFogColor(uint32_t colour);
void SetLevelSceneRanges(float nearClip, float farStartMin, float farStartMax, float nearFarMin, float nearFarMax);
void SetLevelFarSceneRange(float endMin, float endMax);
void SetZoomScalingScene(bool on);
// The sky's scene flag (kept for the level; read by nothing that draws yet).
void SetSceneFlag(bool on);
bool GetSceneFlag();

float GetNearClip();
float GetNearSceneFarClip();
float GetFarSceneStart();
float GetFarSceneEnd();
bool IsZoomScalingScene();
