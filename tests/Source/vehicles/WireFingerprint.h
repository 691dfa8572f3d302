// Fingerprints of a replication layout: the bits a writer put on the wire and
// the values its reader left in an object, each as an FNV-1a hash, so that a
// table of recorded states catches a codec that moves a single bit or a read
// that differs in its last place.
//
//   WireFingerprint f = Fingerprint([&](BitStream& s) { host->WriteNetUpdate(s, nullptr); },
//                                   [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); },
//                                   [&](FnvHash& h) { h.Add(client->GetMatrix()); });
//   EXPECT_EQ(f.bits, 412); EXPECT_EQ(f.written, 0x...); EXPECT_EQ(f.read, 0x...);
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "platform/d3d9/D3DXMath.h"

class FnvHash {
public:
    void Add(uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            hash_ ^= (word >> (8 * i)) & 0xFFu;
            hash_ *= 1099511628211ull;
        }
    }
    void Add(float v) { Add(std::bit_cast<uint32_t>(v)); }
    void Add(const Vector3& v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const Matrix4& m) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) Add(m.m[r][c]);
    }
    uint64_t Get() const { return hash_; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

struct WireFingerprint {
    int bits = 0;
    uint64_t written = 0;
    uint64_t read = 0;
    bool aligned = false;
};

// Writes with the counters of a message's start, hashes the bits, reads them
// back and hashes what `readState` adds; `aligned` when the reader stopped at
// the writer's last bit.
template <class Write, class Read, class ReadState>
WireFingerprint Fingerprint(Write write, Read read, ReadState readState) {
    constexpr uint32_t kMarker = 0xC3A5E1u;
    WireFingerprint f;
    BitStream s;
    ResetNetPrecision();
    ResetNetCheckCounter();
    s.BeginWrite();
    write(s);
    f.bits = s.GetWrittenBits();
    s.WriteBits(kMarker, 24);
    s.EndWrite();
    FnvHash bits;
    s.BeginRead();
    for (int left = f.bits; left > 0; left -= 32) bits.Add(s.ReadBits(left < 32 ? left : 32));
    f.written = bits.Get();
    ResetNetPrecision();
    ResetNetCheckCounterReader();
    s.BeginRead();
    read(s);
    f.aligned = s.ReadBits(24) == kMarker && !s.ReadPastEnd();
    s.FreePackets();
    ResetNetPrecision();
    FnvHash state;
    readState(state);
    f.read = state.Get();
    return f;
}

// A precision mode of the wire (a precision level, raw floats on or off) and
// the fingerprint an entry recorded in it.
struct PrecisionFingerprint {
    const char* what;
    int precision;
    bool raw;
    int bits;
    uint64_t written, read;
};

// Each mode's entry, written and read with its precision level and raw-float
// switch, against its recorded fingerprint.
template <size_t N, class Write, class Read, class ReadState>
void ExpectFingerprintsAtEachPrecision(const PrecisionFingerprint (&modes)[N], Write write, Read read,
                                       ReadState readState) {
    for (const PrecisionFingerprint& mode : modes) {
        SCOPED_TRACE(mode.what);
        BitStream::SetRawFloats(mode.raw);
        const WireFingerprint f = Fingerprint(
            [&](BitStream& s) {
                SetNetPrecision(mode.precision);
                write(s);
            },
            [&](BitStream& s) {
                SetNetPrecision(mode.precision);
                read(s);
            },
            readState);
        BitStream::ClearRawFloats();
        ASSERT_TRUE(f.aligned);
        EXPECT_EQ(f.bits, mode.bits);
        EXPECT_EQ(f.written, mode.written) << std::hex << "0x" << f.written;
        EXPECT_EQ(f.read, mode.read) << std::hex << "0x" << f.read;
    }
}
