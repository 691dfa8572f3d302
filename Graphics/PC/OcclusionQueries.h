// Occlusion queries of the depth pre-pass: the device spine's entry points.
//
//   CreateOcclusionResources();     // after every display-mode change and reset
//   StartOcclusionBank(frame);      // BeginFrame: odd frames the upper halves
//   DrawOcclusionTests();           // EndFrame: the tests still pending
//
// None exist in the headless mode. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

void CreateOcclusionResources();
void ReleaseOcclusionResources();
void StartOcclusionBank(uint32_t frameNumber);
void DrawOcclusionTests();
// The next query of the current bank; null when the bank is used up (always in the headless mode).
IDirect3DQuery9* TakeOcclusionQuery();
// Until the query pool is built: the queries TakeOcclusionQuery hands out, in
// order (tests; not owned, null or 0 hands out none).
void ProvideOcclusionQueries(IDirect3DQuery9* const* queries, uint32_t count);
