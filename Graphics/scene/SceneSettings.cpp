/*
 * Stores the level's scene values and derives the working distances from them on request, so the
 * getters follow a changed view distance at once. The range setters also push results outward, to
 * the cameras of the existing views and to the far-scene start and near-scene far clip kept
 * elsewhere. A later change of the video settings does not refresh those pushed values here.
 */
#include "Graphics/scene/SceneSettings.h"

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "base/ConsoleEntry.h"

namespace {

LevelSceneSettings s_settings;
FrameSwitchRecord s_switches;

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }
// With 72 and 300, t = 0.5 gives 186; a t outside 0 to 1 gives one of the ends.
float Blend(float min, float max, float t) { return min + (max - min) * Clamp01(t); }
// NaN fails the comparison too, and so becomes 0.
float Positive(float v) { return v > 0.0f ? v : 0.0f; }

}  // namespace

const LevelSceneSettings& GetLevelSceneSettings() { return s_settings; }

namespace {
bool s_sceneFlag = false;
}  // namespace

void ResetLevelSceneSettings(uint32_t clearColor) {
    s_settings = LevelSceneSettings{};
    s_sceneFlag = false;
    // Must follow the whole-struct assignment, which puts both colours back to their default.
    s_settings.fogColor = s_settings.reflectionFogColor = clearColor;
}

FrameSwitchRecord& FrameSwitches() { return s_switches; }

void RegisterFrameConsoleVariables() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    // The entries hold addresses of s_switches, which has static storage, so they stay valid for
    // the whole run.
    const uint32_t kBool = ConsoleTypeWord(kConsoleBool, 1);
    ConsoleRegisterVariable("render.Reflections", {kBool, &s_switches.reflections});
    ConsoleRegisterVariable("render.FarScene", {kBool, &s_switches.farScene});
    ConsoleRegisterVariable("Reflections.Enable", {kBool, &s_switches.reflectionsEnable});
    ConsoleRegisterVariable("Interface.Enable", {kBool, &s_switches.interfaceEnable});
    ConsoleRegisterVariable("nearScene.PushInfinite", {kBool, &s_switches.pushInfinite});
    ConsoleRegisterVariable("Reflections.Draw", {kBool, &s_switches.reflectionsDraw});
}

void SetSceneFlag(bool on) { s_sceneFlag = on; }
bool GetSceneFlag() { return s_sceneFlag; }

void SetLevelFogRange(float start, float end) {
    s_settings.fogStart = start;
    s_settings.fogEnd = end;
}

void SetLevelSecondFogRange(float start, float end) {
    s_settings.secondFogStart = start;
    s_settings.secondFogEnd = end;
}

void SetLevelFogColor(uint32_t colour) { s_settings.fogColor = colour; }
void SetReflectionFogColor(uint32_t colour) { s_settings.reflectionFogColor = colour; }

void SetLevelSceneRanges(float nearClip, float farStartMin, float farStartMax, float nearFarMin, float nearFarMax) {
    // Equal ends make the blend give 100000 at every view distance. The switch is read at this
    // call, so flipping it later leaves the stored range alone until the next one.
    if (s_switches.pushInfinite != 0) nearFarMin = nearFarMax = 100000.0f;
    s_settings.nearClip = nearClip;
    s_settings.farSceneStartMin = Positive(farStartMin);
    s_settings.farSceneStartMax = Positive(farStartMax);
    s_settings.nearFarClipMin = Positive(nearFarMin);
    s_settings.nearFarClipMax = Positive(nearFarMax);
    // The fields must be stored before this, since the getters called below derive their values
    // from them.
    for (int i = 0; i < kMaxViews; ++i)
        if (RenderView* v = GetView(i); v != nullptr && v->camera != nullptr)
            v->camera->SetNearFar(GetNearClip(), GetNearSceneFarClip());
    SetFarSceneStart(GetFarSceneStart());
    SetNearSceneFarClip(GetNearSceneFarClip());
}

void SetLevelFarSceneRange(float endMin, float endMax) {
    s_settings.farSceneEndMin = endMin;
    s_settings.farSceneEndMax = endMax;
    // The minimum alone decides: at 0 or below it turns the far scene off, whatever the maximum
    // is.
    for (int i = 0; i < kMaxViews; ++i)
        if (RenderView* v = GetView(i); v != nullptr && v->camera != nullptr) v->farScene = endMin > 0.0f ? 1 : 0;
}

void SetZoomScalingScene(bool on) { s_settings.zoomScalesScene = on; }

float GetNearClip() { return s_settings.nearClip; }

float GetNearSceneFarClip() {
    return Blend(s_settings.nearFarClipMin, s_settings.nearFarClipMax, GetVideoSettings().viewDistance);
}

float GetFarSceneStart() {
    return Blend(s_settings.farSceneStartMin, s_settings.farSceneStartMax, GetVideoSettings().viewDistance);
}

// Blends by the far view distance, not the one the other two use: the default 1500 and 3000 give
// 1875 at 0.25.
float GetFarSceneEnd() {
    return Blend(s_settings.farSceneEndMin, s_settings.farSceneEndMax, GetVideoSettings().farViewDistance);
}

bool IsZoomScalingScene() { return s_settings.zoomScalesScene; }
