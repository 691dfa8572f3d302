#include "sound/SoundFileThread.h"

#include <atomic>
#include <mutex>

#include "sound/AsyncFile.h"
#include "sound/Semaphore.h"
#include "sound/SoundThread.h"

namespace Snd {
namespace {

// The request queue: files in priority order (higher first, arrival order
// among equals). The list lock also guards the request semaphore's life.
std::mutex g_listLock;
AsyncFile* g_head = nullptr;
AsyncFile* g_tail = nullptr;
Semaphore g_requests;
std::atomic<bool> g_stop{false};
std::atomic<bool> g_started{false};
std::mutex g_startStop;
SoundThread g_thread;

constexpr uint32_t kFileThreadStack = 4096;
constexpr uint32_t kRequestLimit = 0x7FFFFFFF;

}  // namespace

bool IsSoundFileThreadRunning() { return g_started.load(); }

// With the list lock held.
void SoundFileQueueLink(AsyncFile* file) {
    AsyncFile* before = g_head;
    while (before && !(before->priority_ < file->priority_)) before = before->next_;
    file->next_ = before;
    file->prev_ = before ? before->prev_ : g_tail;
    if (file->prev_) file->prev_->next_ = file;
    else g_head = file;
    if (before) before->prev_ = file;
    else g_tail = file;
    file->queued_.store(true);
    g_requests.Release();
}

bool SoundFileQueueInsert(AsyncFile* file) {
    std::lock_guard<std::mutex> lock(g_listLock);
    if (!g_started.load() || g_stop.load()) return false;
    if (file->queued_.load()) g_requests.Release();   // served at its place
    else SoundFileQueueLink(file);
    return true;
}

bool SoundFileQueueAhead(AsyncFile* file) {
    std::lock_guard<std::mutex> lock(g_listLock);
    if (!g_started.load() || g_stop.load() || file->queued_.load() || file->in_service_.load()) return false;
    if (!file->HasAheadWork()) return false;
    SoundFileQueueLink(file);
    return true;
}

bool SoundFileQueueRelease(AsyncFile* file, bool dropRequest) {
    std::lock_guard<std::mutex> lock(g_listLock);
    if (file->queued_.load() && (dropRequest || file->operation_.load() == AsyncFile::kNone))
        file->UnlinkFrom(g_head, g_tail);
    return file->in_service_.load();
}

void SoundFileQueueUnlink(AsyncFile* file) {
    std::lock_guard<std::mutex> lock(g_listLock);
    if (!file->queued_.load()) return;
    file->UnlinkFrom(g_head, g_tail);
}

AsyncFile* SoundFileQueueTakeFirst() {
    AsyncFile* file = g_head;
    if (file == nullptr) return nullptr;
    file->UnlinkFrom(g_head, g_tail);
    return file;
}

void SoundFileThreadMain(void* startSignal) {
    static_cast<Semaphore*>(startSignal)->Release();
    while (!g_stop.load()) {
        g_requests.Wait();
        if (g_stop.load()) break;
        AsyncFile* file;
        {
            std::lock_guard<std::mutex> lock(g_listLock);
            file = SoundFileQueueTakeFirst();
            if (file) file->in_service_.store(true);
        }
        if (file == nullptr) continue;
        // The file's own lock is taken outside the list lock: a caller holds
        // its file's lock while it queues a request.
        file->Service();
        std::lock_guard<std::mutex> lock(g_listLock);
        file->in_service_.store(false);
        if (!g_stop.load() && !file->queued_.load() && file->HasAheadWork()) SoundFileQueueLink(file);
    }
}

}  // namespace Snd

bool StartSoundFileThread(int priority) {
    using namespace Snd;
    std::lock_guard<std::mutex> guard(g_startStop);
    if (g_started.load()) return true;
    g_stop.store(false);
    {
        std::lock_guard<std::mutex> lock(g_listLock);
        if (!g_requests.Create(0, kRequestLimit)) return false;
    }
    Semaphore start;
    bool ok = start.Create(0, 1);
    if (ok) {
        g_thread = SoundThread{};
        g_thread.routine = SoundFileThreadMain;
        g_thread.argument = &start;
        g_thread.priority = static_cast<uint32_t>(priority);
        g_thread.stackSize = kFileThreadStack;
        ok = StartThread(g_thread);
    }
    if (!ok) {
        std::lock_guard<std::mutex> lock(g_listLock);
        g_requests.Close();
        return false;
    }
    start.Wait();
    start.Close();
    g_started.store(true);
    return true;
}

void StopSoundFileThread() {
    using namespace Snd;
    std::lock_guard<std::mutex> guard(g_startStop);
    if (!g_started.load()) return;
    {
        std::lock_guard<std::mutex> lock(g_listLock);
        g_stop.store(true);
        g_started.store(false);
        g_requests.Release();
    }
    JoinThread(g_thread);
    std::lock_guard<std::mutex> lock(g_listLock);
    g_requests.Close();
}
