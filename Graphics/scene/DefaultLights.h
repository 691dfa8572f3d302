// The scene's two default directional lights (the level's sun and its fill
// light). The first of them whose flags carry kLightShadowCaster is the sun
// that shadows fall from.
//
//   RedDirectionalLight& sun = GetDefaultLight(0);
//   sun.flags_ |= kLightShadowCaster; sun.SetDirection(Vector3(0, -1, 0));
//   const RedDirectionalLight* caster = GetShadowLight();   // null without one
#pragma once

class RedDirectionalLight;

// Index 0 or 1 (other indexes answer light 0).
RedDirectionalLight& GetDefaultLight(int index);
const RedDirectionalLight* GetShadowLight();
