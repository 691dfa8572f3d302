// GSM 06.10 decoder node (libgsm): turns received packets of whole 33-byte
// frames into 16-bit PCM at 8,000 Hz (or 16,000 Hz with rate doubling), one
// per talker. The owner gives the output ring (a whole number of 320-byte
// blocks a buffer) and, for doubling, a 160-sample scratch frame.
//
//   decoder.SetBuffers(3200, ring, 4);  decoder.SetScratch(frame);  decoder.source_ = &packets;
//   decoder.PostPlay();  StreamBuffer* pcm = decoder.GetBuffer(0);
//
// Runs under the engine's update lock (the voice receive step): plain fields.
#pragma once

#include <cstdint>

#include "sound/StreamCodec.h"

struct gsm_state;

namespace Snd {

class StreamGSMDecoder : public StreamCodec {
public:
    static constexpr uint32_t kFrameBytes = 33;
    static constexpr uint32_t kFrameSamples = 160;
    enum : uint32_t { kDoubleRate = 0x1 };

    StreamGSMDecoder();
    ~StreamGSMDecoder() override;
    StreamGSMDecoder(const StreamGSMDecoder&) = delete;
    StreamGSMDecoder& operator=(const StreamGSMDecoder&) = delete;

    StreamBuffer* GetBuffer(int output) override { return GetBufferOrProduceOnce(output); }
    // A capacity that is not a whole number of 320-byte blocks gives no ring.
    void SetBuffers(uint32_t capacity, StreamBuffer* buffers, uint32_t count);
    void SetScratch(int16_t* frame) { scratch_ = frame; }
    void SetFlags(uint32_t flags) { flags_ = flags; }
    void Produce() override;
    void Reset() override;

private:
    void Reinitialise();
    // One frame of the packet into 160 samples; false when no whole frame is left.
    bool DecodeFrame(int16_t* out);

    gsm_state* gsm_ = nullptr;
    StreamBuffer* packet_ = nullptr;
    uint32_t consumed_ = 0;
    uint32_t packet_length_ = 0;
    uint32_t written_ = 0;
    int16_t* scratch_ = nullptr;
    uint32_t scratch_at_ = kFrameSamples;
    uint32_t flags_ = 0;
};

}  // namespace Snd
