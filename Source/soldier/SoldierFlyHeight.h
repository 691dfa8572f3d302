// The mission's maximum fly height for players ("SetMaxPlayerFlyHeight";
// 200 by default): soldiers in the air are pushed down within 5 m of it.
//
//   SetMaxPlayerFlyHeight(150.0f);
//   float top = GetMaxPlayerFlyHeight();
//   ResetMaxPlayerFlyHeight();        // level unload: back to 200
#pragma once

float GetMaxPlayerFlyHeight();
// A value that is not finite is ignored.
void SetMaxPlayerFlyHeight(float height);
void ResetMaxPlayerFlyHeight();
