// The interface light set: the fixed light set that lights models drawn in
// the interface (draw flag 0x4000000), with its two directional lights of
// its own, both made at start-up pointing straight down in white. The
// interface code adjusts them; RedInterface::Init resets them.
//
//   SetCurrentLightSet(GetInterfaceLightSet());     // the model draw of flag 0x4000000
//   GetInterfaceLight(0).SetDirection(Vector3(0.3f, -1, 0.2f));
//   SetInterfaceAmbient(top, bottom);             // the mean becomes the ambient colour
//   if (GetInterfaceLightSetChangeCount() != seen) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class RedDirectionalLight;
struct LightSet;

const LightSet* GetInterfaceLightSet();
// Light 0 or 1 (other indexes answer light 0).
RedDirectionalLight& GetInterfaceLight(int index);
// The ambient top and bottom colours and their mean.
void SetInterfaceAmbient(const Vector4& top, const Vector4& bottom);
// Clears the set, weights 1.0, both lights entered (count 2), light 0
// specular and no shadow caster, light 1 neither; the change count grows.
void ResetInterfaceLightSet();
uint32_t GetInterfaceLightSetChangeCount();
