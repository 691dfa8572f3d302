// The particle renderer's screen-distortion switch: mode-2 batches draw only
// while it is on; the far-scene and reflection passes clear it while they draw.
//
//   const bool kept = IsScreenDistortionEnabled();
//   SetScreenDistortionEnabled(false); ... SetScreenDistortionEnabled(kept);
//
// Main thread only.
#pragma once

void SetScreenDistortionEnabled(bool on);
bool IsScreenDistortionEnabled();
