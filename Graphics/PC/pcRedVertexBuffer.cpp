/*
 * Packs many small meshes into a few Direct3D 9 vertex buffers, listed by stride. Acquiring books
 * bytes in a listed buffer or makes a new one; locking later hands out the vertex range itself and
 * moves the write position, so a caller has to lock the count it acquired. The registry holds one
 * reference to a buffer and its callers hold their own. Static and dynamic buffers are kept apart
 * because the frame's discard and the device reset walk only the dynamic ones.
 */
#include "Graphics/PC/pcRedVertexBuffer.h"

#include "Graphics/PC/BufferListLocal.h"
#include "Graphics/PC/BufferLockRange.h"
#include "Graphics/PC/RenderDevice.h"
#include <initializer_list>

#include "base/IdTable.h"
#include "base/MemHeap.h"

namespace {

using StrideTable = IdTable<pcRedVertexBuffer*, 1024>;

StrideTable s_static;
StrideTable s_dynamic;
uint32_t s_dynamicStrides[StrideTable::kEntries];   // keys of s_dynamic in insertion order: the frame's walk
uint32_t s_dynamicStrideCount = 0;
// The non-shareable buffers, dynamic and static apart: the frame's discard
// walks only the dynamic ones (a text kept drawn holds a static one).
pcRedVertexBuffer* s_private = nullptr;
pcRedVertexBuffer* s_privateStatic = nullptr;
// Only stored here: AcquireVertexBuffer does not read it, so a caller has to express the choice
// through its shareable argument.
bool s_sharedEnabled = true;
uint32_t s_generation = 1;

template <class F>
void ForEachInList(pcRedVertexBuffer* b, F f) {
    while (b != nullptr) {
        // Read before f runs, because f may clear the link or free the buffer, as ReleaseList can.
        pcRedVertexBuffer* next = b->next_;
        f(b);
        b = next;
    }
}

// Dynamic buffers: the dynamic stride table and the non-static private ones.
template <class F>
void ForEachDynamic(F f) {
    for (uint32_t i = 0; i < s_dynamicStrideCount; ++i) ForEachInList(s_dynamic.Find(s_dynamicStrides[i]), f);
    ForEachInList(s_private, f);
}

// Adds at the tail so the head stays the same: the table stores the head, and the list's room
// bound and full prefix are kept on it.
void Append(pcRedVertexBuffer*& list, pcRedVertexBuffer* b) {
    pcRedVertexBuffer** at = &list;
    while (*at != nullptr) at = &(*at)->next_;
    *at = b;
}

// Unlinks and destroys, whatever references remain.
void DestroyList(pcRedVertexBuffer* b) {
    while (b != nullptr) {
        pcRedVertexBuffer* next = b->next_;
        delete b;
        b = next;
    }
}

// Unlinks and drops the list's reference of each.
void ReleaseList(pcRedVertexBuffer* b) {
    ForEachInList(b, [](pcRedVertexBuffer* v) {
        v->next_ = nullptr;
        v->Release();
    });
}

// A discarded level heap: the buffers made while it was current leave the
// stride tables and the private list (a stride left without buffers leaves
// its table); the next level makes its own.
void DropBuffersIn(const void* begin, const void* end) {
    for (StrideTable* table : {&s_static, &s_dynamic}) {
        uint32_t strides[StrideTable::kEntries];
        uint32_t count = 0;
        // The keys are copied out first because the loop below removes and inserts entries. Key 0
        // marks an empty slot, which is one reason a stride of 0 is refused.
        for (uint32_t key : table->keys)
            if (key != 0) strides[count++] = key;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t stride = strides[i];
            pcRedVertexBuffer* const head = table->Find(stride);
            pcRedVertexBuffer* kept = head;
            DropBuffersInSpan(&kept, begin, end);
            if (kept == head) continue;
            // The table maps a stride to its list's head, so a changed head means replacing the
            // entry.
            table->Remove(stride);
            if (kept != nullptr) {
                table->Insert(stride, kept);
                continue;
            }
            if (table != &s_dynamic) continue;
            uint32_t left = 0;
            // Closes the gap and keeps the order: dropping 24 from {32, 24, 20} leaves {32, 20}. A
            // stale entry would be listed twice once the stride is acquired again, and its buffers
            // walked twice.
            for (uint32_t k = 0; k < s_dynamicStrideCount; ++k)
                if (s_dynamicStrides[k] != stride) s_dynamicStrides[left++] = s_dynamicStrides[k];
            s_dynamicStrideCount = left;
        }
    }
    DropBuffersInSpan(&s_private, begin, end);
    DropBuffersInSpan(&s_privateStatic, begin, end);
}

}  // namespace

pcRedVertexBuffer::pcRedVertexBuffer(uint32_t capacity, uint32_t stride, bool isStatic, bool shareable)
    : stride_(stride),
      capacity_(capacity),
      isStatic_(isStatic),
      shareable_(shareable),
      usage_(isStatic ? D3DUSAGE_WRITEONLY : D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY),
      pool_(isStatic ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT),
      sizeBytes_(capacity * stride) {
    CreateD3D();
}

pcRedVertexBuffer::~pcRedVertexBuffer() { ReleaseD3D(); }

// Starts an empty buffer at vertex 0. It overwrites buffer_ without releasing it, so ReleaseD3D
// has to come first when one exists. On failure buffer_ stays null and Lock gives null.
void pcRedVertexBuffer::CreateD3D() {
    writePosition_ = 0;
    lockCount_ = 0;
    discardPending_ = false;
    buffer_ = nullptr;
    // The Direct3D buffer lives in the heap of its record, whatever heap a device reset finds current.
    const int heap = MemHeapOf(this);
    const int previous = heap >= 0 ? MemHeapSelect(heap) : MemHeapGetCurrent();
    if (IDirect3DDevice9* device = GetD3DDevice()) {
        if (FAILED(device->CreateVertexBuffer(sizeBytes_, usage_, 0, pool_, &buffer_, nullptr))) buffer_ = nullptr;
    }
    MemHeapSelect(previous);
}

void pcRedVertexBuffer::ReleaseD3D() {
    if (buffer_ != nullptr) buffer_->Release();
    buffer_ = nullptr;
}

void* pcRedVertexBuffer::Lock(uint32_t count, UINT* first) {
    if (buffer_ == nullptr) return nullptr;
    const BufferLockRange r = ChooseBufferLockRange(isStatic_, discardPending_, writePosition_, capacity_, count);
    if (!r.ok) return nullptr;
    void* data = nullptr;
    // Vertices become bytes here: first 100, count 50 and stride 32 lock 1,600 bytes from byte
    // 3,200, and the write position then moves to 150. The members change only after this
    // succeeds.
    if (FAILED(buffer_->Lock(r.first * stride_, count * stride_, &data, r.flags)) || data == nullptr) return nullptr;
    // The pending discard is used up only by a lock that really discarded; a failed lock leaves it
    // for the next one.
    if (r.flags == D3DLOCK_DISCARD) discardPending_ = false;
    ++lockCount_;
    if (first != nullptr) *first = r.first;
    writePosition_ = r.first + count;
    return data;
}

void pcRedVertexBuffer::Unlock() {
    // Ignores an unlock without a lock. CreateD3D zeroes the count, so a lock taken before a
    // device reset cannot unlock the new buffer.
    if (lockCount_ == 0 || buffer_ == nullptr) return;
    buffer_->Unlock();
    --lockCount_;
}

pcRedVertexBuffer* AcquireVertexBuffer(uint32_t count, uint32_t stride, bool isStatic, bool shareable) {
    // The zero test precedes the division. With stride 32 the largest count is 134,217,727; one
    // more would wrap the byte size to 0.
    if (count == 0 || stride == 0 || count > UINT32_MAX / stride) return nullptr;
    const uint32_t bytes = count * stride;
    if (!shareable) {
        auto* b = new pcRedVertexBuffer(count, stride, isStatic, false);
        b->Reserve(bytes);
        Append(isStatic ? s_privateStatic : s_private, b);
        b->AddRef();
        return b;
    }
    StrideTable& table = isStatic ? s_static : s_dynamic;
    pcRedVertexBuffer* list = table.Find(stride);
    // The bound may be too high but never too low, so a larger request skips the walk. UINT64_MAX
    // means nothing is known yet.
    if (list != nullptr && bytes <= list->listRoomBound_) {
        uint64_t most = 0;     // the most room of the buffers walked
        bool leading = true;   // every buffer before this one is full
        // Buffers up to listFullUpTo_ have no room, so skipping them cannot hide a fit or falsify
        // the maximum.
        for (pcRedVertexBuffer* b = list->listFullUpTo_ != nullptr ? list->listFullUpTo_->next_ : list; b != nullptr;
             b = b->next_) {
            const uint64_t size = static_cast<uint64_t>(b->Capacity()) * b->Stride();
            // Computed in 64 bits and clamped at 0, so the subtraction cannot wrap. A caller's
            // release gives no room back; only MarkForDiscard resets the reservation.
            const uint64_t room = !b->IsShareable() ? 0 : size > b->ReservedBytes() ? size - b->ReservedBytes() : 0;
            if (room >= bytes) {
                b->Reserve(bytes);
                b->AddRef();
                // An exact fit fills this buffer, so it joins the full prefix, but only if no
                // buffer before it has room.
                if (leading && room == bytes) list->listFullUpTo_ = b;
                return b;
            }
            if (leading && room == 0) list->listFullUpTo_ = b;
            else leading = false;
            if (room > most) most = room;
        }
        list->listRoomBound_ = most;   // every buffer was walked
    }
    // Small static requests get a buffer of about 32 KB for later ones to share: stride 20 gives
    // 1,638 vertices, 32,760 bytes. Larger static and all dynamic requests get their exact size.
    const uint32_t capacity = isStatic && bytes < 32768 ? 32768 / stride : count;
    auto* b = new pcRedVertexBuffer(capacity, stride, isStatic, true);
    b->Reserve(bytes);
    // 100 static vertices of stride 32 take 3,200 of 32,768 bytes and leave 29,568.
    const uint64_t newRoom = static_cast<uint64_t>(capacity) * stride - bytes;
    if (list == nullptr) {
        b->listRoomBound_ = newRoom;
        if (!table.Insert(stride, b)) {   // 1,024 strides in use: the buffer stays the caller's alone
            b->ReleaseD3D();
            delete b;
            return nullptr;
        }
        // Reached only when the stride gets a new list, so the frame's walk meets it once.
        if (!isStatic) s_dynamicStrides[s_dynamicStrideCount++] = stride;
    } else {
        Append(list, b);
        // Without this the old bound would turn requests away from the new buffer's room.
        if (newRoom > list->listRoomBound_) list->listRoomBound_ = newRoom;
    }
    b->AddRef();
    return b;
}

// Drops only the registry's reference; the caller still releases its own. A buffer not in its
// private list is left alone, so a repeated call while the caller still holds it takes no second
// reference.
void ReleasePrivateVertexBuffer(pcRedVertexBuffer* b) {
    if (b == nullptr) return;
    for (pcRedVertexBuffer** at = b->IsStatic() ? &s_privateStatic : &s_private; *at != nullptr; at = &(*at)->next_) {
        if (*at != b) continue;
        *at = b->next_;
        b->next_ = nullptr;
        b->Release();   // the registry's reference
        return;
    }
}

uint32_t GetVertexBufferGeneration() { return s_generation; }

// Also zeroes the reservations, so the next frame's requests fill the same buffers again from the
// start.
void MarkDynamicVertexBuffersForDiscard() {
    ForEachDynamic([](pcRedVertexBuffer* b) { b->MarkForDiscard(); });
}

// Bit 1 releases and bit 2 creates, in that order if both are set. Direct3D 9 cannot reset a
// device while default-pool buffers exist; managed static ones survive it.
void OnVertexBuffersDeviceReset(int flags) {
    if (flags & 1) ForEachDynamic([](pcRedVertexBuffer* b) { b->ReleaseD3D(); b->MarkForDiscard(); });
    // Marked after CreateD3D, which clears the pending discard.
    if (flags & 2) ForEachDynamic([](pcRedVertexBuffer* b) { b->CreateD3D(); b->MarkForDiscard(); });
}

void InitVertexBuffers() {
    // A function static, so the hook is added once however often this runs.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropBuffersIn);
    (void)s_hooked;
    // Made again without an unload: the lists give up their references; a buffer
    // still held lives on until its holder lets it go.
    for (StrideTable* table : {&s_static, &s_dynamic}) {
        for (uint32_t i = 0; i < StrideTable::kEntries; ++i)
            if (table->keys[i] != 0) ReleaseList(table->values[i]);
        table->Clear();
    }
    ReleaseList(s_private);
    ReleaseList(s_privateStatic);
    s_dynamicStrideCount = 0;
    s_private = nullptr;
    s_privateStatic = nullptr;
    // Skips 0 when the counter wraps.
    if (++s_generation == 0) s_generation = 1;
    AddDeviceResetCallback(&OnVertexBuffersDeviceReset);
}

// Deletes the buffers even if callers still hold references, unlike InitVertexBuffers, which only
// releases them. Holders must compare the generation before touching a kept pointer.
void DestroyAllVertexBuffers() {
    RemoveDeviceResetCallback(&OnVertexBuffersDeviceReset);
    for (StrideTable* table : {&s_static, &s_dynamic}) {
        for (uint32_t i = 0; i < StrideTable::kEntries; ++i)
            if (table->keys[i] != 0) DestroyList(table->values[i]);
        table->Clear();
    }
    s_dynamicStrideCount = 0;
    DestroyList(s_private);
    DestroyList(s_privateStatic);
    s_private = nullptr;
    s_privateStatic = nullptr;
    if (++s_generation == 0) s_generation = 1;
}

bool GetSharedVertexBuffersEnabled() { return s_sharedEnabled; }
void SetSharedVertexBuffersEnabled(bool on) { s_sharedEnabled = on; }
