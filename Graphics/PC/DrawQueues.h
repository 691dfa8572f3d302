// Draw submission and the draw queues: the device spine's entry points into
// them (records, matrix and light-set pools, heaps and lists, the fixed light
// sets, the depth pre-pass switches and the flush).
//
//   BeginScene();        // EmptyDrawRecords()
//   ...SubmitPrimitive...
//   FlushDrawQueues();   // EndScene: everything queued is drawn
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/D3DXMath.h"

// Empties the draw records, the matrix pool and the light-set pool.
void EmptyDrawRecords();
// The 64 heaps emptied (each knowing its index), the sorted lists' nodes
// returned, the active pass cleared.
void ResetDrawQueues();
// Empties every heap and frees the heap array; returns all list nodes.
void ReleaseDrawQueues();
// Clears the three fixed light sets and gives A and B the black directional light.
void ResetFixedLightSets();
// The current light set becomes fixed set A.
void SelectFixedLightSetA();
void SetZPrepassEnabled(bool on);
void SetPrepassBatchLimit(int limit);
// Draws everything queued (all queue groups); the current light set becomes fixed set A.
void FlushDrawQueues();
// Draws the queue groups of the mask (bits 1, 2, 4, 8, 0x10, 0x20 ...).
void FlushDrawQueueGroups(uint32_t mask);
// The view the depth keys measure against (world to view, near and far distances).
void SetDrawSortView(const Matrix4& view, float nearDistance, float farDistance);
