// Chunk-writer fixtures of sound configuration and bank chunks (the tests' own,
// apart from the tools' base/SoundChunkWriter).
#pragma once

#include <initializer_list>
#include <vector>

#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"

class SoundFixtureWriter : public ChunkWriter {
public:
    // A property chunk: key, count byte, float values.
    SoundFixtureWriter& Prop(uint32_t key, std::initializer_list<float> values) {
        Begin("PROP").U32(key).U8(static_cast<uint8_t>(values.size()));
        for (float v : values) Float(v);
        End();
        return *this;
    }
    SoundFixtureWriter& PropU(uint32_t key, std::initializer_list<uint32_t> values) {
        Begin("PROP").U32(key).U8(static_cast<uint8_t>(values.size()));
        for (uint32_t v : values) U32(v);
        End();
        return *this;
    }
    // "DATA" with the kind, then an open property container (close with End).
    SoundFixtureWriter& Record(uint32_t kind) {
        Begin("DATA").U32(kind);
        End();
        Begin("PROP");
        return *this;
    }
    // A weighted-list chunk of {value, weight} items.
    SoundFixtureWriter& List(std::initializer_list<std::pair<uint32_t, float>> items) {
        Begin("LIST");
        for (const auto& i : items) {
            Begin("ITEM").U32(0).U8(2).U32(i.first).Float(i.second);
            End();
        }
        End();
        return *this;
    }
    // A bank: header words, samples {id, size, rate, length} and the data.
    struct Sample {
        uint32_t id, size, rate, length;
        uint32_t sharedId = 0;
    };
    SoundFixtureWriter& BankChunk(uint32_t name, const std::vector<Sample>& samples, const std::vector<uint8_t>& data,
                                bool stream = false, uint32_t declaredCount = 0, uint32_t declaredSize = 0) {
        Begin(0x5E262256u);
        Begin(0x0FB40705u);
        U32(0x8D39BDE6u).U32(name);
        U32(0x98B889CEu).U32(declaredCount ? declaredCount : static_cast<uint32_t>(samples.size()));
        U32(0x23A0D95Cu).U32(declaredSize ? declaredSize : static_cast<uint32_t>(data.size()));
        U32(0x694AAA0Bu).U32(stream ? 1 : 0);
        U32(0xB99D8552u).U32(2);
        U32(0x8EBF7143u);
        for (const Sample& s : samples) SampleHeader(s.id, s.size, s.rate, s.length, s.sharedId, nullptr);
        End();
        if (!data.empty()) Chunk(0xD872E2A5u, data.data(), data.size());
        End();
        return *this;
    }
    // A stream table chunk: header words, segments {id, size, rate, length,
    // extra bytes, shared id} and `dataBytes` of segment data.
    struct Segment {
        uint32_t id, size, rate, length;
        uint32_t extra = 0;
        uint32_t sharedId = 0;
    };
    SoundFixtureWriter& StreamTableChunk(uint32_t name, const std::vector<Segment>& segments, uint32_t dataBytes,
                                       uint32_t substreams = 1, uint32_t declaredCount = 0) {
        Begin(0x5F6F6D65u);
        Begin(0x0FB40705u);
        U32(0x8D39BDE6u).U32(name);
        U32(0x40FBDEBDu).U32(declaredCount ? declaredCount : static_cast<uint32_t>(segments.size()));
        U32(0xB99D8552u).U32(2).U32(0x7AAF1A1Cu).U32(substreams).U32(0x7816084Bu).U32(2);
        U32(0x740FDB0Cu).U32(0x800).U32(0x182FD58Du).U32(7);
        U32(0xB969BE96u);
        for (const Segment& g : segments) SampleHeader(g.id, g.size, g.rate, g.length, g.sharedId, &g.extra);
        End();
        Begin(0xD872E2A5u).Zeros(dataBytes).End();
        End();
        return *this;
    }

private:
    // One "sample" header: its id, then the shared id or size, rate, length
    // (and the extra bytes when given), then the end key.
    void SampleHeader(uint32_t id, uint32_t size, uint32_t rate, uint32_t length, uint32_t sharedId,
                      const uint32_t* extra) {
        U32(0x96E382A7u).U32(0x37386AE0u).U32(id);
        if (sharedId) {
            U32(0x7D268157u).U32(sharedId);
        } else {
            U32(0x23A0D95Cu).U32(size).U32(0x2FB31C01u).U32(rate).U32(0x1D48FEEFu).U32(length);
            if (extra) U32(0x809608B6u).U32(*extra);
        }
        U32(0x2E789FB4u);
    }
};

// The written bytes as a chunk to read.
struct ChunkFixture {
    explicit ChunkFixture(const ChunkWriter& w) : bytes(w.Bytes()) {
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        root.Open(stream, "fixture");
    }
    std::vector<uint8_t> bytes;
    FileStream stream;
    FileChunk root;
};
