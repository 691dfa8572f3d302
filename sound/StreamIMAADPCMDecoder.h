// IMA ADPCM decoder node: turns 4-bit IMA ADPCM blocks (36 bytes and 64
// frames per channel, channels interleaved in 4-byte words) into interleaved
// 16-bit PCM. Blocks decode independently: each starts with its own sample
// and step index. At most two channels (a 72-byte block accumulator).
//
//   decoder.Setup(4096, ring, 2, 2);  decoder.source_ = &substream;  decoder.PostPlay();
//   StreamBuffer* pcm = decoder.GetBuffer(0);
#pragma once

#include <cstdint>

#include "sound/StreamBuffer.h"
#include "sound/StreamCodec.h"

namespace Snd {

// Decodes one channel's 36-byte block (header, 32 code bytes) into 64
// samples written `stride` apart. A step index above 88 gives 64 zeros.
void DecodeImaAdpcmBlock(const uint8_t* block, int16_t* out, int stride);

class StreamIMAADPCMDecoder : public StreamCodec {
public:
    static constexpr uint32_t kBlockBytes = 36;
    static constexpr uint32_t kBlockFrames = 64;
    static constexpr int kMaxChannels = 2;

    StreamBuffer* GetBuffer(int output) override;
    // False (nothing set up) for channels other than 1 and 2.
    bool Setup(uint32_t bufferBytes, StreamBuffer* buffers, uint32_t count, int channels);
    void Reset() override;
    void Produce() override;
    int GetChannels() const { return channels_; }

private:
    void DecodeBlock(uint8_t* out);

    StreamBufferRange input_;
    uint32_t output_cursor_ = 0;
    uint8_t accumulator_[kBlockBytes * kMaxChannels] = {};
    uint32_t filled_ = 0;
    int channels_ = 0;
    int32_t expected_ = 0;
};

}  // namespace Snd
