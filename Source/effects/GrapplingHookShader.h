// The shared shader instance the grappling hook draws its cable with: made
// at mission start, dropped at every level unload (null outside a mission).
//
//   CreateGrapplingHookShader();                 // StartMission
//   pcRedShader* s = GetGrapplingHookShader();   // the cable's draw
//   ReleaseGrapplingHookShader();                // every unload
//
// Main thread only.
#pragma once

class pcRedShader;

void CreateGrapplingHookShader();
void ReleaseGrapplingHookShader();
pcRedShader* GetGrapplingHookShader();
