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
#include "platform/d3d9/D3DXMath.h"

void CreateOcclusionResources();
void ReleaseOcclusionResources();
void StartOcclusionBank(uint32_t frameNumber);
void DrawOcclusionTests();
// The next query of the current bank; null when the bank is used up (always in the headless mode).
IDirect3DQuery9* TakeOcclusionQuery();
// Object tests: a proxy shape (0 sphere, 1 cylinder, 2 cube, 3 cone) drawn
// depth-only at `matrix` with its diagonal scaled; the handle, or -1 when the
// bank is full, no query is left or tests are not admitted. The pixel count is
// read one frame later; false while it is not available.
int RegisterOcclusionTest(const Matrix4& matrix, int shape, const Vector3& scale, int unused);
// Whether RegisterOcclusionTest admits tests at all now (the pool holds queries: real rendering).
bool AreOcclusionTestsAdmitted();
bool ReadOcclusionTest(int handle, DWORD* pixels);
// Until the query pool is built: the queries TakeOcclusionQuery hands out, in
// order (tests; not owned, null or 0 hands out none).
void ProvideOcclusionQueries(IDirect3DQuery9* const* queries, uint32_t count);
