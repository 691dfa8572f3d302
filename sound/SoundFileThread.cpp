/*
 * Keeps files in a priority-ordered linked list and serves them one at a time on a single thread.
 * Linking a file releases s_requests; the thread waits on it, takes the head and marks it in
 * service under s_listLock, then runs Service() without that lock. A file with read-ahead work
 * left is linked again afterwards, behind its equals, so fills take turns. Inserts are refused
 * until the start has finished and again once the stop begins.
 */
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
std::mutex s_listLock;
AsyncFile* s_head = nullptr;
AsyncFile* s_tail = nullptr;
Semaphore s_requests;
std::atomic<bool> s_stop{false};
std::atomic<bool> s_started{false};
std::mutex s_startStop;
SoundThread s_thread;

constexpr uint32_t kFileThreadStack = 4096;
constexpr uint32_t kRequestLimit = 0x7FFFFFFF;

}  // namespace

bool IsSoundFileThreadRunning() { return s_started.load(); }

// With the list lock held.
void SoundFileQueueLink(AsyncFile* file) {
    // Stops at the first file of lower priority: with 5, 3, 3 queued, a new 4 goes before the
    // first 3 and a new 3 becomes the tail.
    AsyncFile* before = s_head;
    while (before && !(before->priority_ < file->priority_)) before = before->next_;
    file->next_ = before;
    file->prev_ = before ? before->prev_ : s_tail;
    if (file->prev_) file->prev_->next_ = file;
    else s_head = file;
    if (before) before->prev_ = file;
    else s_tail = file;
    file->queued_.store(true);
    s_requests.Release();
}

bool SoundFileQueueInsert(AsyncFile* file) {
    std::lock_guard<std::mutex> lock(s_listLock);
    if (!s_started.load() || s_stop.load()) return false;
    if (file->queued_.load()) s_requests.Release();   // served at its place
    else SoundFileQueueLink(file);
    return true;
}

bool SoundFileQueueAhead(AsyncFile* file) {
    std::lock_guard<std::mutex> lock(s_listLock);
    if (!s_started.load() || s_stop.load() || file->queued_.load() || file->in_service_.load()) return false;
    if (!file->HasAheadWork()) return false;
    SoundFileQueueLink(file);
    return true;
}

bool SoundFileQueueRelease(AsyncFile* file, bool dropRequest) {
    std::lock_guard<std::mutex> lock(s_listLock);
    // A file queued with no operation waits only for read-ahead, so it leaves even when requests
    // are to be kept.
    if (file->queued_.load() && (dropRequest || file->operation_.load() == AsyncFile::kNone))
        file->UnlinkFrom(s_head, s_tail);
    return file->in_service_.load();
}

void SoundFileQueueUnlink(AsyncFile* file) {
    std::lock_guard<std::mutex> lock(s_listLock);
    if (!file->queued_.load()) return;
    file->UnlinkFrom(s_head, s_tail);
}

AsyncFile* SoundFileQueueTakeFirst() {
    AsyncFile* file = s_head;
    if (file == nullptr) return nullptr;
    file->UnlinkFrom(s_head, s_tail);
    return file;
}

void SoundFileThreadMain(void* startSignal) {
    // The signal is a local of the starting function, which closes it after this release; it must
    // not be used later.
    static_cast<Semaphore*>(startSignal)->Release();
    while (!s_stop.load()) {
        s_requests.Wait();
        if (s_stop.load()) break;
        AsyncFile* file;
        {
            std::lock_guard<std::mutex> lock(s_listLock);
            file = SoundFileQueueTakeFirst();
            if (file) file->in_service_.store(true);
        }
        // Unlinking a file takes back no semaphore count, so a wake-up can find the list empty.
        if (file == nullptr) continue;
        // The file's own lock is taken outside the list lock: a caller holds
        // its file's lock while it queues a request.
        file->Service();
        std::lock_guard<std::mutex> lock(s_listLock);
        file->in_service_.store(false);
        // A request may have queued the file during Service(); linking it twice would corrupt the
        // list.
        if (!s_stop.load() && !file->queued_.load() && file->HasAheadWork()) SoundFileQueueLink(file);
    }
}

}  // namespace Snd

bool StartSoundFileThread(int priority) {
    using namespace Snd;
    std::lock_guard<std::mutex> guard(s_startStop);
    if (s_started.load()) return true;
    s_stop.store(false);
    {
        std::lock_guard<std::mutex> lock(s_listLock);
        if (!s_requests.Create(0, kRequestLimit)) return false;
    }
    Semaphore start;
    bool ok = start.Create(0, 1);
    if (ok) {
        s_thread = SoundThread{};
        s_thread.routine = SoundFileThreadMain;
        s_thread.argument = &start;
        s_thread.priority = static_cast<uint32_t>(priority);
        s_thread.stackSize = kFileThreadStack;
        ok = StartThread(s_thread);
    }
    if (!ok) {
        std::lock_guard<std::mutex> lock(s_listLock);
        s_requests.Close();
        return false;
    }
    start.Wait();
    start.Close();
    // Set last, so no request is accepted before the thread runs.
    s_started.store(true);
    return true;
}

void StopSoundFileThread() {
    using namespace Snd;
    std::lock_guard<std::mutex> guard(s_startStop);
    if (!s_started.load()) return;
    {
        std::lock_guard<std::mutex> lock(s_listLock);
        // Set before the release, so the woken thread sees it and leaves its loop.
        s_stop.store(true);
        s_started.store(false);
        s_requests.Release();
    }
    // Joined without the list lock, which the thread needs to finish its current turn.
    JoinThread(s_thread);
    std::lock_guard<std::mutex> lock(s_listLock);
    s_requests.Close();
}
