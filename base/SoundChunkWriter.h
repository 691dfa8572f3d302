// Writes sound chunks: sample banks (tag 0x5E262256: an "INFO" of key/value
// words with the bank header and one header per sample, and the sample data
// chunk 0xD872E2A5) and the records of a "snd_" configuration (a "DATA"
// chunk with the record kind, then its property container).
//
//   SoundChunkWriter::Sample s;  s.id = HashName("tst_shot");  s.rate = 22050;
//   s.length = n;  s.data = SoundChunkWriter::Pcm16Bytes(samples);
//   w.Begin("snd_");
//   SoundChunkWriter::WriteBank(w, HashName("tst1_sounds"), SoundChunkWriter::kFormatPcm16, {s});
//   SoundChunkWriter::WriteRecord(w, SoundChunkWriter::kKindSound,
//       {{kKeyName, {HashName("tst_shot")}}, {kKeyGain, {FloatBits(0.8f)}}, {kKeySamples, {}, {{s.id, 1.0f}}}});
//   w.End();
//
// Property chunks hold u32 key, a count byte and that many u32 values; a
// property with list items is followed, inside the container, by a list chunk
// of items {u32 0, count byte 2, u32 value, float weight}.
// IMA ADPCM (format code 4) blocks are 36 bytes for 64 mono frames: the first
// sample (i16), the step index, a spare byte, then 63 four-bit codes (low
// nibble first; the 64th nibble is 0).
#pragma once

#include <cstdint>
#include <vector>

#include "base/ChunkTag.h"

class ChunkWriter;

class SoundChunkWriter {
public:
    static constexpr uint32_t kBankTag = 0x5E262256u;
    static constexpr uint32_t kFormatPcm16 = 2;
    static constexpr uint32_t kFormatImaAdpcm = 4;
    static constexpr uint32_t kAdpcmBlockBytes = 36;
    static constexpr uint32_t kAdpcmBlockFrames = 64;

    // Record kinds and the keys every record shares.
    static constexpr uint32_t kKindSound = 0x0E0D9594u;
    static constexpr uint32_t kKindBus = 0x5FD56DF9u;
    static constexpr uint32_t kKindSpace = 0x3553E285u;
    static constexpr uint32_t kKindReverb = 0xABD36816u;
    static constexpr uint32_t kKeyName = 0x8D39BDE6u;
    static constexpr uint32_t kKeySamples = 0x4143ACAFu;
    // Streamed definitions: the stream table's name and the weighted segment list.
    static constexpr uint32_t kKindStream = 0x2E93EF4Cu;
    static constexpr uint32_t kKeyStreamName = 0x5F6F6D65u;
    static constexpr uint32_t kKeySegments = 0x0A8325F2u;
    // Music tracks ("mus_" chunks hold these records).
    static constexpr uint32_t kKindMusic = 0x9F9C4FD4u;

    struct Sample {
        uint32_t id = 0;
        uint32_t rate = 0;
        uint32_t length = 0;   // frames
        std::vector<uint8_t> data;
    };
    struct ListItem {
        uint32_t value = 0;
        float weight = 1.0f;
    };
    struct Property {
        uint32_t key = 0;
        std::vector<uint32_t> values;
        std::vector<ListItem> list;   // written as the list chunk after this property
        std::vector<Property> children;   // written as a property container after it (a parameter sound's layer)
    };

    static void WriteBank(ChunkWriter& w, uint32_t nameHash, uint32_t format, const std::vector<Sample>& samples);

    // A stream table (tag 0x5F6F6D65): the "INFO" header (name, segment
    // count, format, substreams, channels per substream, interleave bytes),
    // one header per segment, then the segment data chunk. Each segment's
    // data is already laid out: substream blocks of `interleave` bytes in
    // turn (see InterleaveSubstreams), or one substream's bytes as they are.
    static constexpr uint32_t kStreamTag = 0x5F6F6D65u;
    static constexpr uint32_t kFormatImaAdpcmStream = 5;
    static void WriteStreamTable(ChunkWriter& w, uint32_t nameHash, uint32_t format, uint32_t substreams,
                                 uint32_t channels, uint32_t interleave, const std::vector<Sample>& segments);
    // Blocks of `blockBytes` taken from each substream in turn, the short
    // ones padded with zeros, as many groups as the longest needs.
    static std::vector<uint8_t> InterleaveSubstreams(const std::vector<std::vector<uint8_t>>& substreams,
                                                     uint32_t blockBytes);
    // Interleaved 16-bit frames of equally long channels.
    static std::vector<int16_t> InterleaveFrames(const std::vector<std::vector<int16_t>>& channels);
    // IMA ADPCM of one or two channels: each channel's blocks, interleaved
    // in 4-byte words (header of each channel, then data words in turn).
    static std::vector<uint8_t> EncodeImaAdpcmChannels(const std::vector<std::vector<int16_t>>& channels);
    static void WriteRecord(ChunkWriter& w, uint32_t kind, const std::vector<Property>& properties);

    static uint32_t FloatBits(float f);
    static std::vector<uint8_t> Pcm16Bytes(const std::vector<int16_t>& samples);
    // Whole blocks; the last one is padded with its final sample.
    static std::vector<uint8_t> EncodeImaAdpcm(const std::vector<int16_t>& samples);
};
