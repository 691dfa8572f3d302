/*
 * GetBuffer hands out a finished buffer if there is one, and otherwise runs Produce once and looks
 * again. Produce gathers input in accumulator_ until a block for all channels is whole, then
 * DecodeBlock splits it by channel and decodes straight into the ring buffer. The fill level,
 * output cursor and expected input position persist between calls, so a block may straddle input
 * buffers. Setup must come first, since Produce returns at once without channels or capacity.
 */
#include "sound/StreamIMAADPCMDecoder.h"
#include "base/ImaAdpcmTables.h"

#include <cstring>

namespace Snd {
namespace {

using ima_adpcm::kIndexTable;
using ima_adpcm::kStepTable;

}  // namespace

void DecodeImaAdpcmBlock(const uint8_t* block, int16_t* out, int stride) {
    int32_t predictor = static_cast<int16_t>(block[0] | block[1] << 8);
    int index = block[2] & 0x7F;
    // The mask still lets 89 to 127 through, which would read past the last step.
    if (index > 88) {
        for (uint32_t i = 0; i < StreamIMAADPCMDecoder::kBlockFrames; ++i) out[i * stride] = 0;
        return;
    }
    out[0] = static_cast<int16_t>(predictor);
    for (int n = 0; n < 63; ++n) {
        const uint8_t byte = block[4 + n / 2];
        // The low nibble comes first. The header's sample is frame 0, so 63 codes follow and the
        // top nibble of the last byte goes unused.
        const int code = (n & 1) ? byte >> 4 : byte & 0x0F;
        const int step = kStepTable[index];
        // Each shift truncates on its own, so one multiplication would not match: with step 7,
        // code 5 gives 0 + 7 + 1 = 8, where 11 * 7 / 8 gives 9.
        int diff = step >> 3;
        if (code & 4) diff += step;
        if (code & 2) diff += step >> 1;
        if (code & 1) diff += step >> 2;
        if (code & 8) diff = -diff;
        predictor += diff;
        predictor = predictor > 32767 ? 32767 : (predictor < -32768 ? -32768 : predictor);
        out[(n + 1) * stride] = static_cast<int16_t>(predictor);
        index += kIndexTable[code & 7];
        index = index < 0 ? 0 : (index > 88 ? 88 : index);
    }
}

bool StreamIMAADPCMDecoder::Setup(uint32_t bufferBytes, StreamBuffer* buffers, uint32_t count, int channels) {
    if (channels < 1 || channels > kMaxChannels) {
        channels_ = 0;
        SetBuffers(0, nullptr, 0);
        return false;
    }
    channels_ = channels;
    // Whole decoded blocks per buffer.
    const uint32_t blockOut = kBlockFrames * 2u * static_cast<uint32_t>(channels);
    // A stereo block decodes to 256 bytes, so 4096 holds 16 and 4100 is cut to 4096; a size below
    // one block becomes 0.
    SetBuffers(bufferBytes / blockOut * blockOut, buffers, count);
    return true;
}

void StreamIMAADPCMDecoder::Reset() {
    BeginFlush();
    input_.Release();
    output_cursor_ = 0;
    filled_ = 0;
    Drain();
    expected_ = 0;
    EndFlush();
}

StreamBuffer* StreamIMAADPCMDecoder::GetBuffer(int output) {
    auto ready = [&]() -> StreamBuffer* {
        if (GetState() != kPlay) return nullptr;
        StreamBuffer* b = StreamSourceProducer::GetBuffer(output);
        if (b && (b->flags & StreamBuffer::kEnd)) PostStop();
        return b;
    };
    if (StreamBuffer* b = ready()) return b;
    if (IsFlushing()) return nullptr;
    Produce();
    return ready();
}

void StreamIMAADPCMDecoder::DecodeBlock(uint8_t* out) {
    // Channels interleaved in 4-byte words: the 9 words of each channel gathered first.
    uint8_t channel[kBlockBytes];
    int16_t* pcm = reinterpret_cast<int16_t*>(out);
    for (int c = 0; c < channels_; ++c) {
        // For stereo, channel 1 gathers words 1, 3, 5 and so on up to 17 of the 72 bytes.
        for (uint32_t w = 0; w < kBlockBytes / 4; ++w)
            std::memcpy(channel + 4 * w, accumulator_ + 4 * (w * channels_ + c), 4);
        DecodeImaAdpcmBlock(channel, pcm + c, channels_);
    }
}

void StreamIMAADPCMDecoder::Produce() {
    if (channels_ == 0 || Capacity() == 0) return;
    if (GetRequest() != kNone && ApplyRequest(true)) Reset();
    if (GetState() == kPausingState) {
        // Pausing fills the ring first; the state settles on kPause only when no buffer is free.
        if (AcquireFreeBuffer() == nullptr) {
            SetState(kPause);
            return;
        }
    } else if (GetState() != kPlay) {
        return;
    }
    const uint32_t blockIn = kBlockBytes * static_cast<uint32_t>(channels_);
    const uint32_t blockOut = kBlockFrames * 2u * static_cast<uint32_t>(channels_);
    while (StreamBuffer* out = AcquireFreeBuffer()) {
        if (input_.Buffer() == nullptr) {
            StreamBuffer* b = GetSourceBuffer();
            if (b == nullptr) return;
            const bool flagged = (b->flags & (StreamBuffer::kEnd | StreamBuffer::kBoundary)) != 0;
            if (b->position != expected_ && !flagged) {
                // A gap in the coded stream (a lost read): start again rather than decode garbage.
                ReleaseBuffer(b);
                Reset();
                return;
            }
            // Input positions count coded bytes: 2048 bytes at position 0 make 2048 the next
            // expected. After an end or boundary the count restarts at 0.
            expected_ = flagged ? 0 : b->position + static_cast<int32_t>(b->length);
            input_.Attach(b, b->length);
        }
        StreamBuffer* in = input_.Buffer();
        // Takes no more than the block still lacks: with 50 of 72 bytes held, at most 22.
        const uint32_t n = input_.Remaining() < blockIn - filled_ ? input_.Remaining() : blockIn - filled_;
        std::memcpy(accumulator_ + filled_, input_.Data(), n);
        filled_ += n;
        if (filled_ == blockIn) {
            DecodeBlock(out->data + output_cursor_);
            output_cursor_ += blockOut;
            filled_ = 0;
        }
        uint16_t flags = 0;
        bool usedUp = false;
        if (input_.Advance(n)) {
            usedUp = true;
            flags = in->flags & (StreamBuffer::kEnd | StreamBuffer::kBoundary);
            input_.Release();
            if (flags) {
                expected_ = 0;
                filled_ = 0;   // a partial block at an end is dropped
            }
        }
        // An end or boundary is committed even with 0 bytes, so the mark still reaches the
        // consumer.
        if (output_cursor_ + blockOut > Capacity() || (usedUp && flags)) {
            if (output_cursor_ == 0 && !(usedUp && flags)) continue;
            const uint32_t bytes = output_cursor_;
            CommitBuffer(out, bytes, (flags & StreamBuffer::kEnd) != 0, (flags & StreamBuffer::kBoundary) != 0,
                         position_);
            // The output position counts frames: 4096 stereo bytes move it by 1024.
            position_ += static_cast<int32_t>(bytes / (2u * static_cast<uint32_t>(channels_)));
            output_cursor_ = 0;
        }
    }
}

}  // namespace Snd
