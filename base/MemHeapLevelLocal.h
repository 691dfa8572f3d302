// What base's own modules ask of the heaps' level discard (base/MemHeap).
//
//   MemHeapRunLevelDiscardHooks();   // MemoryPool::ReleaseAll, before the pools' blocks go
#pragma once

// Runs the level-discard hooks over the per-load heaps' span (none laid out:
// nothing), while the level's memory is still whole.
void MemHeapRunLevelDiscardHooks();
