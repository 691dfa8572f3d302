// The voice packet as it travels: both header forms bit for bit, the lengths
// and slots a reader takes, who may speak for a source, and which arriving
// sequence is new and how many concealment blocks go before it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Source/net/VoicePacket.h"

namespace {

TEST(VoicePacketTest, BothHeaderFormsRoundTripBitForBit) {
    // Byte i holds i * 7 modulo 256, so byte 37 is 259 - 256 = 3. As 7 is odd, no value repeats
    // within 256 bytes, and a block copied from a shifted start would not compare equal.
    uint8_t block[kVoiceBlockBytes];
    for (int i = 0; i < kVoiceBlockBytes; ++i) block[i] = static_cast<uint8_t>(i * 7);
    VoicePacketHeader single;
    single.lastBlock = true;
    single.sequence = 1023;
    single.source = 49;
    single.target = 3;
    VoicePacketHeader mask;
    mask.toAll = true;
    mask.sequence = 5;
    mask.source = 2;
    // Slot 49 is the highest a mask may name. Two flag bits, ten of sequence, six of source and 50
    // of mask make 68 bits, so nine bytes are the fewest that hold this header.
    mask.targetMask = (uint64_t{1} << 3) | (uint64_t{1} << 7) | (uint64_t{1} << 49);
    uint8_t out[kVoicePacketMaxBytes + 4];
    ASSERT_EQ(WriteVoicePacket(single, nullptr, 0, out, sizeof out), 3);
    // to-all 0, last 1, sequence 1023, source 49 (110001), target 3 (000011), low bit first.
    EXPECT_EQ(out[0], 0xFE);
    // The sequence's top four bits (1111) are the low nibble and the source's low four (0001) the
    // high one. In the next byte the source's top two bits (11) sit below the target shifted up by
    // two: 0x03 | 0x0C = 0x0F.
    EXPECT_EQ(out[1], 0x1F);
    EXPECT_EQ(out[2], 0x0F);
    struct Case {
        VoicePacketHeader header;
        int blockBytes;
        int length;
    } cases[] = {{single, 0, 3}, {single, kVoiceBlockBytes, 333}, {mask, 0, 9}, {mask, kVoiceBlockBytes, 339}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        ASSERT_EQ(WriteVoicePacket(c.header, block, c.blockBytes, out, sizeof out), c.length);
        VoicePacketView v;
        ASSERT_EQ(ReadVoicePacket(out, c.length, &v), VoicePacketCheck::kTaken);
        EXPECT_EQ(v.header.toAll, c.header.toAll);
        EXPECT_EQ(v.header.lastBlock, c.header.lastBlock);
        EXPECT_EQ(v.header.sequence, c.header.sequence);
        EXPECT_EQ(v.header.source, c.header.source);
        EXPECT_EQ(v.header.toAll ? v.header.targetMask : v.header.target,
                  c.header.toAll ? c.header.targetMask : c.header.target);
        EXPECT_EQ(v.headerBytes, c.length - c.blockBytes);
        ASSERT_EQ(v.blockBytes, c.blockBytes);
        if (c.blockBytes > 0) EXPECT_EQ(std::vector<uint8_t>(v.block, v.block + 330), std::vector<uint8_t>(block, block + 330));
    }
    // The packet needs 3 + 330 = 333 bytes, one more than the room given. A refusal comes back as
    // length 0, so a caller must not take 0 for a packet.
    EXPECT_EQ(WriteVoicePacket(single, block, kVoiceBlockBytes, out, 332), 0) << "no room";
    EXPECT_EQ(WriteVoicePacket(single, block, 33, out, sizeof out), 0) << "not a whole block";
}

TEST(VoicePacketTest, TheReaderTakesOnlyAHeaderAndNoneOrOneBlockForSlotsBelowFifty) {
    uint8_t out[kVoicePacketMaxBytes + 8] = {};
    VoicePacketHeader h;
    h.source = 4;
    h.target = 9;
    uint8_t block[kVoiceBlockBytes] = {};
    // One full packet serves every row below: only the length handed to the reader changes, so
    // each verdict comes from that number alone.
    WriteVoicePacket(h, block, kVoiceBlockBytes, out, sizeof out);
    VoicePacketView v;
    struct Length {
        int length;
        VoicePacketCheck check;
    } lengths[] = {{0, VoicePacketCheck::kShort},      {2, VoicePacketCheck::kShort},
                   {3, VoicePacketCheck::kTaken},      {4, VoicePacketCheck::kBadLength},
                   {35, VoicePacketCheck::kBadLength}, {332, VoicePacketCheck::kBadLength},
                   {333, VoicePacketCheck::kTaken},    {334, VoicePacketCheck::kBadLength}};
    for (const Length& l : lengths) EXPECT_EQ(ReadVoicePacket(out, l.length, &v), l.check) << l.length;
    // Bit 0 picks the header form, and the form sets the least length: the 3 bytes that were a
    // whole header above are now too few.
    out[0] |= 1;   // now a mask header: 9 bytes
    EXPECT_EQ(ReadVoicePacket(out, 3, &v), VoicePacketCheck::kShort);

    // A forged source or target of 50-63 is not taken, nor written.
    for (int slot : {50, 55, 63}) {
        uint8_t forged[3];
        // The end of the loop body leaves the refused slot in h.source, so it is set again here;
        // otherwise the next round's writer would return 0 and the assertion would stop the test.
        h.source = 4;
        h.target = 9;
        ASSERT_EQ(WriteVoicePacket(h, nullptr, 0, forged, 3), 3);
        // The six source bits straddle two bytes. For slot 55 (110111) the low four, 0111, go to
        // the high nibble of byte 1 and the top two, 11, to the lowest bits of byte 2; the masks
        // keep the sequence and target bits beside them.
        forged[1] = static_cast<uint8_t>((forged[1] & 0x0F) | (slot & 0x0F) << 4);
        forged[2] = static_cast<uint8_t>((forged[2] & 0xFC) | slot >> 4);
        EXPECT_EQ(ReadVoicePacket(forged, 3, &v), VoicePacketCheck::kBadSlot) << slot;
        h.source = static_cast<uint8_t>(slot);
        EXPECT_EQ(WriteVoicePacket(h, nullptr, 0, forged, 3), 0) << slot;
    }
    VoicePacketHeader wide;
    wide.toAll = true;
    // One mask bit past slot 49 has the whole packet refused, not the bit trimmed.
    wide.targetMask = uint64_t{1} << 55;
    EXPECT_EQ(WriteVoicePacket(wide, nullptr, 0, out, sizeof out), 0);
}

// In mode 2 a peer speaks for itself or its partner. In mode 3 peer 3 may pass on source 5, but
// only in a session, and peer 70 may not. In mode 4 peer 64 may bring source 5 even outside one.
// Source 55 is refused even from its own number, so the slot limit outranks the other rules.
TEST(VoicePacketTest, ASourceIsTakenFromItsOwnPeerItsPartnersOrTheHost) {
    struct Case {
        int source, peer, partner, mode;
        bool inSession, taken;
    } cases[] = {
        {3, 3, -1, 2, true, true},   {4, 3, 4, 2, true, true},    {5, 3, 4, 2, true, false},
        {5, 64, -1, 4, false, true}, {5, 3, -1, 3, true, true},   {5, 3, -1, 3, false, false},
        {5, 70, -1, 3, true, false}, {55, 55, -1, 2, true, false}, {55, 64, -1, 4, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsVoiceSourceAllowed(c.source, c.peer, c.partner, c.mode, c.inSession), c.taken)
            << c.source << " from " << c.peer << " mode " << c.mode;
}

// Sequences have ten bits. A higher one is new and gives sequence - last - 1 blocks, at most 2: 5
// after 2 lost 3 and 4. A lower one is new only when more than 1003 below: 19 after 1023 is 1004
// below, so it wrapped and the 19 lost blocks are cut to 2, while 20 is old.
TEST(VoicePacketTest, AnOldBlockIsDroppedAndAGapQueuesAtMostTwoConcealmentBlocks) {
    struct Case {
        bool active;
        uint16_t last, sequence;
        int blocks;
    } cases[] = {
        {true, 2, 5, 2},       // two lost: two concealment blocks
        {true, 2, 9, 2},       // more lost: still the limit
        {true, 2, 3, 0},       // the next block
        {true, 1023, 0, 0},    // the next block after the wrap
        {true, 3, 1020, 2},    // taken as wrapped, after two
        {true, 3, 1, -1},      // old
        {true, 3, 3, -1},      // repeated
        {true, 1023, 20, -1},  // exactly 1003 below: old
        {true, 1023, 19, 2},   // 1004 below: taken as wrapped
        {false, 3, 1, 0},      // an inactive source starts anew
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoiceConcealmentBlocks(c.active, c.last, c.sequence), c.blocks) << c.last << " then " << c.sequence;
}

// The fuzz target's seeds are the writer's own packets (and one forged source).
TEST(VoicePacketTest, TheFuzzSeedsAreWhatTheWriterWrites) {
    uint8_t block[kVoiceBlockBytes];
    for (int i = 0; i < kVoiceBlockBytes; ++i) block[i] = static_cast<uint8_t>(i * 7);
    VoicePacketHeader single;
    single.sequence = 2;
    single.source = 3;
    single.target = 5;
    VoicePacketHeader end = single;
    end.lastBlock = true;
    end.sequence = 3;
    VoicePacketHeader mask;
    mask.toAll = true;
    mask.sequence = 5;
    mask.source = 2;
    mask.targetMask = (uint64_t{1} << 3) | (uint64_t{1} << 7);
    struct Seed {
        const char* file;
        VoicePacketHeader header;
        int blockBytes;
    } seeds[] = {{"seed-single-block.bin", single, kVoiceBlockBytes},
                 {"seed-end-marker.bin", end, 0},
                 {"seed-mask-block.bin", mask, kVoiceBlockBytes}};
    for (const Seed& seed : seeds) {
        std::ifstream in(std::string(SK_SOURCE_DIR) + "/tests/fuzz/corpus/net_voice/" + seed.file, std::ios::binary);
        ASSERT_TRUE(in) << seed.file;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint8_t out[kVoicePacketMaxBytes];
        const int n = WriteVoicePacket(seed.header, block, seed.blockBytes, out, sizeof out);
        // Comparing whole vectors checks the length too, so a seed cut short or with a byte added
        // fails. A change to the packet layout or to the block pattern above needs these files
        // written again.
        EXPECT_EQ(bytes, std::vector<uint8_t>(out, out + n)) << seed.file;
    }
}

}  // namespace
