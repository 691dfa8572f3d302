// Stream tables: shared by name, sorted by id, bounded by their data chunk.
#include <gtest/gtest.h>

#include "SoundFixtureWriter.h"
#include "SoundTestSupport.h"
#include "sound/StreamTable.h"
#include "support/CapturedLog.h"

namespace {

class StreamTableTest : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        ASSERT_TRUE(StartType(4));
    }
    using Segs = std::vector<SoundFixtureWriter::Segment>;
    // `declared` is for a table whose header claims another segment count than the one written;
    // the tables that are to load leave it at 0.
    static std::vector<uint8_t> Table(uint32_t name, const Segs& segments, uint32_t dataBytes,
                                      uint32_t substreams = 1, uint32_t declared = 0) {
        SoundFixtureWriter w;
        w.StreamTableChunk(name, segments, dataBytes, substreams, declared);
        return w.Bytes();
    }
    // A name of 0 accepts a table of whatever name. False means either that the chunk did not open
    // or that the table was refused.
    static bool Read(Snd::StreamTableSet& set, const std::vector<uint8_t>& bytes, uint32_t name = 0,
                     uint32_t flags = 0) {
        // The copy gives OpenMemory a writable buffer and is gone when this returns, so whatever
        // the tests look at afterwards cannot live in it.
        std::vector<uint8_t> copy = bytes;
        FileStream stream;
        stream.OpenMemory(copy.data(), static_cast<uint32_t>(copy.size()));
        FileChunk root;
        if (!root.Open(stream, "fixture")) return false;
        return Snd::ReadStreamTables(set, root, name, "fixture", flags);
    }
};

TEST_F(StreamTableTest, ATableOpenedTwiceIsSharedAndFreedByTheLastRelease) {
    // The ids are out of order on purpose. Offsets follow the written order, not the sorted one:
    // 30 takes bytes 0 to 100 and 10 takes 100 to 300. Segment 20 has no size of its own and names
    // 10 as the segment whose data it uses.
    const auto bytes = Table(0x77, {{30, 100, 22050, 50}, {10, 200, 22050, 100, 4}, {20, 0, 0, 0, 0, 10}}, 300);
    Snd::StreamTableSet a, b;
    ASSERT_TRUE(Read(a, bytes));
    ASSERT_TRUE(Read(b, bytes));
    EXPECT_EQ(a.Get(0), b.Get(0));
    EXPECT_EQ(Snd::StreamTableCount(), 1);
    const Snd::StreamTable* t = a.Get(0);
    EXPECT_EQ(t->references_, 2u);
    ASSERT_EQ(t->segment_count_, 3u);
    EXPECT_EQ(t->segments_[0].id, 10u);   // sorted by id
    EXPECT_EQ(t->segments_[1].id, 20u);
    EXPECT_EQ(t->segments_[2].id, 30u);
    EXPECT_EQ(a.current_segment_, &t->segments_[0]);
    EXPECT_NE(a.group_, nullptr);
    // Offsets accumulate size + extra bytes, then move to the data chunk.
    const uint32_t base = t->FindSegment(30)->offset;
    EXPECT_EQ(t->FindSegment(10)->offset, base + 100);
    EXPECT_EQ(t->FindSegment(20)->offset, base + 100);   // shares segment 10's data
    EXPECT_EQ(t->FindSegment(20)->size, 200u);
    EXPECT_EQ(t->FindSegment(15), nullptr);
    EXPECT_EQ(b.FindSegment(20), t->FindSegment(20));
    // The table outlives this because b still holds the second reference; after b's release `t`
    // points to nothing usable.
    a.ReleaseTables();
    EXPECT_EQ(Snd::StreamTableCount(), 1);
    b.ReleaseTables();
    EXPECT_EQ(Snd::StreamTableCount(), 0);
}

TEST_F(StreamTableTest, BadCountsNamesAndOffsetsAreRefusedOrSkipped) {
    CapturedLog log;
    Snd::StreamTableSet set;
    // The same set goes through all three refusals and must stay empty, with no half-read table
    // left in the shared list.
    EXPECT_FALSE(Read(set, Table(0x77, {{1, 10, 22050, 5}}, 10), 0x78));   // another name than asked for
    EXPECT_FALSE(Read(set, Table(0x77, {{1, 10, 22050, 5}}, 10, 4)));      // four substreams
    EXPECT_FALSE(Read(set, Table(0x77, {{1, 10, 22050, 5}}, 10, 1, 0x7FFFFFFF)));   // more than the header holds
    EXPECT_EQ(Snd::StreamTableCount(), 0);
    EXPECT_TRUE(set.IsEmpty());
    // Segment 2 passes the 150 bytes of data: skipped, the rest kept.
    ASSERT_TRUE(Read(set, Table(0x77, {{1, 100, 22050, 5}, {2, 100, 22050, 5}, {3, 0, 0, 0, 0, 1}}, 150)));
    // Segment 1 ends at 100, so segment 2 would end at 200, past the 150 bytes. Segment 3 has no
    // data of its own but uses segment 1's, so it stays.
    EXPECT_TRUE(log.Contains("segment 0x00000002 (100 bytes at 100) passes the data")) << log.All();
    const Snd::StreamTable* t = set.Get(0);
    ASSERT_EQ(t->segment_count_, 2u);
    EXPECT_NE(t->FindSegment(1), nullptr);
    EXPECT_NE(t->FindSegment(3), nullptr);
    EXPECT_EQ(t->FindSegment(2), nullptr);
    set.ReleaseTables();
    // Ignoring the extra bytes packs the segments.
    ASSERT_TRUE(Read(set, Table(0x79, {{1, 10, 22050, 5, 6}, {2, 10, 22050, 5}}, 30), 0,
                     Snd::StreamTableSet::kIgnoreExtraBytes));
    // Segment 1 has 10 bytes and 6 extra. Were the extra bytes counted, segment 2 would start 16
    // bytes after it instead of 10.
    EXPECT_EQ(set.FindSegment(2)->offset - set.FindSegment(1)->offset, 10u);
    set.ReleaseTables();
}

}  // namespace
