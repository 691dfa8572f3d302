/*
 * Serialises sound data into nested chunks and codes 16-bit samples into the byte layouts they
 * carry. A caller first turns samples into bytes with one of the encoders, stores them in a
 * Sample, then passes the samples to WriteBank or WriteStreamTable, which copy the bytes as they
 * are behind a table of headers. WriteRecord is separate and writes a kind followed by a tree of
 * properties. Nothing is kept between calls.
 */
#include "base/SoundChunkWriter.h"
#include "base/ImaAdpcmTables.h"

#include <algorithm>
#include <cstring>

#include "base/ChunkWriter.h"

namespace {

constexpr uint32_t kInfo = 0x0FB40705u;   // "INFO" as the bank's key word
constexpr uint32_t kSampleData = 0xD872E2A5u;
constexpr uint32_t kKeyCount = 0x98B889CEu;
constexpr uint32_t kKeySize = 0x23A0D95Cu;
constexpr uint32_t kKeyStream = 0x694AAA0Bu;
constexpr uint32_t kKeyFormat = 0xB99D8552u;
// Written without a value, unlike the key/value pairs before it, as are kKeySample, kKeySampleEnd
// and kKeyStreamEnd.
constexpr uint32_t kKeyHeaderEnd = 0x8EBF7143u;
constexpr uint32_t kKeySample = 0x96E382A7u;
constexpr uint32_t kKeyId = 0x37386AE0u;
constexpr uint32_t kKeyRate = 0x2FB31C01u;
constexpr uint32_t kKeyLength = 0x1D48FEEFu;
constexpr uint32_t kKeySampleEnd = 0x2E789FB4u;
constexpr uint32_t kKeySegmentCount = 0x40FBDEBDu;
constexpr uint32_t kKeySubstreams = 0x7AAF1A1Cu;
constexpr uint32_t kKeyChannels = 0x7816084Bu;
constexpr uint32_t kKeyInterleave = 0x740FDB0Cu;
constexpr uint32_t kKeyStreamEnd = 0xB969BE96u;

using ima_adpcm::kIndexTable;
using ima_adpcm::kStepTable;

}  // namespace

void SoundChunkWriter::WriteBank(ChunkWriter& w, uint32_t nameHash, uint32_t format, const std::vector<Sample>& samples) {
    // Summed before anything is written because the total sits in the header, ahead of the data.
    uint32_t total = 0;
    for (const Sample& s : samples) total += static_cast<uint32_t>(s.data.size());
    w.Begin(kBankTag);
    w.Begin(kInfo);
    w.U32(kKeyName).U32(nameHash).U32(kKeyCount).U32(static_cast<uint32_t>(samples.size()));
    w.U32(kKeySize).U32(total).U32(kKeyStream).U32(0).U32(kKeyFormat).U32(format).U32(kKeyHeaderEnd);
    for (const Sample& s : samples) {
        w.U32(kKeySample).U32(kKeyId).U32(s.id).U32(kKeySize).U32(static_cast<uint32_t>(s.data.size()));
        w.U32(kKeyRate).U32(s.rate).U32(kKeyLength).U32(s.length).U32(kKeySampleEnd);
    }
    w.End();
    w.Begin(kSampleData);
    // The headers hold sizes but no offsets, so this loop must keep their order: after samples of
    // 100 and 40 bytes, only that sum tells where the third one starts.
    for (const Sample& s : samples) w.Bytes(s.data.data(), s.data.size());
    w.End();
    w.End();
}

namespace {

// Recurses for children. A property's own chunk is closed before its children and list are
// written, so they follow it as siblings in the same container and only their position ties them
// to it.
void WriteProperties(ChunkWriter& w, const std::vector<SoundChunkWriter::Property>& properties) {
    w.Begin("PROP");
    for (const SoundChunkWriter::Property& p : properties) {
        // The count is a single byte, so it is capped at 255 and the loop below stops at the same
        // bound; 300 values give a count of 255 and 255 words.
        w.Begin("PROP").U32(p.key).U8(static_cast<uint8_t>(std::min<size_t>(p.values.size(), 255)));
        for (size_t i = 0; i < p.values.size() && i < 255; ++i) w.U32(p.values[i]);
        w.End();
        if (!p.children.empty()) WriteProperties(w, p.children);
        if (p.list.empty()) continue;
        w.Begin("LIST");
        for (const SoundChunkWriter::ListItem& item : p.list) {
            w.Begin("ITEM").U32(0).U8(2).U32(item.value).Float(item.weight);
            w.End();
        }
        w.End();
    }
    w.End();
}

}  // namespace

void SoundChunkWriter::WriteRecord(ChunkWriter& w, uint32_t kind, const std::vector<Property>& properties) {
    w.Begin("DATA").U32(kind);
    w.End();
    WriteProperties(w, properties);
}

uint32_t SoundChunkWriter::FloatBits(float f) {
    uint32_t u;
    // Copies the bit pattern, since property values are 32-bit words: 1.0f becomes 0x3F800000.
    // Reading through a cast pointer would break the aliasing rules.
    std::memcpy(&u, &f, 4);
    return u;
}

std::vector<uint8_t> SoundChunkWriter::Pcm16Bytes(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples) {
        // Low byte first whatever the host's byte order: -2 is 0xFFFE and gives FE FF.
        out.push_back(static_cast<uint8_t>(s));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
    return out;
}

std::vector<uint8_t> SoundChunkWriter::EncodeImaAdpcm(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> out;
    if (samples.empty()) return out;
    const size_t blocks = (samples.size() + kAdpcmBlockFrames - 1) / kAdpcmBlockFrames;
    out.reserve(blocks * kAdpcmBlockBytes);
    // Lives outside the block loop, so the step index carries over from block to block, while the
    // predictor restarts from a true sample each time.
    int index = 0;
    for (size_t b = 0; b < blocks; ++b) {
        auto sample = [&](size_t i) {
            const size_t at = b * kAdpcmBlockFrames + i;
            return static_cast<int>(samples[std::min(at, samples.size() - 1)]);
        };
        int predictor = sample(0);
        const size_t start = out.size();
        out.push_back(static_cast<uint8_t>(predictor));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(predictor) >> 8));
        out.push_back(static_cast<uint8_t>(index));
        out.push_back(0);
        // The zero fill matters because the codes are ORed in below, two to a byte.
        out.resize(start + kAdpcmBlockBytes, 0);
        for (size_t i = 1; i < kAdpcmBlockFrames; ++i) {
            int step = kStepTable[index];
            int diff = sample(i) - predictor;
            int code = 0;
            if (diff < 0) {
                code = 8;
                diff = -diff;
            }
            // Builds the change a decoder derives from the code, starting at step / 8. With step
            // 16 and diff 21, delta starts at 2; bit 4 leaves diff 5 and delta 18, half step 8
            // does not fit, and quarter step 4 sets bit 1, giving code 5 and delta 22.
            int delta = step >> 3;
            if (diff >= step) {
                code |= 4;
                diff -= step;
                delta += step;
            }
            step >>= 1;
            if (diff >= step) {
                code |= 2;
                diff -= step;
                delta += step;
            }
            step >>= 1;
            if (diff >= step) {
                code |= 1;
                delta += step;
            }
            // Tracks the decoded value and not the input, so the next difference takes in this
            // rounding error and errors do not pile up.
            predictor = std::clamp(predictor + ((code & 8) ? -delta : delta), -32768, 32767);
            // The lookup uses the magnitude bits without the sign; the clamp keeps the index
            // inside the step table.
            index = std::clamp(index + kIndexTable[code & 7], 0, 88);
            const size_t nibble = i - 1;
            // Code 1 fills the low half of byte 4, code 2 its high half, and code 63 the low half
            // of byte 35.
            out[start + 4 + nibble / 2] |= static_cast<uint8_t>(nibble % 2 == 0 ? code : code << 4);
        }
    }
    return out;
}

void SoundChunkWriter::WriteStreamTable(ChunkWriter& w, uint32_t nameHash, uint32_t format, uint32_t substreams,
                                        uint32_t channels, uint32_t interleave, const std::vector<Sample>& segments) {
    w.Begin(kStreamTag);
    w.Begin(kInfo);
    w.U32(kKeyName).U32(nameHash).U32(kKeySegmentCount).U32(static_cast<uint32_t>(segments.size()));
    w.U32(kKeyFormat).U32(format).U32(kKeySubstreams).U32(substreams).U32(kKeyChannels).U32(channels);
    w.U32(kKeyInterleave).U32(interleave).U32(kKeyStreamEnd);
    for (const Sample& s : segments) {
        w.U32(kKeySample).U32(kKeyId).U32(s.id).U32(kKeySize).U32(static_cast<uint32_t>(s.data.size()));
        w.U32(kKeyRate).U32(s.rate).U32(kKeyLength).U32(s.length).U32(kKeySampleEnd);
    }
    w.End();
    w.Begin(kSampleData);
    for (const Sample& s : segments) w.Bytes(s.data.data(), s.data.size());
    w.End();
    w.End();
}

std::vector<uint8_t> SoundChunkWriter::InterleaveSubstreams(const std::vector<std::vector<uint8_t>>& substreams,
                                                            uint32_t blockBytes) {
    std::vector<uint8_t> out;
    if (substreams.empty() || blockBytes == 0) return out;
    size_t longest = 0;
    for (const auto& s : substreams) longest = std::max(longest, s.size());
    // Substreams of 10 and 3 bytes in 4-byte blocks need 3 groups, so the output is 3 * 4 * 2 = 24
    // bytes.
    const size_t groups = (longest + blockBytes - 1) / blockBytes;
    out.assign(groups * blockBytes * substreams.size(), 0);
    for (size_t g = 0; g < groups; ++g)
        for (size_t i = 0; i < substreams.size(); ++i) {
            const size_t from = g * blockBytes;
            // A substream that has run out keeps its zeroed block, so the groups stay equal in
            // size.
            if (from >= substreams[i].size()) continue;
            const size_t n = std::min<size_t>(blockBytes, substreams[i].size() - from);
            std::memcpy(&out[(g * substreams.size() + i) * blockBytes], &substreams[i][from], n);
        }
    return out;
}

std::vector<int16_t> SoundChunkWriter::InterleaveFrames(const std::vector<std::vector<int16_t>>& channels) {
    std::vector<int16_t> out;
    if (channels.empty()) return out;
    // The first channel sets the frame count: longer channels are cut to it, shorter ones are
    // filled with zero samples.
    const size_t frames = channels[0].size();
    out.resize(frames * channels.size());
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < channels.size(); ++c) out[f * channels.size() + c] = f < channels[c].size() ? channels[c][f] : 0;
    return out;
}

std::vector<uint8_t> SoundChunkWriter::EncodeImaAdpcmChannels(const std::vector<std::vector<int16_t>>& channels) {
    if (channels.size() == 1) return EncodeImaAdpcm(channels[0]);
    std::vector<std::vector<uint8_t>> coded;
    for (const auto& c : channels) coded.push_back(EncodeImaAdpcm(c));
    size_t blocks = 0;
    for (const auto& c : coded) blocks = std::max(blocks, c.size() / kAdpcmBlockBytes);
    std::vector<uint8_t> out(blocks * kAdpcmBlockBytes * coded.size(), 0);
    constexpr size_t kWords = kAdpcmBlockBytes / 4;
    for (size_t b = 0; b < blocks; ++b)
        for (size_t word = 0; word < kWords; ++word)
            for (size_t c = 0; c < coded.size(); ++c) {
                // Word 0 of a block is its header. With two channels, block 1, word 2 of channel 1
                // lands at (9 + 2) * 8 + 4 = 92.
                const size_t from = b * kAdpcmBlockBytes + word * 4;
                if (from + 4 > coded[c].size()) continue;
                std::memcpy(&out[(b * kWords + word) * 4 * coded.size() + c * 4], &coded[c][from], 4);
            }
    return out;
}
