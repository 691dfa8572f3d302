// ScreenshotAccumulator: the summed colours of every screen pixel of one
// screenshot tile, three floats a pixel, in a temporary file of its own in
// "ScreenShots" reached through a window of 176,128 records in memory (from
// the debug heap), so a large picture needs little memory.
//
//   ScreenshotAccumulator a;
//   if (a.Create() && a.Clear(0, w * h * 12)) { float* p = a.Seek(y * w + x); p[0] += r; a.MarkDirty(); }
//   a.Close();   // closes and deletes the temporary file
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/FileStream.h"

class ScreenshotAccumulator {
public:
    static constexpr uint32_t kCapacity = 0x2B000;   // records in the window
    static constexpr uint32_t kRecordBytes = 12;
    static constexpr int kMaxTemporaryFiles = 1000;

    ScreenshotAccumulator();
    ~ScreenshotAccumulator();
    ScreenshotAccumulator(const ScreenshotAccumulator&) = delete;
    ScreenshotAccumulator& operator=(const ScreenshotAccumulator&) = delete;

    // Creates the first free "ScreenShots\temp%03d" (0 .. 999, never one that
    // exists); false when none can be made or the window was not had.
    bool Create();
    // `bytes` bytes of `fill` from the start, then the first window read back.
    bool Clear(uint8_t fill, uint32_t bytes);
    // The record of a pixel, moving the window when it lies outside (a dirty
    // window is written back first).
    float* Seek(uint32_t pixel) {
        const uint32_t inWindow = (pixel * kRecordBytes - windowStart_) / kRecordBytes;
        if (inWindow >= kCapacity) return Move(pixel);
        index_ = inWindow;
        return window_ + size_t{index_} * 3;
    }
    void MarkDirty() { dirty_ = true; }
    // Closes the stream and deletes the temporary file (both when there are any).
    void Close();
    const char* GetName() const { return name_; }
    bool IsOpen() const { return stream_.IsOpen(); }

private:
    void Flush();
    // The window moved to start at the pixel (written back first when dirty).
    float* Move(uint32_t pixel);

    char name_[52] = {};
    float* window_ = nullptr;
    uint32_t windowStart_ = 0;   // byte offset of the window's first record
    uint32_t index_ = 0;
    bool dirty_ = false;
    bool made_ = false;          // the temporary file exists
    FileStream stream_;
};
