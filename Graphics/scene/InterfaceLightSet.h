// The interface light set: the light set of models drawn in the interface
// (draw flag 0x4000000, RedModel::Render), with two directional lights of
// its own. Made once at program start: both lights shine along (0, -1, 0)
// in white, the first with the specular flag; white ambient colours; both
// lights at weight 1. The interface code changes the lights' colours and
// directions afterwards.
//
//   GetInterfaceLight(0).SetDirection(Vector3(0.3f, -1, 0.2f));
//   SetCurrentLightSet(GetInterfaceLightSet());
//
// Main thread only.
#pragma once

class RedDirectionalLight;
struct LightSet;

const LightSet* GetInterfaceLightSet();
// Light 0 or 1 of the set (other indexes answer light 0).
RedDirectionalLight& GetInterfaceLight(int index);
