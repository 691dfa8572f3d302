// The prop generator's level settings that the sky chunk's view settings set:
// the range factor, the density and whether props are shown at all; and the
// draw-distance scale of the prop clusters the video settings set (1 at
// start, kept across levels; clusters count a scale below 1 as 1).
//
//   SetPropsShown(false);     // a view setting of 0 hid them (other values leave them)
//
// Main thread only.
#pragma once

void SetPropRangeFactor(float factor);
void SetPropDensity(float density);
// Only ever switches them off; a level load shows them again.
void SetPropsShown(bool shown);
float GetPropRangeFactor();
float GetPropDensity();
bool ArePropsShown();
// Level load: factor 1, density 10, shown.
void ResetPropSettings();
// A scale that is not finite is ignored.
void SetPropDistanceScale(float scale);
float GetPropDistanceScale();
// The distance scale for grass patches (kind 2), 1 for every other kind of prop.
float PropKindDistanceScale(int kind);
