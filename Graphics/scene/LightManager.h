// The light manager: per view, the lights in sight of the camera, and the
// shadows switch that shaders and the frame read.
//
//   UpdateLightsForView(nullptr, 0);    // before the far pass
//   UpdateLightsForView(&camera, 0);    // the near scene
//   if (AreShadowsEnabled()) ...
//
// Main thread only.
#pragma once

class RedCamera;

// Renderer start-up and shutdown: default lights and the shadow region factory.
void LightsStartup();
void LightsShutdown();
void UpdateLightsForView(RedCamera* camera, int view);
bool AreShadowsEnabled();
void SetShadowsEnabled(bool on);
