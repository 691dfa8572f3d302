// File stream source: streams a region of a file (a streamed sound inside a
// bank or stream file) into a ring of buffers through the sound file thread,
// one read in flight at a time, with looping, seeking and the trimming of
// the region's last bytes. Positions and buffer stamps are byte offsets from
// the region start.
//
//   source.Attach(openFile, 8192, 4, ring);          // takes the file over
//   source.SetRegion(offset, bytes, trailing);  source.SetLooping(true);
//   source.PostPlay();  ...  StreamBuffer* b = source.GetBuffer(0);
//
// The update thread (consumers), the game thread (set-up, regions, seeks,
// under the engine lock) and the file thread (completions) share the ring
// under the source's own lock. A read that fails three times in a row ends
// the region (its buffer is silence with the end flag, one debug line).
#pragma once

#include <cstdint>

#include "sound/AsyncFile.h"
#include "sound/Semaphore.h"
#include "sound/StreamNode.h"

namespace Snd {

class StreamSource : public StreamNode, public StreamNodeSource {
public:
    enum : uint8_t {
        kInFlight = 0x01, kLooping = 0x02, kEndReached = 0x04, kStarted = 0x10,
        kJumpAtCompletion = 0x20, kJumpNow = 0x40, kPowerOfTwo = 0x80,
    };
    static constexpr int kFailuresEndingRegion = 3;

    ~StreamSource() override;
    // `file` is open; the reads go in `bytesPerRead` slots, rounded down to
    // whole granules so that every read rounded up to one still fits.
    bool Attach(AsyncFile& file, uint32_t bytesPerRead, uint32_t count, StreamBuffer* buffers,
                uint32_t granularity = 2048);
    void SetRegion(uint32_t start, uint32_t length, uint32_t trailing);
    void Seek(uint32_t offset);
    void SetLooping(bool on);
    StreamBuffer* GetBuffer(int output) override;
    void Drain();
    void Close();
    uint8_t GetFlags() const { return flags_; }
    uint32_t GetBytesPerRead() const { return per_read_; }

private:
    struct Region {
        uint32_t start = 0, length = 0, trailing = 0;
    };
    void ReadNext();
    void Completed(bool ok);
    static void OnRead(AsyncFile* file, void* context, bool ok);
    uint32_t RoundUp(uint32_t n) const;

    Region region_;
    Region next_;
    AsyncFile file_;
    Semaphore lock_;
    uint8_t flags_ = 0;
    uint8_t fill_ = 0, read_ = 0, count_ = 0;
    uint32_t per_read_ = 0;
    StreamBuffer* buffers_ = nullptr;
    uint32_t seek_ = 0;
    uint32_t requested_ = 0;
    uint32_t granularity_ = 2048;
    uint32_t file_position_ = 0;
    int failures_ = 0;
};

}  // namespace Snd
