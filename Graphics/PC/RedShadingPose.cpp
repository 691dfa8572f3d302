/*
 * Keeps one object's shading states in a singly linked list and links each living pose into a
 * global list. Unnamed entries, found by shader type, are pushed at the front, and named ones are
 * appended at the tail; the lookups depend on that order. A state missing from the list is made
 * through the model, and its reference then belongs to the entry until the entries are freed. The
 * global list lets a level unload reach poses whose owners it does not know.
 */
#include "Graphics/PC/RedShadingPose.h"

#include <new>

#include "Graphics/PC/ModelTableLocal.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedShadingState.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

// Mirrors the private Entry, which code outside the class cannot name, so that the pool can be
// given its element size. NewEntry asserts that the two sizes agree.
struct EntryRecord {
    uint32_t name;
    RedShadingState* state;
    void* next;
};

MemoryPool& EntryPool() {
    static MemoryPool s_pool("RedShadingPose::Entry", sizeof(EntryRecord));
    return s_pool;
}
[[maybe_unused]] MemoryPool& s_registered = EntryPool();

RedShadingPose* s_live = nullptr;

// Clearing both links makes a second call harmless: with no neighbours and s_live elsewhere,
// nothing changes.
void Unlink(RedShadingPose* pose) {
    if (pose->prevLive_ != nullptr) pose->prevLive_->nextLive_ = pose->nextLive_;
    else if (s_live == pose) s_live = pose->nextLive_;
    if (pose->nextLive_ != nullptr) pose->nextLive_->prevLive_ = pose->prevLive_;
    pose->nextLive_ = pose->prevLive_ = nullptr;
}

// Poses inside a discarded level heap are never destroyed: they leave the list.
void DropPosesIn(const void* begin, const void* end) {
    for (RedShadingPose* p = s_live; p != nullptr;) {
        // Read before Unlink, which nulls the pose's links.
        RedShadingPose* next = p->nextLive_;
        if (LiesInSpan(p, begin, end)) Unlink(p);
        p = next;
    }
}

void RegisterDiscardHook() {
    // The static's initialiser runs once, so the hook is added by the first pose constructed and
    // not again.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropPosesIn);
    (void)s_hooked;
}

}  // namespace

RedShadingPose::RedShadingPose() {
    RegisterDiscardHook();
    nextLive_ = s_live;
    if (s_live != nullptr) s_live->prevLive_ = this;
    s_live = this;
}

RedShadingPose::~RedShadingPose() {
    Clear();
    Unlink(this);
}

RedShadingPose::Entry* RedShadingPose::NewEntry(uint32_t name, RedShadingState* state) {
    static_assert(sizeof(Entry) == sizeof(EntryRecord));
    void* element = EntryPool().Allocate();
    if (element == nullptr) return nullptr;
    return new (element) Entry{name, state, nullptr};
}

void RedShadingPose::SetModel(RedModel* model) {
    Clear();
    model_ = model;
}

void FreeShadingPoseEntries(RedShadingPose& pose) {
    for (RedShadingPose::Entry* e = pose.head_; e != nullptr;) {
        // The successor is saved because Free gives up the entry's memory.
        RedShadingPose::Entry* next = e->next;
        if (e->state != nullptr) e->state->Release();
        EntryPool().Free(e);
        e = next;
    }
    pose.head_ = nullptr;
}

void RedShadingPose::Clear() { FreeShadingPoseEntries(*this); }

RedShadingState* RedShadingPose::FindState(uint32_t segmentName) const {
    if (segmentName == 0) return nullptr;
    for (const Entry* e = head_; e != nullptr; e = e->next)
        if (e->name == segmentName) return e->state;
    return nullptr;
}

RedShadingState* RedShadingPose::GetState(uint32_t segmentName) {
    if (RedShadingState* found = FindState(segmentName)) return found;
    if (segmentName == 0 || model_ == nullptr) return nullptr;
    RedShadingState* state = model_->CreateShadingStateForSegment(segmentName);
    if (state == nullptr) return nullptr;
    Entry* entry = NewEntry(segmentName, state);
    if (entry == nullptr) {
        // No entry took the reference, so it is dropped here; otherwise the state would leak.
        state->Release();
        return nullptr;
    }
    Entry** tail = &head_;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = entry;
    return state;
}

RedShadingState* RedShadingPose::GetStateForShader(uint32_t shaderTypeHash) {
    // Unnamed entries all precede the named ones, so the first nonzero name ends the search.
    for (const Entry* e = head_; e != nullptr && e->name == 0; e = e->next)
        if (e->state != nullptr && e->state->GetShaderTypeHash() == shaderTypeHash) return e->state;
    if (model_ == nullptr) return nullptr;
    RedShadingState* state = model_->CreateShadingStateForShader(shaderTypeHash);
    if (state == nullptr) return nullptr;
    Entry* entry = NewEntry(0, state);
    if (entry == nullptr) {
        state->Release();
        return nullptr;
    }
    entry->next = head_;
    head_ = entry;
    return state;
}

uint32_t RedShadingPose::CountEntries() const {
    uint32_t n = 0;
    for (const Entry* e = head_; e != nullptr; e = e->next) ++n;
    return n;
}

void ForgetShadingPoseModels() {
    // SetModel leaves the live links alone, so the walk can go on from the same pose.
    for (RedShadingPose* p = s_live; p != nullptr; p = p->nextLive_) p->SetModel(nullptr);
}
