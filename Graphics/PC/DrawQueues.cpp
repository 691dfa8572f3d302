/*
 * Turns submitted primitives into reference-holding records, sorts them into heaps and lists by a
 * 32-bit key, and hands their passes to a callback when a group is flushed. SubmitPrimitive fills
 * a record and queues a pointer to it; a flush pops the entry, draws one pass, then queues the
 * record again for its next pass or releases it. Records, matrices and light sets live in pools
 * behind Q(), and queued entries point straight into them, so a flush rewinds the pools only when
 * all queues are empty. PrepareDrawPass keeps one shader pass open across draws that share it, and
 * EndCurrentPass must close it before a flush starts.
 */
#include "Graphics/PC/DrawQueues.h"

#include <cmath>
#include <cstring>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawHeapLocal.h"
#include "Graphics/PC/DrawListLocal.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/OcclusionQueries.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedShaderDef.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "base/KtlRef.h"
#include "base/Log.h"

namespace {

// Set in each state key and clear in each depth key, whose highest field ends at bit 30.
constexpr uint32_t kStateKeyBit = 0x80000000u;
// They lie just below the class in bits 29-30, so within one class the entries that carry them
// sort last.
constexpr uint32_t kDepthCopyBits = 0x7FFu << 18;   // bits 18-28 of a state key
// The three sets from here on lie past the end given to g_lightSetPool, so its cursor range does
// not cover them.
constexpr uint32_t kFixedSetA = kLightSetPool;
constexpr uint32_t kFixedSetB = kLightSetPool + 1;
constexpr uint32_t kDefaultSet = kLightSetPool + 2;
// The largest value of the 13-bit depth field in a heap key, 0x1FFF.
constexpr uint32_t kMaxBucket = 8191;
// A record has at most two entries in one heap (its pre-pass and a pass).
static_assert(kDrawHeapPushLimit > 2 * kMaxDrawRecords);

// Heaps: queue 1 in 0-3, queue 4 in 4-5, queue 8 in 6-19.
constexpr uint32_t kHeapQueue1 = 0, kHeapQueue1End = 4;
// Pass 0 starts in heap 4 and later passes go to heap 5, where the pass bits of the key keep them
// in order.
constexpr uint32_t kHeapQueue4 = 4, kHeapQueue4End = 6;
constexpr uint32_t kHeapQueue8 = 6, kHeapQueue8End = 20;

// What was begun last. The reference keeps the shader alive after its records are released,
// because endPass_ still has to be called on it with the same technique and pass.
struct ActivePass {
    pcRedShader* shader = nullptr;   // reference held
    const pcRedShaderDef* definition = nullptr;
    uint32_t technique = 0;
    uint32_t pass = 0;
    uint32_t key = 0;
};

// The lights of the fixed sets, made at program start: a black static
// directional light, a black and a white ambient light.
LightRecord AmbientRecord(const Vector4& colour) {
    LightRecord r;
    r.type_ = kLightAmbient;
    r.colour_ = r.topColour_ = r.bottomColour_ = colour;
    return r;
}

// ResetFixedLightSets stores the address of the black light in the sets, so this object has to
// live as long as they do; the ambient records go in through CopyFrom.
struct FixedLights {
    LightRecord black;
    LightRecord blackAmbient = AmbientRecord(Vector4(0, 0, 0, 1));
    LightRecord whiteAmbient = AmbientRecord(Vector4(1, 1, 1, 1));
    FixedLights() {
        black.type_ = kLightDirectional;
        black.flags_ = kLightStatic;
        black.colour_ = Vector4(0, 0, 0, 1);
        black.fixedFunction_.Type = D3DLIGHT_DIRECTIONAL;
        black.fixedFunction_.Diffuse = {0, 0, 0, 1};
        black.fixedFunction_.Specular = black.fixedFunction_.Diffuse;
    }
};

// The one state behind all functions here. The record array has a fixed size because heaps and
// lists hold pointers to its elements, which must not move while anything is queued.
struct QueueState {
    DrawRecord records[kMaxDrawRecords];
    uint32_t recordCount = 0;
    Matrix4 matrices[kDrawMatrixPool];
    uint32_t matrixIndex = 0;
    LightSet lightSets[kLightSetPool + 3];   // handed out through g_lightSetPool
    const LightSet* current = nullptr;
    DrawHeap heaps[kDrawHeaps];
    // The lists have a fixed number of nodes and refuse a push when full; MakeRoomForDraw flushes
    // a full list beforehand so that the next draw is not lost.
    DrawList list2{100};
    DrawList list16{800};
    DrawList list32{512};
    bool prepass = false;
    int batchLimit = 0;
    ActivePass active;
    bool haveActive = false;
    DrawPassCallback callback = nullptr;
    Matrix4 sortView = Matrix4::Identity();
    float nearDistance = 2.0f;
    float farDistance = 600.0f;
    // Its address serves as a mark: records pointing here need no matrix copy and get depth bucket
    // 0.
    Matrix4 identity = Matrix4::Identity();
    uint32_t reportedPathless[64] = {};
    uint32_t reportedCount = 0;
};

// The first call creates the state and sets the light set cursor to set 0. The state is not
// deleted, so it stays valid through static destruction.
QueueState& Q() {
    static QueueState* const s_state = [] {
        auto* q = new QueueState;
        g_lightSetPool.next = q->lightSets;
        g_lightSetPool.end = q->lightSets + kLightSetPool;
        return q;
    }();
    return *s_state;
}

// Built on the first call, which comes from ResetFixedLightSets.
FixedLights& Fixed() {
    static FixedLights s_fixed;
    return s_fixed;
}

uint32_t SortByte(pcRedShader* shader, uint32_t technique) { return shader->GetTechniqueId(technique) & 0xFF; }

uint32_t PassFlagsOf(pcRedShader* shader, uint32_t technique, uint32_t pass) {
    const pcRedShaderDef* def = shader->GetDefinition();
    return def != nullptr ? def->PassFlags(technique, pass) : 0;
}

// Without a definition the count is 0: an immediate draw then calls nothing, and AdvancePass goes
// straight on to the next shader.
uint32_t PassCountOf(pcRedShader* shader, uint32_t technique) {
    const pcRedShaderDef* def = shader->GetDefinition();
    return def != nullptr ? def->PassCount(technique) : 0;
}

// Technique byte above, variant byte below. Technique id 0x112 with variant 0x43 gives 0x1243; the
// variant is at most 0xDF, so it cannot spill into the technique byte.
uint32_t Key16(const DrawRecord& r, pcRedShader* shader, uint32_t technique, uint32_t pass) {
    return SortByte(shader, technique) << 8 |
           ComputeVariantKey(RecordLayoutFlags(r), r.lightCode, PassFlagsOf(shader, technique, pass));
}

// Sorts by pass, then shader state, then depth with the smallest first. Key16 0x1243, bucket 5 and
// pass 1 give 0x22486005. PopHeapAndDraw unpacks the same fields, so both must change together.
uint32_t DepthKey(uint32_t key16, uint32_t bucket, uint32_t pass) {
    return (pass & 3) << 29 | (key16 & 0xFFFF) << 13 | (bucket & 0x1FFF);
}

// The mask on upper drops the old pass and key16, so a popped key can be passed in whole to keep
// its class. Lists compare only the upper 16 bits, so key16 travels along without affecting the
// order. Key16 0x1243, pass 1 and upper 0 give 0x80011243.
uint32_t StateKey(uint32_t key16, uint32_t pass, uint32_t upper) {
    return kStateKeyBit | (upper & 0x7FFC0000u) | (pass & 3) << 16 | (key16 & 0xFFFF);
}

// Logs once for each type hash while the table of 64 has room; a new hash after that is logged
// each time it turns up.
void ReportPathless(pcRedShader* shader) {
    QueueState& q = Q();
    const uint32_t hash = shader->GetTypeHash();
    for (uint32_t i = 0; i < q.reportedCount; ++i)
        if (q.reportedPathless[i] == hash) return;
    if (q.reportedCount < 64) q.reportedPathless[q.reportedCount++] = hash;
    SK_LOG(LOG_WARNING, "shader class 0x%08x has no render path (its definition was never read): its draws are dropped",
           hash);
}

// Gives back the references the record holds, then resets it, so releasing the same slot again
// does nothing. ReleaseQueued relies on this when it walks over records that were already drawn.
void ReleaseRecord(DrawRecord& r) {
    if (r.primitive != nullptr) r.primitive->Release();
    if (r.shader != nullptr) r.shader->Release();
    if (r.shadingState != nullptr) r.shadingState->Release();
    for (uint16_t i = 0; i < r.shaderCount; ++i)
        if (r.shaderList[i] != nullptr) r.shaderList[i]->Release();
    r = DrawRecord{};
}

// Releases the record and frees its slot when it is the last one taken.
void DropRecord(DrawRecord& r) {
    // A record that is not the last keeps its slot, now empty, until recordCount is rewound,
    // because queue entries may point to the slots after it.
    QueueState& q = Q();
    ReleaseRecord(r);
    if (q.recordCount > 0 && &r == &q.records[q.recordCount - 1]) --q.recordCount;
}

// Moves to the next shader of the list that has a render path; false when none is left.
bool NextShader(DrawRecord& r) {
    while (r.shaderIndex + 1 < r.shaderCount) {
        ++r.shaderIndex;
        pcRedShader* s = r.CurrentShader();
        if (!s->HasRenderPath()) {
            ReportPathless(s);
            continue;
        }
        // A technique number belongs to one shader, so it is chosen anew for each shader of the
        // list.
        r.technique = s->chooseTechnique_(s, &r);
        return true;
    }
    return false;
}

// With no callback set nothing is drawn, but the passes still advance and the queues still drain.
void CallDraw(DrawRecord* r, uint32_t key16, uint32_t pass) {
    if (DrawPassCallback cb = Q().callback) cb(r, key16, pass);
}

// Goes through the passes of each shader in the list without queueing. The record is not released
// here; the caller drops it.
void DrawRecordNow(DrawRecord& r) {
    bool more = true;
    while (more) {
        pcRedShader* s = r.CurrentShader();
        const uint32_t passes = PassCountOf(s, r.technique);
        for (uint32_t p = 0; p < passes; ++p) CallDraw(&r, Key16(r, s, r.technique, p), p);
        more = NextShader(r);
    }
}

// Depth bucket of the centre of the primitive's bounds, as seen by the sort view.
uint32_t RecordBucket(const DrawRecord& r) {
    QueueState& q = Q();
    // Bucket 0 leaves only pass, state and arrival to decide the order. Any batch limit does this
    // for all records.
    if (r.world == nullptr || r.world == &q.identity || q.batchLimit != 0 || r.primitive == nullptr) return 0;
    const pcRedPrimitive& p = *r.primitive;
    const Vector3 centre((p.boundsMin_[0] + p.boundsMax_[0]) * 0.5f, (p.boundsMin_[1] + p.boundsMax_[1]) * 0.5f,
                         (p.boundsMin_[2] + p.boundsMax_[2]) * 0.5f);
    Vector3 world;
    D3DXVec3TransformCoord(&world, &centre, r.world);
    const Matrix4& v = q.sortView;
    // Only view-space z is needed, so just the third column of the row-vector view matrix is
    // multiplied out.
    const float depth = world.x * v._13 + world.y * v._23 + world.z * v._33 + v._43;
    return DepthBucket(depth, q.nearDistance, q.farDistance);
}

// Queue of a heap entry: the heap after the one popped holds the next pass.
bool PushHeap(uint32_t heap, DrawRecord* r, uint32_t key) {
    return heap < kDrawHeaps && Q().heaps[heap].Push(r, key);
}

// A queue number without a list of its own falls to list 16; MakeRoomForDraw repeats this mapping
// and must stay in step.
DrawList* ListFor(uint32_t queue) {
    QueueState& q = Q();
    switch (queue) {
        case 2: return &q.list2;
        case 32: return &q.list32;
        default: return &q.list16;
    }
}

// Draws depth only, inside an occlusion query when one is to be had. The query stays in the record
// so that Hidden can test it before the later passes.
void PrepassDraw(DrawRecord& r, uint32_t key16) {
    IDirect3DQuery9* query = TakeOcclusionQuery();
    r.query = query;
    // The depth draw itself must not see the record as already prepassed, so the bit is taken out
    // and then put back as it was.
    const uint32_t prepassed = r.flags & kDrawPrepassed;
    r.flags &= ~kDrawPrepassed;
    if (query != nullptr) query->Issue(D3DISSUE_BEGIN);
    DrawRecordDepthOnly(&r, key16);
    if (query != nullptr) query->Issue(D3DISSUE_END);
    r.flags |= prepassed;
}

// True when the record's query reports no visible pixel (a result not ready counts as visible).
bool Hidden(const DrawRecord& r) {
    if (r.query == nullptr) return false;
    // Passing 0 as the flags polls without forcing a flush, so the CPU does not wait for the GPU.
    DWORD pixels = 1;
    return r.query->GetData(&pixels, sizeof pixels, 0) == S_OK && pixels == 0;
}

// After pass `pass` of the record: the next pass of its shader, or pass 0 of
// the next shader of its list; -1 when the record is done (it is released).
int32_t AdvancePass(DrawRecord& r, uint32_t pass) {
    if (pass + 1 < PassCountOf(r.CurrentShader(), r.technique)) return static_cast<int32_t>(pass + 1);
    if (NextShader(r)) return 0;
    ReleaseRecord(r);
    return -1;
}

// `end`: the first heap past the queue's range; passes beyond it stay in its last heap.
void PopHeapAndDraw(uint32_t heap, uint32_t end) {
    const DrawHeap::Entry e = Q().heaps[heap].Pop();
    DrawRecord& r = *e.record;
    // This record has a second entry in queue 8, so it is not released here. The flag is cleared
    // so that the second entry draws normally, which is why queue 1 has to drain before queue 8.
    if ((r.flags & kDrawPrepassEntry) != 0) {
        PrepassDraw(r, (e.key >> 13) & 0xFFFF);
        r.flags &= ~kDrawPrepassEntry;
        return;
    }
    // A hidden record loses all its remaining passes and shaders, not just this one.
    if (Hidden(r)) {
        ReleaseRecord(r);
        return;
    }
    const uint32_t pass = (e.key >> 29) & 3;
    CallDraw(&r, (e.key >> 13) & 0xFFFF, pass);
    const int32_t next = AdvancePass(r, pass);
    if (next < 0) return;
    const uint32_t n = static_cast<uint32_t>(next);
    // The bucket is taken over from the popped key, so later passes keep the depth order of the
    // first without computing it again.
    const uint32_t key = DepthKey(Key16(r, r.CurrentShader(), r.technique, n), e.key & 0x1FFF, n);
    // From heap 6 the next pass goes to heap 7, but from heap 19 it goes back into heap 19.
    // DrainHeaps works upwards, so the new entry is still ahead of it.
    if (!PushHeap(heap + 1 < end ? heap + 1 : heap, &r, key)) ReleaseRecord(r);
}

void PopListAndDraw(DrawList& list) {
    const DrawList::Entry e = list.Pop();
    DrawRecord& r = *e.record;
    if (Hidden(r)) {
        ReleaseRecord(r);
        return;
    }
    const uint32_t pass = (e.key >> 16) & 3;
    CallDraw(&r, e.key & 0xFFFF, pass);
    const int32_t next = AdvancePass(r, pass);
    if (next < 0) return;
    const uint32_t n = static_cast<uint32_t>(next);
    // The next pass returns to the same list. Its pass bits are in the compared upper half, so
    // pass 1 goes behind waiting pass 0 entries that have the same class and depth-copy bits.
    if (!list.Push(&r, StateKey(Key16(r, r.CurrentShader(), r.technique, n), n, e.key))) ReleaseRecord(r);
}

// Each heap is emptied before the next, so the passes moved up by one heap are complete when their
// turn comes. Emptiness is tested again after each pop because the last heap can refill itself.
void DrainHeaps(uint32_t first, uint32_t end) {
    QueueState& q = Q();
    for (uint32_t h = first; h < end; ++h)
        while (!q.heaps[h].Empty()) PopHeapAndDraw(h, end);
}

void DrainList(DrawList& list) {
    while (!list.Empty()) PopListAndDraw(list);
}

// The condition for rewinding the pools: a single queued entry still points to its record and,
// through it, to matrices and lights.
bool AllEmpty() {
    QueueState& q = Q();
    for (const DrawHeap& h : q.heaps)
        if (!h.Empty()) return false;
    return q.list2.Empty() && q.list16.Empty() && q.list32.Empty();
}

// Takes a record slot; null when the scene's records are used up.
DrawRecord* TakeRecord() {
    QueueState& q = Q();
    if (q.recordCount >= kMaxDrawRecords) return nullptr;
    DrawRecord* r = &q.records[q.recordCount++];
    *r = DrawRecord{};
    return r;
}

pcRedShader* ZPrepassShader() { return GetBuiltinShader(1); }

// A copy of an empty set: the compiler's block fill for a value-initialised set starts slowly at this size,
// and a set is cleared for every lit object.
const LightSet kEmptyLightSet{};
void ClearLightSet(LightSet& set) { set = kEmptyLightSet; }

}  // namespace

uint32_t RecordLayoutFlags(const DrawRecord& r) {
    return r.primitive != nullptr && r.primitive->format_ != nullptr ? r.primitive->format_->LayoutFlags() : 0;
}

// The low byte of key16, which picks the variant of a pass's programs. Format flags 0x104, light
// code 5 and pass flags 0x102 give 0x40 + 0x80 + 5 = 0xC5; pass flag 0x10 forces 0 whatever the
// rest says.
uint32_t ComputeVariantKey(uint32_t formatFlags, uint32_t lightCode, uint32_t passFlags) {
    if ((passFlags & 0x10) != 0) return 0;
    uint32_t v = 0;
    if ((formatFlags & 0x1C) != 0) v += 0x40;
    if ((passFlags & 0x100) != 0 && (formatFlags & 0x180) != 0) v += 0x80;
    if ((passFlags & 0x6) != 0) v += lightCode & 0x1F;
    return v;
}

uint32_t DepthBucket(float depth, float nearDistance, float farDistance) {
    // A bad range or a NaN anywhere gives the front bucket.
    if (!(farDistance > nearDistance) || std::isnan(depth)) return 0;
    if (depth <= nearDistance) return 0;
    if (depth >= farDistance) return kMaxBucket;
    // Linear between the two distances: with 2 and 600, a depth of 301 gives 299 * 8191 / 598 =
    // 4095.5, so bucket 4095.
    const float b = (depth - nearDistance) * static_cast<float>(kMaxBucket) / (farDistance - nearDistance);
    return b >= static_cast<float>(kMaxBucket) ? kMaxBucket : static_cast<uint32_t>(b);
}

void SetDrawPassCallback(DrawPassCallback callback) { Q().callback = callback; }

void SetZPrepassEnabled(bool on) { Q().prepass = on && GetShaderSupport() != 0; }
bool IsZPrepassEnabled() { return Q().prepass; }
// 0 turns batching off, 1 draws queue 1 work at once, and a higher limit flushes when the first
// heap holds that many entries. Negative values count as 0.
void SetPrepassBatchLimit(int limit) { Q().batchLimit = limit < 0 ? 0 : limit; }
int GetPrepassBatchLimit() { return Q().batchLimit; }
// Affects only records submitted afterwards; keys already queued keep their bucket.
void SetDrawSortView(const Matrix4& view, float nearDistance, float farDistance) {
    QueueState& q = Q();
    q.sortView = view;
    q.nearDistance = nearDistance;
    q.farDistance = farDistance;
}

const Matrix4* GetIdentityMatrix() { return &Q().identity; }

// The pool is a ring: once full it goes on at slot 1 over older matrices, so a returned pointer
// holds only until the cursor comes round again or is rewound.
Matrix4* CopyMatrixToPool(const Matrix4& matrix) {
    QueueState& q = Q();
    if (q.matrixIndex >= kDrawMatrixPool) q.matrixIndex = 1;
    Matrix4* slot = &q.matrices[q.matrixIndex++];
    *slot = matrix;
    return slot;
}

// The n matrices are contiguous, so a tail too short for them is skipped and the cursor starts
// over at 0. Their contents are whatever was there before. Returns null for 0 or for more than the
// whole pool.
Matrix4* AllocateMatrices(uint32_t n) {
    QueueState& q = Q();
    if (n == 0 || n > kDrawMatrixPool) return nullptr;
    if (q.matrixIndex + n > kDrawMatrixPool) q.matrixIndex = 0;
    Matrix4* first = &q.matrices[q.matrixIndex];
    q.matrixIndex += n;
    return first;
}

bool IsPoolMatrix(const Matrix4* matrix) {
    const QueueState& q = Q();
    return matrix >= q.matrices && matrix < q.matrices + kDrawMatrixPool;
}

LightSet* TakeLightSetAfterTheEnd() {
    QueueState& q = Q();   // the first take makes the state: the cursor then stands at set 0
    if (g_lightSetPool.next == g_lightSetPool.end) g_lightSetPool.next = q.lightSets + 1;
    return g_lightSetPool.next++;
}

LightSet* AllocateLightSet() {
    LightSet* set = TakeLightSet();
    ClearLightSet(*set);
    return set;
}

// Null selects fixed set A. A set inside the state's own array is referenced directly, while any
// other is copied into the pool, so the caller's object may go away before the draw.
void SetCurrentLightSet(const LightSet* set) {
    QueueState& q = Q();
    if (set == nullptr) set = &q.lightSets[kFixedSetA];
    if (set >= q.lightSets && set < q.lightSets + kLightSetPool + 3) {
        q.current = set;
        return;
    }
    LightSet* copy = AllocateLightSet();
    *copy = *set;
    q.current = copy;
}

const LightSet* GetCurrentLightSet() {
    QueueState& q = Q();
    return q.current != nullptr ? q.current : &q.lightSets[kFixedSetA];
}

LightSet* GetDefaultLightSet() { return &Q().lightSets[kDefaultSet]; }
void SetDefaultLightSet(const LightSet& set) { Q().lightSets[kDefaultSet] = set; }
const LightSet* GetFixedLightSetA() { return &Q().lightSets[kFixedSetA]; }
const LightSet* GetFixedLightSetB() { return &Q().lightSets[kFixedSetB]; }

// Sets A and B get the black directional light and differ only in their ambient, black for A and
// white for B. The default set is left empty.
void ResetFixedLightSets() {
    QueueState& q = Q();
    FixedLights& f = Fixed();
    for (uint32_t i : {kFixedSetA, kFixedSetB, kDefaultSet}) ClearLightSet(q.lightSets[i]);
    for (uint32_t i : {kFixedSetA, kFixedSetB}) {
        LightSet& s = q.lightSets[i];
        s.directional[0] = &f.black;
        s.directionalCount = 1;
        s.ambient.CopyFrom(i == kFixedSetA ? f.blackAmbient : f.whiteAmbient);
    }
}

void SelectFixedLightSetA() { Q().current = &Q().lightSets[kFixedSetA]; }

void EmptyDrawRecords() {
    QueueState& q = Q();
    // Records queued outside a scene (and their pool matrices and light sets)
    // wait for the next flush: reusing their slots would queue one record twice.
    if (!AllEmpty()) return;
    q.recordCount = 0;
    q.matrixIndex = 0;
    g_lightSetPool.next = q.lightSets;
}

namespace {
// Drops everything queued without drawing it. The matrix and light set cursors stay where they
// are; freeArrays also returns the heaps' memory.
void ReleaseQueued(bool freeArrays) {
    QueueState& q = Q();
    EndCurrentPass();
    // Whatever is still queued loses its references once.
    for (uint32_t i = 0; i < q.recordCount; ++i) ReleaseRecord(q.records[i]);
    for (DrawHeap& h : q.heaps) freeArrays ? h.Free() : h.Clear();
    q.list2.Clear();
    q.list16.Clear();
    q.list32.Clear();
    q.recordCount = 0;
}
}  // namespace

void ResetDrawQueues() { ReleaseQueued(false); }
void ReleaseDrawQueues() { ReleaseQueued(true); }

// Files one draw: fills a record, picks a queue and pushes. A draw that cannot be filed is dropped
// silently. Bones, and a world matrix passed with kDrawKeepMatrix, are kept by pointer and must
// stay valid until the draw is done.
void SubmitPrimitive(pcRedPrimitive* primitive, pcRedShader* shader, const Matrix4* world, uint32_t colour,
                     uint32_t flags, const Matrix4* bones, uint32_t boneCount, KtlRef* shadingState) {
    QueueState& q = Q();
    if (primitive == nullptr || shader == nullptr) return;
    if (!IsLightingEnabled()) flags |= kDrawUnlit;
    // A draw with a depth-only copy needs both records or none.
    const uint32_t needed = (flags & kDrawDepthCopy) != 0 ? 2 : 1;
    // Checking for room first lets both TakeRecord calls below be dereferenced without a null
    // test.
    if (q.recordCount + needed > kMaxDrawRecords) return;
    const uint32_t matrixBefore = q.matrixIndex;

    DrawRecord& r = *TakeRecord();
    r.primitive = primitive;
    primitive->AddRef();
    r.shader = shader;
    shader->AddRef();
    if (world == nullptr) world = &q.identity;
    r.world = (flags & kDrawKeepMatrix) != 0 || IsPoolMatrix(world) || world == &q.identity ? world
                                                                                              : CopyMatrixToPool(*world);
    r.colour = colour;
    r.shadingState = shadingState;
    if (shadingState != nullptr) shadingState->AddRef();
    // Shadow and light settings are stored in the record now, because they may have changed by the
    // time the queue is flushed.
    r.flags = flags | (IsStencilShadowCapped() ? kDrawShadowCapped : 0);
    r.bones = bones;
    r.boneCount = static_cast<uint16_t>(bones != nullptr ? boneCount : 0);

    const uint32_t format = RecordLayoutFlags(r);
    if ((r.flags & kDrawUnlit) != 0) {
        // Unlit draws use set A, with black ambient, when the format has bit 0x100, and otherwise
        // set B, with white ambient.
        r.lights = (format & 0x100) != 0 ? GetFixedLightSetA() : GetFixedLightSetB();
        r.lightCode = 0;
    } else {
        r.lights = GetCurrentLightSet();
        r.lightCode = (format & 0x20) != 0 ? LightCodeOf(*r.lights) : 0;
    }
    r.extrusion = GetStencilShadowExtrusion();

    pcRedShader* list[kMaxShaderList] = {};
    uint32_t n = shader->GetShaderList(list, kMaxShaderList, r) & 0xFFFF;
    if (n > kMaxShaderList) n = kMaxShaderList;
    // The list ends at its first null even when n is larger. Each entry gets its own reference,
    // apart from the one held in r.shader.
    for (uint32_t i = 0; i < n && list[i] != nullptr; ++i) {
        r.shaderList[i] = list[i];
        list[i]->AddRef();
        r.shaderCount = static_cast<uint16_t>(i + 1);
    }
    if (r.shaderCount == 0) return DropRecord(r);
    pcRedShader* first = r.shaderList[0];
    if (!first->HasRenderPath()) {
        ReportPathless(first);
        return DropRecord(r);
    }
    r.technique = first->chooseTechnique_(first, &r);

    // The draw is finished before the call returns, so its record and any matrix slot it took are
    // handed back at once.
    const auto drawNow = [&] {
        DrawRecordNow(r);
        DropRecord(r);
        q.matrixIndex = matrixBefore;
        ForgetUploadedConstants();
    };
    if ((r.flags & kDrawNow) != 0) return drawNow();

    uint32_t queue = shader->GetDrawQueue(r);
    bool prepassQueued = false;
    // Queue 1 work may be moved to queue 8, drawn at once, or split into a depth entry in queue 1
    // and colour passes in queue 8. With a negative depth technique it stays in queue 1.
    if (queue == 1 && (r.flags & kDrawNoPrepass) == 0) {
        if ((r.flags & kDrawToQueue8) != 0) {
            queue = 8;
        } else if (!q.prepass) {
            if (q.batchLimit == 1) return drawNow();
        } else if (const int32_t depthTechnique = shader->GetDepthTechnique();
                   depthTechnique >= 0 && ZPrepassShader() != nullptr) {
            const uint32_t key16 = Key16(r, ZPrepassShader(), static_cast<uint32_t>(depthTechnique), 0);
            if (q.batchLimit == 1) {
                PrepassDraw(r, key16);
            } else {
                // The record now sits in two heaps at once; this flag tells PopHeapAndDraw that
                // the entry it meets first is the depth one.
                r.flags |= kDrawPrepassEntry;
                if (!q.heaps[kHeapQueue1].Push(&r, DepthKey(key16, 0, 0))) return DropRecord(r);
                prepassQueued = true;
            }
            r.flags |= kDrawPrepassed;
            queue = 8;
        }
    }

    const uint32_t key16 = Key16(r, first, r.technique, 0);
    bool queued = false;
    if (queue == 1 || queue == 4 || queue == 8) {
        const uint32_t heap = queue == 1 ? kHeapQueue1 : queue == 4 ? kHeapQueue4 : kHeapQueue8;
        // Queue 4 does not sort by depth: its draws with equal state keep the order of submission.
        queued = q.heaps[heap].Push(&r, DepthKey(key16, queue == 4 ? 0 : RecordBucket(r), 0));
    } else {
        // The class is the highest field that varies in a list key, so lower classes draw first: 0
        // opaque, 1 opaque with kDrawNoPrepass, 2 other kDrawNoPrepass draws and those with a
        // depth copy, 3 the rest.
        uint32_t cls = 3;
        uint32_t upper = 0;
        if ((r.flags & kDrawNoPrepass) != 0) {
            cls = 2;
            queue = 2;
        }
        if ((r.flags & kDrawDepthCopy) != 0) {
            const int32_t depthTechnique = shader->GetDepthTechnique();
            pcRedShader* z = ZPrepassShader();
            cls = 2;
            upper = kDepthCopyBits;
            if (depthTechnique >= 0 && z != nullptr && z->HasRenderPath()) {
                DrawRecord& copy = *TakeRecord();
                // The assignment copies bare pointers, so what the copy keeps needs a reference of
                // its own; both records are released separately.
                copy = r;
                copy.primitive->AddRef();
                copy.shader->AddRef();
                if (copy.shadingState != nullptr) copy.shadingState->AddRef();
                copy.shaderList[0] = z;
                z->AddRef();
                copy.shaderList[1] = copy.shaderList[2] = nullptr;
                copy.shaderCount = 1;
                copy.shaderIndex = 0;
                copy.technique = static_cast<uint32_t>(depthTechnique);
                copy.flags |= kDrawUnlit;
                copy.lights = GetFixedLightSetB();
                copy.lightCode = 0;
                // List 2 drains before lists 16 and 32, so in a full flush depth is laid down
                // before the colour draw. If the original is in list 2 as well, their upper halves
                // are equal and the copy, pushed first, still comes out first.
                if (!q.list2.Push(&copy, StateKey(Key16(copy, z, copy.technique, 0), 0, kDepthCopyBits | 2u << 29)))
                    DropRecord(copy);
            }
        } else if ((r.flags & kDrawOpaqueClass) != 0 && shader->IsOpaque()) {
            cls = (r.flags & kDrawNoPrepass) != 0 ? 1 : 0;
        }
        DrawList* list = ListFor(queue);
        // A depth-copied draw gets class 2 and all the depth-copy bits, so its key is 0xDFFC0000
        // plus key16.
        queued = list->Push(&r, StateKey(key16, 0, upper | cls << 29));
    }
    // Only a full list refuses: a pre-pass entry goes with a heap queue, and a
    // heap refuses only past its push limit, far beyond the records of a scene.
    if (!queued) return DropRecord(r);
    // The pools are kept because the caller is still submitting and may hold matrices or light
    // sets from them.
    if (q.batchLimit > 0 && q.heaps[kHeapQueue1].Size() >= static_cast<uint32_t>(q.batchLimit) &&
        (queue == 1 || prepassQueued))
        FlushDrawQueueGroups(1 | kFlushKeepPools);
}

// Meant to run before SubmitPrimitive, which drops a draw whose list is full.
void MakeRoomForDraw(pcRedShader* shader, uint32_t colour, uint32_t flags) {
    if (shader == nullptr || (flags & kDrawNow) != 0) return;
    // While every list has room (nearly always) the shader's queue is not asked.
    const QueueState& q = Q();
    if (q.list2.Size() < q.list2.Capacity() && q.list16.Size() < q.list16.Capacity() &&
        q.list32.Size() < q.list32.Capacity())
        return;
    // The probe carries only colour and flags, so GetDrawQueue has to cope here with a record that
    // has no primitive.
    DrawRecord probe{};
    probe.colour = colour;
    probe.flags = flags;
    uint32_t queue = shader->GetDrawQueue(probe);
    if (queue == 1 || queue == 4 || queue == 8) return;   // the heaps hold a scene's records
    // As SubmitPrimitive files it: every other queue is a list, 16 unless it is 2 or 32.
    if ((flags & kDrawNoPrepass) != 0) queue = 2;
    else if (queue != 2 && queue != 32) queue = 16;
    const DrawList& list = *ListFor(queue);
    // The queue number is also its bit in the flush mask, so only the full list is drained.
    if (list.Size() >= list.Capacity()) FlushDrawQueueGroups(queue | kFlushKeepPools);
}

// Drains the chosen queues in the fixed order 1, 2, 4, 8, 16, 32, closing the open pass after each
// so that its states do not leak into the next.
void FlushDrawQueueGroups(uint32_t mask) {
    QueueState& q = Q();
    EndCurrentPass();
    if ((mask & 0x7FFFFFFFu) != 0) ForgetUploadedConstants();
    // Testing the first heap is enough: the later ones are filled only while it drains, and are
    // emptied in the same run.
    if ((mask & 1) != 0 && !q.heaps[kHeapQueue1].Empty()) {
        DrainHeaps(kHeapQueue1, kHeapQueue1End);
        EndCurrentPass();
    }
    if ((mask & 2) != 0) {
        DrainList(q.list2);
        EndCurrentPass();
    }
    if ((mask & 4) != 0 && !q.heaps[kHeapQueue4].Empty()) {
        DrainHeaps(kHeapQueue4, kHeapQueue4End);
        EndCurrentPass();
    }
    if ((mask & 8) != 0 && !q.heaps[kHeapQueue8].Empty()) {
        DrainHeaps(kHeapQueue8, kHeapQueue8End);
        EndCurrentPass();
    }
    if ((mask & 0x10) != 0) {
        DrainList(q.list16);
        EndCurrentPass();
    }
    if ((mask & 0x20) != 0) {
        DrainList(q.list32);
        EndCurrentPass();
    }
    ForgetUploadedConstants();
    // After a partial flush other queues may still point into the record array, so nothing is
    // rewound until they are empty too. Record slots can then be reused even if the matrix and
    // light set pools are kept.
    if (AllEmpty()) {
        q.recordCount = 0;
        if ((mask & kFlushKeepPools) == 0) {
            q.matrixIndex = 0;
            g_lightSetPool.next = q.lightSets;
        }
    }
}

void FlushDrawQueues() {
    FlushDrawQueueGroups(63);
    // The light set cursor may just have been rewound, so the current set must not stay on a pool
    // set that the next allocation clears.
    SelectFixedLightSetA();
}

namespace {
// Ends the active pass; its recorded states go back through the state manager
// (restoreAll) or into the caches alone, for ReconcileRestoredStates.
void EndActivePass(bool restoreAll);
}  // namespace

// Opens the pass a draw needs, doing as little as possible: nothing if pass and variant match, new
// programs if only the variant differs, and otherwise an end and a begin.
void PrepareDrawPass(DrawRecord* record, uint32_t key16, uint32_t pass) {
    QueueState& q = Q();
    pcRedShader* shader = record->CurrentShader();
    const uint32_t key = StateKey(key16, pass, 0);
    // A pass belongs to a shader definition's technique: instances of one
    // definition share it (their own values go in with each draw). Technique
    // ids share their low byte past 255 techniques, so the technique itself
    // is compared, not the sort byte alone. A shader without a definition is
    // its own.
    const pcRedShaderDef* def = shader->GetDefinition();
    const bool sameShader = def != nullptr ? q.active.definition == def : q.active.shader == shader;
    bool newPass = !q.haveActive || !sameShader || q.active.technique != record->technique || q.active.pass != pass;
    // An instance whose passes all begin alike goes on from one to the next
    // with its programs alone: no end, no restore and no second begin.
    if (newPass && q.haveActive && q.active.shader == shader && shader->passesBeginAlike_) {
        q.active.technique = record->technique;
        q.active.pass = pass;
        if (def != nullptr) def->ApplyPassPrograms(record->technique, pass, key16 & 0xFF);
        q.active.key = key;
        return;
    }
    // From one pass to the next the old pass's states go back in the caches
    // alone; the state manager hears of them once the new pass has begun.
    const bool switching = newPass && q.haveActive;
    if (switching) EndActivePass(false);
    // The programs are applied before state recording begins, so they are not among the states
    // recorded for this pass.
    if ((newPass || key != q.active.key) && def != nullptr) def->ApplyPassPrograms(record->technique, pass, key16 & 0xFF);
    if (newPass) {
        BeginStateRecording();
        if (shader->beginPass_ != nullptr) shader->beginPass_(shader, record->technique, pass);
        if (switching) ReconcileRestoredStates();
        // Draws by other instances of the same definition leave this pointer alone, so endPass_
        // runs on the instance whose beginPass_ ran.
        shader->AddRef();
        q.active.shader = shader;
        q.active.definition = def;
        q.active.technique = record->technique;
        q.active.pass = pass;
        q.haveActive = true;
    }
    q.active.key = key;
}

void EndCurrentPass() { EndActivePass(true); }

namespace {
void EndActivePass(bool restoreAll) {
    QueueState& q = Q();
    // With no pass open this does nothing, so callers may end the pass without checking.
    if (!q.haveActive) return;
    pcRedShader* s = q.active.shader;
    if (s->endPass_ != nullptr) s->endPass_(s, q.active.technique, q.active.pass);
    if (restoreAll) RestoreRecordedStates();
    else RestoreRecordedStatesInCaches();
    // The active pass is cleared before the reference is given back, as this may be the shader's
    // last one.
    q.haveActive = false;
    q.active = ActivePass{};
    s->Release();
}
}  // namespace

// Puts the depth shader into the record for a moment, because PrepareDrawPass reads shader and
// technique from there. No reference is needed for the swap, since the pass takes its own.
void DrawRecordDepthOnly(DrawRecord* record, uint32_t key16) {
    pcRedShader* z = ZPrepassShader();
    const int32_t depthTechnique = record->shader != nullptr ? record->shader->GetDepthTechnique() : -1;
    if (z == nullptr || depthTechnique < 0) return;
    pcRedShader* saved[kMaxShaderList];
    std::memcpy(saved, record->shaderList, sizeof saved);
    const uint16_t savedIndex = record->shaderIndex;
    const uint32_t savedTechnique = record->technique;
    record->shaderList[0] = z;
    record->shaderIndex = 0;
    record->technique = static_cast<uint32_t>(depthTechnique);
    PrepareDrawPass(record, key16, 0);
    // Restored before the upload and the draw, so both see the record with its own shaders and
    // technique again.
    std::memcpy(record->shaderList, saved, sizeof saved);
    record->shaderIndex = savedIndex;
    record->technique = savedTechnique;
    UploadRecordGeometryConstants(*record);
    record->shader->DrawDepthOnly(*record);
}

DrawRecord* TakeDrawRecord() { return TakeRecord(); }

// The slot becomes free only if this was the last record taken; otherwise the record is just
// emptied. Null is ignored.
void GiveBackDrawRecord(DrawRecord* record) {
    if (record != nullptr) DropRecord(*record);
}

uint32_t CountDrawRecords() { return Q().recordCount; }
uint32_t CountMatrixPoolIndex() { return Q().matrixIndex; }
uint32_t CountHeapEntries(uint32_t heap) { return heap < kDrawHeaps ? Q().heaps[heap].Size() : 0; }
// A queue number other than 2 or 32 reports on list 16, as ListFor maps it.
uint32_t CountListEntries(uint32_t queue) { return ListFor(queue)->Size(); }
uint32_t ListCapacity(uint32_t queue) { return ListFor(queue)->Capacity(); }
