/*
 * Holds the per-code format constants and ends a consumer's hold on a buffer.
 */
#include "sound/StreamBuffer.h"

namespace {

// Indexed by format code: none, 4-bit coded, PCM 16, PCM 8, IMA ADPCM, IMA ADPCM stream.
constexpr uint32_t kBytesPerBlock[] = {0, 16, 2, 1, 36, 36};
// For IMA, 64 frames of 4 bits take 32 of the block's 36 bytes.
constexpr uint32_t kFramesPerBlock[] = {0, 28, 1, 1, 64, 64};
constexpr uint32_t kBitsPerSample[] = {0, 4, 16, 8, 4, 4};
constexpr uint16_t kCodes = sizeof(kBytesPerBlock) / sizeof(kBytesPerBlock[0]);

}  // namespace

void ReleaseBuffer(StreamBuffer* buffer) {
    // A count of 0 is left alone, so it cannot wrap to 65535.
    if (buffer == nullptr || buffer->count == 0) return;
    if (--buffer->count != 0) return;
    // The callback runs before the clearing and still sees the length and flags.
    if (buffer->release) buffer->release(buffer, buffer->context);
    buffer->length = 0;
    buffer->flags = 0;
}

uint32_t StreamFormat::BytesPerBlock(uint16_t code) { return code < kCodes ? kBytesPerBlock[code] : 0; }
uint32_t StreamFormat::FramesPerBlock(uint16_t code) { return code < kCodes ? kFramesPerBlock[code] : 0; }
uint32_t StreamFormat::BitsPerSample(uint16_t code) { return code < kCodes ? kBitsPerSample[code] : 0; }
