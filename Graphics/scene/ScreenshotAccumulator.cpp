/*
 * Keeps an array of float sums in a temporary file, with one window of it in memory. Create and
 * then Clear must succeed before the first Seek, which calls Move for a pixel outside the window.
 * A move reuses the same memory, so a record's pointer serves only until the next Seek, and
 * MarkDirty must come before that.
 */
#include "Graphics/scene/ScreenshotAccumulator.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/MemHeap.h"

namespace {

// The debug heap made current for the window's allocation and release.
class DebugHeapScope {
public:
    DebugHeapScope() {
        const int debug = MemHeapGetDebugHeap();
        // -1 tells the destructor that no heap was switched.
        previous_ = debug >= 0 ? MemHeapSelect(debug) : -1;
    }
    ~DebugHeapScope() {
        if (previous_ >= 0) MemHeapSelect(previous_);
    }
    DebugHeapScope(const DebugHeapScope&) = delete;
    DebugHeapScope& operator=(const DebugHeapScope&) = delete;

private:
    int previous_;
};

constexpr uint32_t kWindowBytes = ScreenshotAccumulator::kCapacity * ScreenshotAccumulator::kRecordBytes;

}  // namespace

ScreenshotAccumulator::ScreenshotAccumulator() {
    DebugHeapScope heap;
    window_ = new (std::nothrow) float[kCapacity * 3];
}

ScreenshotAccumulator::~ScreenshotAccumulator() {
    Close();
    // The window goes back under the same heap it was allocated from.
    DebugHeapScope heap;
    delete[] window_;
}

bool ScreenshotAccumulator::Create() {
    if (window_ == nullptr) return false;
    // Before name_ is overwritten, since Close deletes the former file by that name.
    Close();
    for (int i = 0; i < kMaxTemporaryFiles; ++i) {
        std::snprintf(name_, sizeof name_, "ScreenShots\\temp%03d", i);
        if (FileExists(name_)) continue;
        // Never one that exists: another process's temporary file is not taken over.
        if (!stream_.CreateNew(name_)) continue;
        made_ = true;
        windowStart_ = 0;
        index_ = 0;
        dirty_ = false;
        return true;
    }
    name_[0] = 0;
    return false;
}

bool ScreenshotAccumulator::Clear(uint8_t fill, uint32_t bytes) {
    if (!stream_.IsOpen() || window_ == nullptr) return false;
    stream_.Seek(0, 1);
    std::memset(window_, fill, kWindowBytes);
    // A 1920 x 1080 tile takes 24,883,200 bytes: eleven full windows and a last piece of
    // 1,634,304.
    for (uint32_t left = bytes; left > 0;) {
        const uint32_t piece = left < kWindowBytes ? left : kWindowBytes;
        if (stream_.Write(window_, piece) != piece) return false;
        left -= piece;
    }
    stream_.Seek(0, 1);
    stream_.Read(window_, kWindowBytes);
    windowStart_ = 0;
    index_ = 0;
    dirty_ = false;
    return true;
}

void ScreenshotAccumulator::Flush() {
    if (!dirty_) return;
    stream_.Seek(static_cast<int32_t>(windowStart_), 1);
    stream_.Write(window_, kWindowBytes);
    dirty_ = false;
}

float* ScreenshotAccumulator::Move(uint32_t pixel) {
    const uint32_t a = pixel * kRecordBytes;   // callers keep pictures below 2 GiB of records
    // Must run while windowStart_ still holds the old place, where the sums belong.
    Flush();
    stream_.Seek(static_cast<int32_t>(a), 1);
    if (a < stream_.GetSize()) stream_.Read(window_, kWindowBytes);
    windowStart_ = a;
    index_ = 0;
    return window_;
}

void ScreenshotAccumulator::Close() {
    // Closed first, as Windows normally refuses to delete an open file.
    stream_.CloseIfOpen();
    if (made_) DeleteDataFile(name_);
    made_ = false;
    dirty_ = false;
}
