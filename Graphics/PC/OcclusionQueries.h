// Occlusion queries: a pool of 4,048 device queries in two banks that
// alternate by frame, so a query issued in frame f is read in frame f + 1
// without waiting, and object tests: a proxy shape (0 sphere, 1 cylinder,
// 2 cube, 3 cone) drawn depth-only at the end of the scene, its pixel count
// read one frame later.
//
//   CreateOcclusionResources();     // after every display-mode change and reset
//   StartOcclusionBank(frame);      // BeginFrame: odd frames the upper halves
//   int h = RegisterOcclusionTest(world, 2, {r, r, r}, 0);   // -1: no test
//   DrawOcclusionTests();           // after render layer 5, and in EndFrame
//   ReadOcclusionTest(h, &pixels);  // next frame; false while not available
//
// The headless mode's null device makes no queries: the pool stays empty, no
// query is handed out and no object test is admitted. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DXMath.h"

constexpr uint32_t kOcclusionQueries = 4048;      // two banks
constexpr uint32_t kOcclusionBankQueries = kOcclusionQueries / 2;
constexpr uint32_t kOcclusionBankTests = 700;     // entries a bank; 699 used a frame
constexpr int kOcclusionShapes = 4;
// The proxies' vertices: three floats of position (layout 0x2), 12 bytes.
constexpr uint32_t kOcclusionProxyLayout = 0x2;
constexpr uint32_t kOcclusionProxyStride = 12;

void CreateOcclusionResources();
void ReleaseOcclusionResources();
void StartOcclusionBank(uint32_t frameNumber);
void DrawOcclusionTests();
// The next query of the current bank; null when the bank is used up (always in the headless mode).
IDirect3DQuery9* TakeOcclusionQuery();
// A test of `shape` at `matrix` with its diagonal scaled by `scale` (meant for
// matrices without rotation); the handle, or -1 when the bank is full, no
// query is left or tests are not admitted. The fourth argument is not used.
int RegisterOcclusionTest(const Matrix4& matrix, int shape, const Vector3& scale, int unused);
// Whether RegisterOcclusionTest admits tests now (the pool holds queries: real rendering).
bool AreOcclusionTestsAdmitted();
// GetData on the test's query without flushing: true when the count is available.
bool ReadOcclusionTest(int handle, DWORD* pixels);

// The proxy shape's triangle strip (positions x, y, z) into `out` (room for
// kMaxOcclusionProxyVertices); yields the vertex count, 0 for an unknown shape.
constexpr uint32_t kMaxOcclusionProxyVertices = 160;
uint32_t BuildOcclusionProxy(int shape, float* out);

// Inspection (tests).
uint32_t CountOcclusionQueries();          // slots of the pool holding a query
uint32_t CountOcclusionTests();            // registered in the current bank
uint32_t CountDrawnOcclusionTests();       // of those, drawn
