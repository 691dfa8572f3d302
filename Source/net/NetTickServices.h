// The network tick fraction: the blend between the last two network ticks
// (0 in a local game, which replicates nothing).
//
//   SetNetTickFraction(0.25f);
//   float f = GetNetTickFraction();   // 0.25
#pragma once

// Fraction of the current network tick already elapsed, 0..1.
float GetNetTickFraction();
void SetNetTickFraction(float fraction);
