// Light selection: the light set that lights one object (the ambient part,
// up to two directional lights, `maxOmni` (at most four) omni lights and one
// spot light, ranked by brightness at the object) from the lights the
// current view sees (UpdateLightsForView, LightManager.h), the default
// lights and the ambient regions. Callers make the result current with
// SetCurrentLightSet (DrawQueues.h); a set lives until the pool wraps.
//
//   SetCurrentLightSet(SelectLightsForObject(Vector4(c.x, c.y, c.z, r), 4, false, false, false));
//   SetCurrentLightSet(SelectLightsForBox(box, 4, true, true, false));   // min x, y, z, max x, y, z
//
// Main thread only.
#pragma once

#include "platform/d3d9/D3DXMath.h"

struct LightSet;

// The sphere is (centre x, y, z, radius). skipRegions: no ambient regions;
// dynamicOnly: no static lights (nor regions); noProjectors: no light that
// projects a texture. With lighting switched off: the default light set.
const LightSet* SelectLightsForObject(const Vector4& sphere, int maxOmni, bool skipRegions, bool dynamicOnly,
                                      bool noProjectors);
// The same for a box: omni and spot lights by their distance to the box.
const LightSet* SelectLightsForBox(const float box[6], int maxOmni, bool skipRegions, bool dynamicOnly,
                                   bool noProjectors);
// The view's default light set (the renderer's).
const LightSet* GetWorldLightSet();
// The visible lists changed, or a filed omni or spot light moved or changed
// its range: the selection's index of them is rebuilt before its next use.
void MarkVisibleLightsChanged();
