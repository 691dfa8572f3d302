// Stand-in for the network tick fraction until the networking subsystem is
// built: the value last set, 0 until then (a local game replicates nothing,
// so nothing reads a blend of network ticks).
//
//   SetNetTickFraction(0.25f);
//   float f = GetNetTickFraction();   // 0.25
#pragma once

// Fraction of the current network tick already elapsed, 0..1.
float GetNetTickFraction();
void SetNetTickFraction(float fraction);
