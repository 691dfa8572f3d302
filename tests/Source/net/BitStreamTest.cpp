/*
 * Checks the bit stream's writing against its reading, and against a plain model of the byte
 * layout. Data is written between BeginWrite and EndWrite into a chain of packets, and read after
 * BeginRead with the same widths in the same order, since the stream stores no field marks.
 * Packets come from a shared pool of limited size, so a test that writes several streams gives
 * them back with FreePackets in between. The last test drains that pool to see a stream fail and
 * its message be dropped.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetTransport.h"

namespace {

class BitStreamTest : public ::testing::Test {
protected:
    void SetUp() override { NetResetTransport(false); }
    void TearDown() override { s.FreePackets(); }

    // Reads one 32-bit word of a written packet, both counted from 0. There is no range check, so
    // the packet and word must have been written. The copy avoids an unaligned read, as the
    // payload need not start on a word boundary.
    uint32_t Word(int packet, int word) const {
        NetPacket* p = s.Front();
        for (int i = 0; i < packet; ++i) p = p->Next();
        uint32_t v = 0;
        std::memcpy(&v, p->Buffer() + p->payloadStart_ + 4 * word, 4);
        return v;
    }

    BitStream s;
};

TEST_F(BitStreamTest, BitsArePackedLeastSignificantFirstAndSplitAcrossWords) {
    s.BeginWrite();
    s.WriteBits(5, 3);
    s.WriteBits(1, 1);
    s.EndWrite();
    // 5 is binary 101 in bits 0 to 2, and the 1 lands in bit 3: 1101 is 0xD. EndWrite fills the
    // word up, so 4 bits count as 4 bytes.
    EXPECT_EQ(Word(0, 0), 0x0000000Du);
    EXPECT_EQ(s.GetWrittenBytes(), 4);
    s.FreePackets();

    s.BeginWrite();
    s.WriteBits(0, 20);
    s.WriteBits(0xABCDE, 20);
    s.EndWrite();
    EXPECT_EQ(Word(0, 0) >> 20, 0xCDEu) << "low 12 bits end the first word";
    EXPECT_EQ(Word(0, 1) & 0xFFu, 0xABu) << "high 8 bits begin the second";
    s.BeginRead();
    EXPECT_EQ(s.ReadBits(20), 0u);
    EXPECT_EQ(s.ReadBits(20), 0xABCDEu);
    // 40 of the 64 stored bits are used up, so this read covers the 24 padding bits and 8 bits
    // beyond the end.
    EXPECT_EQ(s.ReadBits(32), 0u) << "past the end reads zeros";
}

TEST_F(BitStreamTest, MixedFieldsRoundTrip) {
    std::vector<std::pair<uint32_t, int>> fields;
    uint32_t x = 12345;
    s.SetSmallPackets(true);
    s.BeginWrite();
    for (int i = 0; i < 3000; ++i) {
        // A fixed start value makes the same fields on each run. The low five bits of this
        // generator go through all 32 values in every 32 steps, so each width from 1 to 32 turns
        // up equally often, and the roughly 49,500 bits cross many small packets.
        x = x * 1664525u + 1013904223u;
        const int n = 1 + static_cast<int>(x % 32);
        // Shifting a 32-bit value by 32 is undefined, so the full width is handled apart.
        const uint32_t v = n == 32 ? x : (x & ((1u << n) - 1u));
        fields.emplace_back(v, n);
        s.WriteBits(v, n);
    }
    s.EndWrite();
    EXPECT_FALSE(s.Failed());
    s.BeginRead();
    for (const auto& [v, n] : fields) ASSERT_EQ(s.ReadBits(n), v);
}

TEST_F(BitStreamTest, QuantisedFloats) {
    // code is the raw number on the wire, read the float decoded from it. Values are clamped to
    // the range, then scaled to 0..2^n - 1 and cut: 0.5 * 255 = 127.5 gives 127. That reads back
    // as 0.5, the middle of its step, and not as 127 / 255; the lowest and highest codes read back
    // as the exact ends of the range.
    struct Case {
        float value;
        float min, max;
        int n;
        uint32_t code;
        float read;
    } cases[] = {
        {0.0f, 0, 1, 8, 0, 0.0f}, {1.0f, 0, 1, 8, 255, 1.0f}, {0.5f, 0, 1, 8, 127, 0.5f},
        {-3.0f, 0, 1, 8, 0, 0.0f}, {7.0f, -1, 1, 7, 127, 1.0f},
    };
    for (const Case& c : cases) {
        s.BeginWrite();
        s.WriteQuantizedFloat(c.value, c.min, c.max, c.n);
        s.EndWrite();
        s.BeginRead();
        EXPECT_EQ(s.ReadBits(c.n), c.code) << c.value;
        s.BeginRead();
        EXPECT_FLOAT_EQ(s.ReadQuantizedFloat(c.min, c.max, c.n), c.read) << c.value;
        float q = c.value;
        // Must give the same float as a trip through the stream, so a sender can hold the value
        // its receiver will see.
        BitStream::QuantizeFloatInPlace(q, c.n, c.min, c.max);
        EXPECT_FLOAT_EQ(q, c.read);
        s.FreePackets();
    }
    const float odd = 0.123456789f;
    s.BeginWrite();
    s.WriteQuantizedFloat(odd, 0, 1, 32);
    // The switch is static and works on both sides: it has to be on while the second value is
    // written and while it is read. It is cleared at the end, or later streams would write raw
    // floats too.
    BitStream::SetRawFloats(true);
    s.WriteQuantizedFloat(odd, 0, 1, 4);
    s.EndWrite();
    s.BeginRead();
    EXPECT_EQ(std::bit_cast<uint32_t>(s.ReadQuantizedFloat(0, 1, 32)), std::bit_cast<uint32_t>(odd));
    EXPECT_EQ(std::bit_cast<uint32_t>(s.ReadQuantizedFloat(0, 1, 4)), std::bit_cast<uint32_t>(odd))
        << "raw floats take 32 bits whatever the width";
    BitStream::ClearRawFloats();
}

TEST_F(BitStreamTest, SmallPacketsHoldTwentyFiveWords) {
    s.SetSmallPackets(true);
    s.BeginWrite();
    for (int i = 0; i < 101; ++i) s.WriteBits(static_cast<uint32_t>(i), 32);
    s.EndWrite();
    ASSERT_EQ(s.Count(), 5);
    int words[5] = {};
    int i = 0;
    // The walk stops at Back() itself instead of counting on Next() to be null there.
    for (NetPacket* p = s.Front(); p != nullptr; p = p == s.Back() ? nullptr : p->Next())
        words[i++] = (p->end_ - p->payloadStart_) / 4;
    EXPECT_EQ(words[0], 25);
    EXPECT_EQ(words[3], 25);
    EXPECT_EQ(words[4], 1);
    // 101 words of 4 bytes: four packets of 25 words and one of a single word.
    EXPECT_EQ(s.GetWrittenBytes(), 404) << "counted over every packet, not only the first";
}

TEST_F(BitStreamTest, ByteBlocksStartAtAWordBoundary) {
    uint8_t block[300];
    for (int i = 0; i < 300; ++i) block[i] = static_cast<uint8_t>(i * 7);
    s.SetSmallPackets(true);
    s.BeginWrite();
    s.WriteBits(5, 3);
    // With small packets of 100 bytes, the 300-byte block has to be split over several of them.
    s.WriteBytes(block, sizeof block);
    s.WriteBits(0x3FF, 10);
    s.EndWrite();
    EXPECT_EQ(Word(0, 0), 5u) << "29 zero bits pad the first word";
    s.BeginRead();
    EXPECT_EQ(s.ReadBits(3), 5u);
    uint8_t back[300];
    EXPECT_EQ(s.ReadBytes(back, sizeof back), 300);
    EXPECT_EQ(std::memcmp(block, back, sizeof back), 0);
    EXPECT_EQ(s.ReadBits(10), 0x3FFu);
    uint8_t tail[8];
    // Only the padding of the last word is left, so the read comes back short instead of giving
    // eight bytes.
    EXPECT_LT(s.ReadBytes(tail, sizeof tail), 8);
}

TEST_F(BitStreamTest, AMarkTakenWhileWritingResumesReading) {
    s.BeginWrite();
    s.WriteBits(0x55, 7);
    for (int i = 0; i < 300; ++i) s.WriteBits(static_cast<uint32_t>(i), 9);
    BitStream::Mark mark;
    // 7 + 300 * 9 = 2707 bits, which is bit 19 of a word, so the mark is taken inside a word that
    // is not finished yet. The 13 bits after it fill that word exactly and the next 3 begin a new
    // one.
    s.SavePosition(mark);
    s.WriteBits(0x1234, 13);
    s.WriteBits(0x7, 3);
    s.EndWrite();
    s.BeginRead();
    s.RestorePosition(mark);
    EXPECT_EQ(s.ReadBits(13), 0x1234u);
    EXPECT_EQ(s.ReadBits(3), 0x7u);
    // A mark taken while reading comes back to the same bit.
    s.BeginRead();
    s.ReadBits(7);
    s.ReadBits(9);
    BitStream::Mark readMark;
    s.SavePosition(readMark);
    const uint32_t next = s.ReadBits(9);
    s.RestorePosition(readMark);
    EXPECT_EQ(s.ReadBits(9), next);
}

// The wire rules written out plainly, a word at a time: words stored low byte
// first, a packet with fewer than four bytes left closed before the next word,
// byte blocks after the padded word, split where a packet fills.
class WordModel {
public:
    explicit WordModel(int payload) : payload_(payload) {}
    // Adds a field to the open word and carries the rest over. With bitPos_ at 20, the 20-bit
    // value 0xABCDE has room for 12 bits: 0xCDE completes the word, which is stored, and 0xAB
    // starts the next with bitPos_ at 8.
    void Bits(uint32_t v, int n) {
        v = n == 32 ? v : (v & ((1u << n) - 1u));
        const int room = 32 - bitPos_;
        acc_ |= v << bitPos_;
        // A field that fills the word exactly goes on to Store, which keeps bitPos_ between 0 and
        // 31.
        if (n < room) {
            bitPos_ += n;
            return;
        }
        Store(acc_);
        bitPos_ = n - room;
        // When nothing is left over, room may be 32, and a shift by 32 would be undefined.
        acc_ = bitPos_ > 0 ? v >> room : 0;
    }
    // Unlike a word, a block may fill a packet to its last byte. Nothing is padded after it, so
    // the next word starts right behind the block even at an odd offset.
    void Bytes(const uint8_t* b, int n) {
        if (bitPos_ > 0) Store(acc_);
        acc_ = 0;
        bitPos_ = 0;
        if (packets_.empty()) packets_.emplace_back();
        for (int i = 0; i < n; ++i) {
            if (static_cast<int>(packets_.back().size()) == payload_) packets_.emplace_back();
            packets_.back().push_back(b[i]);
        }
    }
    void End() {
        if (bitPos_ > 0) Store(acc_);
        acc_ = 0;
        bitPos_ = 0;
    }
    // Counts stored bytes, padding included, plus the bits waiting in the open word.
    int WrittenBits() const {
        int bytes = 0;
        for (const auto& p : packets_) bytes += static_cast<int>(p.size());
        return bytes * 8 + bitPos_;
    }
    const std::vector<std::vector<uint8_t>>& Packets() const { return packets_; }

private:
    void Store(uint32_t w) {
        if (packets_.empty() || payload_ - static_cast<int>(packets_.back().size()) < 4) packets_.emplace_back();
        for (int k = 0; k < 4; ++k) packets_.back().push_back(static_cast<uint8_t>(w >> (8 * k)));
    }
    // Payload bytes one packet can hold.
    int payload_;
    std::vector<std::vector<uint8_t>> packets_;
    // The open word; its bits from bitPos_ upwards stay zero, which is what makes the padding
    // zero.
    uint32_t acc_ = 0;
    int bitPos_ = 0;
};

// Random fields and byte blocks over small and large packets: the stream's
// bytes, packet breaks and written bits are the model's, and reading gives
// every value back (the two-word inline paths meet every packet end).
TEST_F(BitStreamTest, RandomFieldsAndBlocksLieAsWordsAtATimeAndReadBack) {
    for (int seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        const bool small = seed % 2 == 0;
        WordModel model(small ? NetPacket::kSmallPayload : NetPacket::kLargePayload);
        // Either a field or a block: empty bytes mean a field of n bits, so a block must have at
        // least one byte.
        struct Op {
            int n;
            uint32_t v;
            std::vector<uint8_t> bytes;
        };
        std::vector<Op> ops;
        s.SetSmallPackets(small);
        s.BeginWrite();
        const int count = static_cast<int>(rng() % 700);
        for (int i = 0; i < count; ++i) {
            Op op{};
            if (rng() % 100 < 88) {
                op.n = rng() % 2 == 0 ? 1 + static_cast<int>(rng() % 12) : 1 + static_cast<int>(rng() % 32);
                // Not cut to n bits, so the stream has to mask off the higher bits itself; the
                // read-back compares with the masked value.
                op.v = rng();
                s.WriteBits(op.v, op.n);
                model.Bits(op.v, op.n);
            } else {
                op.bytes.resize(1 + rng() % 20);
                for (uint8_t& b : op.bytes) b = static_cast<uint8_t>(rng());
                s.WriteBytes(op.bytes.data(), static_cast<int>(op.bytes.size()));
                model.Bytes(op.bytes.data(), static_cast<int>(op.bytes.size()));
            }
            ops.push_back(op);
            // Compared after each operation, so a failure names the first one that went wrong, and
            // the seed is enough to repeat it.
            ASSERT_EQ(s.GetWrittenBits(), model.WrittenBits()) << "seed " << seed << ", op " << i;
        }
        s.EndWrite();
        model.End();
        std::vector<std::vector<uint8_t>> got;
        for (NetPacket* p = s.Front(); p != nullptr; p = p == s.Back() ? nullptr : p->Next())
            got.emplace_back(p->Buffer() + p->payloadStart_, p->Buffer() + p->end_);
        ASSERT_EQ(got, model.Packets()) << "seed " << seed;
        s.BeginRead();
        for (size_t i = 0; i < ops.size(); ++i) {
            const Op& op = ops[i];
            if (op.bytes.empty()) {
                const uint32_t want = op.n == 32 ? op.v : (op.v & ((1u << op.n) - 1u));
                ASSERT_EQ(s.ReadBits(op.n), want) << "seed " << seed << ", op " << i;
            } else {
                std::vector<uint8_t> back(op.bytes.size());
                ASSERT_EQ(s.ReadBytes(back.data(), static_cast<int>(back.size())), static_cast<int>(back.size()));
                ASSERT_EQ(back, op.bytes) << "seed " << seed << ", op " << i;
            }
        }
        // Checked before the extra read below, which is the one that must set the flag.
        EXPECT_FALSE(s.ReadPastEnd()) << "seed " << seed << ": every bit read was written";
        EXPECT_EQ(s.ReadBits(32), 0u) << "past the end: zeros";
        EXPECT_TRUE(s.AtEnd());
        EXPECT_TRUE(s.ReadPastEnd());
        s.FreePackets();
    }
}

TEST_F(BitStreamTest, AnEmptyPoolFailsTheStreamAndTheMessageIsDropped) {
    // Hold every small packet; the releases find nothing to free.
    std::vector<NetPacket*> held;
    while (NetPacket* p = AllocNetPacket(true)) held.push_back(p);
    EXPECT_EQ(held.size(), 256u);
    s.SetSmallPackets(true);
    s.BeginWrite();
    s.WriteBits(1, 32);
    s.EndWrite();
    EXPECT_TRUE(s.Failed());
    // Sending a failed stream has to be refused and counted once, rather than send part of a
    // message.
    const uint32_t dropped = NetGetDroppedMessageCount();
    EXPECT_FALSE(NetSendMessage(70, 4, s));
    EXPECT_EQ(NetGetDroppedMessageCount(), dropped + 1);
    for (NetPacket* p : held) FreeNetPacket(p);
    // All 256 are back, so the failed stream kept none for itself.
    EXPECT_EQ(GetFreeNetPacketCount(true), 256);
}

}  // namespace
