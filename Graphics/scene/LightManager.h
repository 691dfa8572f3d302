// The light manager: the active lights (in order of activation), the lights
// in sight of the current view (one list per kind, dynamic lights first),
// the level's two default directional lights with their weights, the ambient
// light and texture, and the screen shadow-texture state that the shadow
// pass publishes for the shaders. Light selection (LightSelection.h) builds
// each object's light set from these.
//
//   LightsStartup();                         // renderer start-up: white default lights
//   lamp->Activate();                        // RedLight: joins the active list
//   UpdateLightsForView(&camera, 0);         // per view, before the objects select
//   RedLight* sun = FindLight(HashName("sun"));
//   LightsShutdown();                        // unlinks every light still listed
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class RedAmbientLight;
class RedCamera;
class RedDirectionalLight;
class RedLight;
struct RedTexture;

// Renderer start-up and shutdown. Both empty every list first, unlinking the
// lights still listed (links cleared, kLightActive off), so their owners'
// later Deactivate, Activate or delete is harmless. Start-up makes the white
// default lights and ambient light; shutdown deletes them. The weights keep
// their values.
void LightsStartup();
void LightsShutdown();

// Null for id 0; the first active light of that id, else default light 1 or 2
// of that id, else null.
RedLight* FindLight(uint32_t id);

// The ambient light's colours and the default lights' colours (for effects
// that flash the scene). Index 0 or 1 names default light 1 or 2.
void GetAmbientColors(Vector4* top, Vector4* bottom);
void SetAmbientColors(const Vector4& top, const Vector4& bottom);
void SetAmbientColor(const Vector4& colour);
void SetDefaultLightColor(const Vector4& colour, int index);

// The globals other parts read: default light 1 and 2 (index 0 and 1; null
// outside start-up and shutdown), their weights, the ambient light and the
// ambient texture's name hash. SetDefaultLight hands the light over: the
// manager deletes it with the next replacement or at shutdown.
RedDirectionalLight* GetDefaultLight(int index);
void SetDefaultLight(int index, RedDirectionalLight* light);
float GetDefaultLightWeight(int index);
void SetDefaultLightWeight(int index, float weight);
RedAmbientLight* GetAmbientLight();
uint32_t GetAmbientTexture();
void SetAmbientTexture(uint32_t nameHash);
// The sun that shadows fall from: the first default light with
// kLightShadowCaster, else null.
const RedDirectionalLight* GetShadowLight();

// The shadows switch (the game's shadow effect) and the video settings'
// shadow detail 2.
bool AreShadowsEnabled();
void SetShadowsEnabled(bool on);
// Projector rows (1,0,0,0), (0,0,1,0), (0,0,0,1), address mode wrap, switch
// off; the texture is kept.
void ResetShadowTexture();
// From the shadow pass: the texture and the world-to-shadow-texture matrix
// (rows u, v, w = its columns 0, 1 and 3), uploaded at once.
void SetShadowTexture(RedTexture* texture, const Matrix4& m);
void SetShadowAddressMode(uint32_t mode);

// Files the active lights that view `view` sees into the visible lists and
// sets the view's default light set; with no camera only empties the lists.
void UpdateLightsForView(RedCamera* camera, int view);

// The level's own lights (read from its "lght" chunk): the manager deletes
// them at the next start-up or shutdown; one that becomes a default light
// leaves the list (SetDefaultLight owns it). Counted for the reader's report.
void AdoptLevelLight(RedLight* light);
void ReleaseLevelLight(RedLight* light);
uint32_t CountLevelLights();

// The manager's lists, for the lights' own links (RedLight::Activate) and the
// selection: the active list, and the visible list of a kind
// (kLightDirectional, kLightOmni, kLightSpot; others answer the omni list).
KtlList<RedLight>& GetActiveLightList();
KtlList<RedLight>& GetVisibleLightList(uint32_t type);

// What one light selection reads of the manager, in one call: the default
// lights and weights, the ambient light and texture, the visible lists
// (the manager's own record, current at every call).
struct LightSelectionInputs {
    RedDirectionalLight* defaults[2];
    float weights[2];
    RedAmbientLight* ambient;
    uint32_t ambientTexture;
    KtlList<RedLight>* directional;
    KtlList<RedLight>* omni;
    KtlList<RedLight>* spot;
};
const LightSelectionInputs& GetLightSelectionInputs();
