// Scene services the game asks about outside drawing.
//
//   if (IsCameraDebugActive()) ...   // the renderer's free camera debug mode
#pragma once

bool IsCameraDebugActive();
