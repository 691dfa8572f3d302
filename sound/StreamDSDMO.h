// DirectSound effect node: runs a media object (a DirectSound effect such as
// the I3DL2 reverb) as a stream node. It gathers 16-bit PCM from its source
// into blocks of the size the effect wants (160 ms for the standard effect
// classes), hands each block to the effect through the program's own media
// buffer and collects the effect's output into its own ring.
//
//   dmo.Create(GUID_DSFX_STANDARD_I3DL2REVERB, format, format);   // false: no effect
//   dmo.SetInputBuffer(memory, dmo.GetBlockSize());  dmo.SetBuffers(bytes, ring, 2);
//   dmo.source_ = &splitter; dmo.output_ = 1;  dmo.PostPlay();
//
// Produce runs on the update thread through the consumer's pull; creation,
// buffers and reset come from the game thread under the engine lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/dsound/MediaObject.h"
#include "sound/StreamBuffer.h"
#include "sound/StreamNode.h"

namespace Snd {

// The media buffer over memory its owner keeps. An embedded one only forgets
// its memory at count 0; one made by CreateMediaBuffer deletes itself.
class DSMediaBuffer final : public IMediaBuffer {
public:
    DSMediaBuffer() = default;
    DSMediaBuffer(const DSMediaBuffer&) = delete;
    DSMediaBuffer& operator=(const DSMediaBuffer&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT SetLength(DWORD length) override;
    HRESULT GetMaxLength(DWORD* maximum) override;
    HRESULT GetBufferAndLength(uint8_t** data, DWORD* length) override;

    // With `existing` null a heap-owned buffer is made.
    static HRESULT CreateMediaBuffer(uint8_t* data, DWORD maximum, REFIID iid, void** out, DSMediaBuffer* existing);
    // Points an embedded buffer at memory (count 1: its owner's hold).
    void Point(uint8_t* data, DWORD length);
    LONG GetCount() const { return count_.load(); }
    bool IsHeapOwned() const { return heap_owned_ != 0; }

private:
    ~DSMediaBuffer() = default;
    friend class StreamDSDMO;

    DWORD length_ = 0;
    DWORD maximum_ = 0;
    std::atomic<LONG> count_{0};
    uint8_t* data_ = nullptr;
    uint8_t heap_owned_ = 0;
};

// The standard effect classes get blocks of at least 160 ms.
bool IsStandardDirectSoundEffect(const GUID& effect);

class StreamDSDMO : public StreamNode, public StreamSourceProducer, public StreamNodeSink {
public:
    StreamDSDMO();
    ~StreamDSDMO() override;
    StreamDSDMO(const StreamDSDMO&) = delete;
    StreamDSDMO& operator=(const StreamDSDMO&) = delete;

    bool Create(const GUID& effect, const StreamFormat& input, const StreamFormat& output);
    void ReleaseEffect();
    void SetInputBuffer(uint8_t* memory, uint32_t bytes);
    uint32_t GetAlignment() const { return alignment_; }
    uint32_t GetBlockSize() const { return block_size_; }
    void Reset();
    StreamBuffer* GetBuffer(int output) override;
    void Produce();
    IMediaObject* GetMediaObject() const { return object_; }
    bool HasEffect() const { return object_ != nullptr; }

private:
    bool ProcessInput(uint8_t* data, uint32_t length);
    uint32_t ProcessOutput(uint8_t* data, uint32_t room);
    bool InputFree();
    void ClearFlow();

    IMediaObject* object_ = nullptr;
    IMediaObjectInPlace* in_place_ = nullptr;
    DSMediaBuffer input_buffer_;
    // The output side's wrapper, pointed afresh at each output buffer (the update thread makes none).
    DSMediaBuffer output_buffer_;
    StreamBufferCursor input_;
    uint8_t* block_ = nullptr;      // the accumulator
    uint32_t block_capacity_ = 0;
    uint32_t block_filled_ = 0;
    uint32_t output_cursor_ = 0;
    uint32_t alignment_ = 0;
    uint32_t block_size_ = 0;
    uint32_t in_frame_bytes_ = 0;
    uint32_t out_frame_bytes_ = 0;
    uint8_t pending_ = 0;
};

}  // namespace Snd
