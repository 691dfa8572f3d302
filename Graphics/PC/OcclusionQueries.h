// Occlusion queries of the depth pre-pass: the device spine's entry points.
//
//   CreateOcclusionResources();     // after every display-mode change and reset
//   StartOcclusionBank(frame);      // BeginFrame: odd frames the upper halves
//   DrawOcclusionTests();           // EndFrame: the tests still pending
//
// None exist in the headless mode. Main thread only.
#pragma once

#include <cstdint>

void CreateOcclusionResources();
void ReleaseOcclusionResources();
void StartOcclusionBank(uint32_t frameNumber);
void DrawOcclusionTests();
