// Scene services the game asks about outside drawing, and what the game
// publishes for the scene.
//
//   if (IsCameraDebugActive()) ...   // the renderer's free camera debug mode
//   SetFrameStep(gameDt);            // the game update, once a frame
//   channel.Advance(GetFrameStep());
#pragma once

bool IsCameraDebugActive();

// The current frame's game time step in seconds (0 until the game publishes one).
void SetFrameStep(float seconds);
float GetFrameStep();
