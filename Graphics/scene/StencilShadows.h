// Stencil shadows: the per-view shadow-caster planes and the stencil-shadow
// switch (on at program start; the reflection pass turns it off while it draws).
//
//   SetupShadowCasterPlanes(&camera);
//   if (AreStencilShadowsEnabled()) ...
//
// Main thread only.
#pragma once

class RedCamera;

void SetupShadowCasterPlanes(RedCamera* camera);
bool AreStencilShadowsEnabled();
void SetStencilShadowsEnabled(bool on);
