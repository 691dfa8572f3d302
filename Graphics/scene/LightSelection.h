// Light selection: the light set that lights one object's bound sphere (the
// ambient part, up to two directional, `maxOmni` omni and one spot light).
// Callers make the result current with SetCurrentLightSet (DrawQueues.h).
//
//   SetCurrentLightSet(SelectLightsForObject(Vector4(c.x, c.y, c.z, r), 4, false, false, false));
#pragma once

#include "platform/d3d9/D3DXMath.h"

struct LightSet;

// The sphere is (centre x, y, z, radius). skipRegions: no ambient regions;
// dynamicOnly: no static lights; noProjectors: no texture projectors.
const LightSet* SelectLightsForObject(const Vector4& sphere, int maxOmni, bool skipRegions, bool dynamicOnly,
                                      bool noProjectors);
