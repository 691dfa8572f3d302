// Draw submission and the draw queues. Nothing draws directly: an owner
// submits a primitive with a shader; the shader picks the queue and the
// technique; the record is filed under a 32-bit sort key; the frame flushes
// the queue groups in its own order, each queue in key order, beginning a
// shader pass only when shader, technique or pass change.
//
//   BeginScene();                                        // EmptyDrawRecords()
//   SetCurrentLightSet(&set);                            // copied unless it is a pool set
//   SubmitPrimitive(prim, shader, &world, 0xFFFFFFFF, 0, nullptr, 0, nullptr);
//   FlushDrawQueueGroups(1 | 2 | 4);                     // opaque first
//   FlushDrawQueues();                                   // the rest; EndScene does it
//
// The frame's camera for the depth sort comes from SetDrawSortView, which
// the transform code calls whenever it rebuilds the view. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/PC/LightSet.h"
#include "platform/d3d9/D3DXMath.h"

class KtlRef;
class pcRedPrimitive;
class pcRedShader;
struct DrawRecord;

constexpr uint32_t kMaxDrawRecords = 4748;
constexpr uint32_t kDrawMatrixPool = 3062;
constexpr uint32_t kLightSetPool = 2048;
constexpr uint32_t kDrawHeaps = 64;
constexpr uint32_t kDrawHeapPushLimit = 0x2000000;
constexpr uint32_t kFlushKeepPools = 0x80000000u;   // FlushDrawQueueGroups: keep matrix and light-set pools

// Draw callback of the device: DrawPassShaderPath or DrawPassFixedFunction (DrawConstants.h).
using DrawPassCallback = void (*)(DrawRecord* record, uint32_t key16, uint32_t pass);
void SetDrawPassCallback(DrawPassCallback callback);

// The layout flags of the record's vertex format; 0 without primitive or format.
uint32_t RecordLayoutFlags(const DrawRecord& record);

void SubmitPrimitive(pcRedPrimitive* primitive, pcRedShader* shader, const Matrix4* world, uint32_t colour,
                     uint32_t flags, const Matrix4* bones, uint32_t boneCount, KtlRef* shadingState);
void FlushDrawQueueGroups(uint32_t mask);
// Before a SubmitPrimitive with the shader, colour and flags: when the list queue (2, 16 or 32) it would go to
// is full, what that queue holds is drawn first, keeping the pools, so the submission is not refused. Owners
// that submit many draws a frame call it; nothing for heap queues and draws made at once.
void MakeRoomForDraw(pcRedShader* shader, uint32_t colour, uint32_t flags);
// All groups; the current light set becomes fixed set A.
void FlushDrawQueues();

// The pass bracket around a draw (the draw callbacks call it first).
void PrepareDrawPass(DrawRecord* record, uint32_t key16, uint32_t pass);
void EndCurrentPass();
// The pre-pass draw of a record: the built-in "zprepass" shader's pass, the
// record's matrices and primitive constants, the submitted shader's DrawDepthOnly.
void DrawRecordDepthOnly(DrawRecord* record, uint32_t key16);
// A record for a draw outside the queues, empty; null when the scene's records
// are used up. Given back (its references released) when the draw is done.
DrawRecord* TakeDrawRecord();
void GiveBackDrawRecord(DrawRecord* record);

// Variant byte of a pass: 0 with pass flag 0x10; else 0x40 with bones in
// the format, + 0x80 with pass flag 0x100 and a vertex colour, + the light
// code with pass flag 2 or 4.
uint32_t ComputeVariantKey(uint32_t formatFlags, uint32_t lightCode, uint32_t passFlags);
// 0 at or before near, 8191 at or beyond far, linear between; 0 for a bad range or NaN.
uint32_t DepthBucket(float depth, float nearDistance, float farDistance);

void SetZPrepassEnabled(bool on);
bool IsZPrepassEnabled();
void SetPrepassBatchLimit(int limit);
int GetPrepassBatchLimit();
// Draws are lit (there is no switch that turns lighting off).
inline bool IsLightingEnabled() { return true; }

// The view the depth keys measure against (world to view, near and far distances).
void SetDrawSortView(const Matrix4& view, float nearDistance, float farDistance);
// The renderer's identity matrix: draws with it sort at depth 0.
const Matrix4* GetIdentityMatrix();

// Pools of one scene.
Matrix4* CopyMatrixToPool(const Matrix4& matrix);
// n consecutive slots; null when n exceeds the pool.
Matrix4* AllocateMatrices(uint32_t n);
bool IsPoolMatrix(const Matrix4* matrix);
LightSet* AllocateLightSet();
// A pool set as the last scene left it, for a caller that writes every field.
inline LightSet* TakeLightSet();

// The light-set pool's cursor, read inline by TakeLightSet: the next set to
// hand out and the pool's end (both null until the queue state exists).
struct LightSetPool {
    LightSet* next = nullptr;
    LightSet* end = nullptr;
};
inline LightSetPool g_lightSetPool;
// TakeLightSet at the pool's end: from set 1 again (the state made first).
LightSet* TakeLightSetAfterTheEnd();

inline LightSet* TakeLightSet() {
    LightSetPool& p = g_lightSetPool;
    if (p.next == p.end) [[unlikely]] return TakeLightSetAfterTheEnd();
    return p.next++;
}
void SetCurrentLightSet(const LightSet* set);
const LightSet* GetCurrentLightSet();
LightSet* GetDefaultLightSet();
void SetDefaultLightSet(const LightSet& set);
// Fixed sets A (unlit, pre-coloured formats) and B (other unlit draws).
const LightSet* GetFixedLightSetA();
const LightSet* GetFixedLightSetB();

// Device spine.
// Empties the draw records, the matrix pool and the light-set pool; while a
// queue holds records (queued outside a scene) it keeps them for the next flush.
void EmptyDrawRecords();
// The 64 heaps emptied, the lists' nodes returned, the active pass cleared.
void ResetDrawQueues();
// Empties every heap and frees the heap arrays; returns all list nodes.
void ReleaseDrawQueues();
// Clears the three fixed light sets and gives A and B the black directional light.
void ResetFixedLightSets();
// The current light set becomes fixed set A.
void SelectFixedLightSetA();

// Inspection (tests, benchmark).
uint32_t CountDrawRecords();
uint32_t CountMatrixPoolIndex();
uint32_t CountHeapEntries(uint32_t heap);
uint32_t CountListEntries(uint32_t queue);   // queue 2, 16 or 32
// The draws list queue 2, 16 or 32 holds; a full list refuses further draws until it is flushed.
uint32_t ListCapacity(uint32_t queue);
