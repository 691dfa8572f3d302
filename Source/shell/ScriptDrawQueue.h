// What the script drawing queues share: a fixed number of entries a frame,
// kept in a renderable of layer 6 that lives for the process (platform
// memory). A mission activates it; a level discard takes it out of its
// layer with what waits. An entry queued while the queue is full, or with a
// value that is not finite (Entry::IsFinite), is dropped.
//
//   class DrawAllThings : public ScriptDrawQueue<DrawAllThings, Thing, 32> { ... void Render(uint32_t) override; };
//   DrawAllThings::Get()->Queue(thing);
//
// Main thread only.
#pragma once

#include "Graphics/scene/Renderable.h"
#include "base/MemHeap.h"
#include "platform/win32/PlatformAllocScope.h"

template <class Self, class Entry, int N>
class ScriptDrawQueue : public Renderable {
public:
    static constexpr int kCapacity = N;

    // The queue, made on first use.
    static Self* Get() {
        if (s_queue == nullptr) {
            PlatformAllocScope scope;
            s_queue = new Self;
            MemHeapAddLevelDiscardHook(&OnLevelDiscard);
        }
        return s_queue;
    }
    // Whether the queue exists and is active.
    static bool IsLive() { return s_queue != nullptr && s_queue->IsActive(); }

    bool Queue(const Entry& entry) {
        if (count_ >= N || !entry.IsFinite()) return false;
        entries_[count_++] = entry;
        return true;
    }
    int GetQueuedCount() const { return count_; }
    void Clear() { count_ = 0; }

protected:
    ScriptDrawQueue() : Renderable(6) {}

    Entry entries_[N];
    int count_ = 0;

private:
    static void OnLevelDiscard(const void*, const void*) {
        if (s_queue == nullptr) return;
        s_queue->Deactivate();
        s_queue->Clear();
    }

    static inline Self* s_queue = nullptr;
};
