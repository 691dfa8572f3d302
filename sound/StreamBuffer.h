// Sample buffers of the stream graph: the reference-counted buffer a producer
// lends to its consumer, the stream format with its per-code constants, and
// the cursors a consumer walks a held buffer with.
//
//   StreamBufferCursor in;
//   in.Attach(source->GetBuffer(0));              // count 1: we hold it
//   n = in.Available(in.Buffer()->length, want);  memcpy(out, in.Data(), n);
//   if (in.Advance(n, in.Buffer()->length)) in.Release();   // slot free again
//
// A buffer is free (length 0, count 0), ready (length > 0, count 0) or handed
// out (count >= 1). Data is interleaved by frame.
#pragma once

#include <cstdint>

struct StreamBuffer {
    enum : uint16_t { kEnd = 0x0001, kBoundary = 0x0002 };

    int32_t position = 0;
    uint8_t* data = nullptr;
    uint32_t length = 0;
    uint16_t count = 0;
    uint16_t flags = 0;
    void (*release)(StreamBuffer* buffer, uint32_t context) = nullptr;
    uint32_t context = 0;

    bool IsFree() const { return length == 0 && count == 0; }
    bool IsReady() const { return length > 0 && count == 0; }
};

// Drops one holder; the last runs the release callback and frees the slot.
void ReleaseBuffer(StreamBuffer* buffer);

struct StreamFormat {
    enum : uint16_t { kNone = 0, kCoded4 = 1, kPcm16 = 2, kPcm8 = 3, kImaAdpcm = 4, kImaAdpcmStream = 5 };

    uint32_t rate = 0;
    uint16_t channels = 0;
    uint16_t code = 0;

    static uint32_t BytesPerBlock(uint16_t code);
    static uint32_t FramesPerBlock(uint16_t code);
    static uint32_t BitsPerSample(uint16_t code);
    // Bytes of one block of interleaved frames (one frame for PCM).
    uint32_t BlockBytes() const { return BytesPerBlock(code) * channels; }
    bool IsEmpty() const { return rate == 0 && channels == 0 && code == 0; }
};

class StreamBufferCursor {
public:
    uint8_t* Data() const { return buffer_->data + offset_; }
    uint32_t Remaining(uint32_t limit) const { return limit - offset_; }
    uint32_t Available(uint32_t limit, uint32_t wanted) const {
        const uint32_t left = limit - offset_;
        return left < wanted ? left : wanted;
    }
    bool Advance(uint32_t n, uint32_t limit) {
        offset_ += n;
        return offset_ == limit;
    }
    void Attach(StreamBuffer* buffer) {
        Release();
        buffer_ = buffer;
        offset_ = 0;
    }
    void Release() {
        if (buffer_) ReleaseBuffer(buffer_);
        buffer_ = nullptr;
        offset_ = 0;
    }
    uint32_t Offset() const { return offset_; }
    StreamBuffer* Buffer() const { return buffer_; }
    void Reset() { offset_ = 0; }

protected:
    uint32_t offset_ = 0;
    StreamBuffer* buffer_ = nullptr;
};

class StreamBufferRange : public StreamBufferCursor {
public:
    uint32_t Remaining() const { return end_ - offset_; }
    bool Advance(uint32_t n) { return StreamBufferCursor::Advance(n, end_); }
    void Attach(StreamBuffer* buffer, uint32_t end) {
        StreamBufferCursor::Attach(buffer);
        end_ = end;
    }
    void Release() {
        StreamBufferCursor::Release();
        end_ = 0;
    }
    uint32_t End() const { return end_; }

private:
    uint32_t end_ = 0;
};
