// The stream graph's pull protocol: producer rings, transport requests and
// buffer release.
#include <gtest/gtest.h>

#include <vector>

#include "tools/sndtone/ToneSource.h"
#include "sound/StreamNode.h"
#include "sound/StreamSourceMemory.h"

namespace {

// A producer that fills every free slot of its ring, counting its production steps.
class CountingNode : public Snd::StreamNode, public Snd::StreamSourceProducer {
public:
    CountingNode() { SetBuffers(4, slots_, 3); }
    StreamBuffer* GetBuffer(int output) override { return GetBufferOrProduce(*this, output, allow_); }
    void Produce() {
        ++produced_;
        ApplyRequest(false);
        if (GetState() != kPlay) return;
        while (StreamBuffer* b = AcquireFreeBuffer()) {
            b->data = data_;
            CommitBuffer(b, 4, false, false, next_++);
        }
    }
    StreamBuffer slots_[3];
    uint8_t data_[4] = {};
    int next_ = 0;
    int produced_ = 0;
    bool allow_ = true;
};

TEST(StreamGraphTest, BuffersLeaveTheRingInCommitOrderAndABusySlotBlocksTheWriter) {
    CountingNode node;
    node.PostPlay();
    StreamBuffer* a = node.GetBuffer(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(node.produced_, 1);   // at most once per call
    EXPECT_EQ(a->position, 0);
    EXPECT_EQ(a->count, 1);
    StreamBuffer* b = node.GetBuffer(0);
    StreamBuffer* c = node.GetBuffer(0);
    EXPECT_EQ(b->position, 1);
    EXPECT_EQ(c->position, 2);
    EXPECT_EQ(node.GetBuffer(0), nullptr);   // all handed out: Produce finds no slot
    EXPECT_EQ(node.produced_, 2);
    ReleaseBuffer(b);   // not the slot at the write index
    EXPECT_EQ(node.AcquireFreeBuffer(), nullptr);
    ReleaseBuffer(a);
    StreamBuffer* d = node.GetBuffer(0);
    EXPECT_EQ(d->position, 3);
    EXPECT_EQ(node.CountBusyBuffers(), 3u);   // c, d held; b's slot refilled
    ReleaseBuffer(c);
    ReleaseBuffer(d);
    node.Drain();
    EXPECT_EQ(node.CountBusyBuffers(), 0u);
}

// The memory source the voices play from: a stop that finds every slot of
// its ring held waits for a free one to carry the boundary.
TEST(StreamGraphTest, StopWithoutAFreeSlotStaysPending) {
    std::vector<int16_t> data(600);
    Snd::StreamSourceMemory node;
    StreamBuffer ring[3];
    StreamFormat f;
    f.code = StreamFormat::kPcm16;
    f.channels = 1;
    f.rate = 22050;
    node.SetData(f, reinterpret_cast<const uint8_t*>(data.data()), 1200, 64, ring, 3, true);
    node.SetLooping(true);
    node.PostPlay();
    StreamBuffer* held[3] = {node.GetBuffer(0), node.GetBuffer(0), node.GetBuffer(0)};
    for (StreamBuffer* b : held) ASSERT_NE(b, nullptr);
    ASSERT_EQ(node.GetState(), Snd::SourceTransport::kPlay);
    node.PostStop();
    node.Produce();
    EXPECT_EQ(node.GetRequest(), Snd::SourceTransport::kStop);
    EXPECT_EQ(node.GetState(), Snd::SourceTransport::kPlay);
    EXPECT_EQ(node.GetBuffer(0), nullptr);
    ReleaseBuffer(held[0]);
    node.Produce();
    EXPECT_EQ(node.GetState(), Snd::SourceTransport::kStop);
    EXPECT_EQ(node.GetRequest(), Snd::SourceTransport::kNone);
    EXPECT_EQ(node.position_, 0);
    StreamBuffer* last = node.GetBuffer(0);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->flags & StreamBuffer::kBoundary);
    EXPECT_EQ(last->position, 96) << "the frames after the three held buffers";
    ReleaseBuffer(last);
    EXPECT_EQ(node.GetBuffer(0), nullptr) << "stopped: nothing more";
    ReleaseBuffer(held[1]);
    ReleaseBuffer(held[2]);
}

TEST(StreamGraphTest, TransportWordRules) {
    Snd::SourceTransport t;
    EXPECT_EQ(t.GetState(), Snd::SourceTransport::kStop);
    t.position_ = 77;
    t.PostPlay();   // position-set clear: restarts from 0
    EXPECT_EQ(t.position_, 0);
    t.position_ = 55;
    t.PostPause();
    t.PostPlay();   // position-set now set: kept
    EXPECT_EQ(t.position_, 55);
    EXPECT_EQ(t.GetRequest(), Snd::SourceTransport::kPlay);
    t.SetRequest(2);
    EXPECT_EQ(t.GetRequest(), Snd::SourceTransport::kPause);
    t.SetStarved(true);
    EXPECT_FALSE(t.ApplyRequest(true));
    EXPECT_EQ(t.GetState(), Snd::SourceTransport::kPausingState);
    EXPECT_FALSE(t.IsStarved());
    t.PostStop();
    EXPECT_TRUE(t.ApplyRequest(true));
    EXPECT_EQ(t.position_, 0);
    EXPECT_EQ(t.GetRequest(), Snd::SourceTransport::kNone);
}

TEST(StreamGraphTest, EndOfStreamPostsStopAndEmptyRingsHandOutNothing) {
    ToneSource tone(1, 48000, 1000.0f, 16);
    tone.total_ = 20;
    StreamBuffer* a = tone.GetBuffer(0);
    StreamBuffer* b = tone.GetBuffer(0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->flags & StreamBuffer::kEnd);
    EXPECT_EQ(b->length, 8u);
    EXPECT_EQ(tone.GetRequest(), Snd::SourceTransport::kStop);
    ReleaseBuffer(a);
    ReleaseBuffer(b);

    CountingNode none;
    none.SetBuffers(0, none.slots_, 3);
    none.PostPlay();
    EXPECT_EQ(none.GetBuffer(0), nullptr);
}

TEST(StreamGraphTest, SplitChildrenKeepTheirParentAlive) {
    StreamBuffer parent;
    parent.length = 8;
    parent.count = 1;
    static int s_parentReleases = 0;
    parent.release = [](StreamBuffer*, uint32_t) { ++s_parentReleases; };
    StreamBuffer child[2];
    for (StreamBuffer& c : child) {
        ++parent.count;
        c.length = 4;
        c.count = 1;
    }
    // Release contexts are 32-bit: these children find their parent through a static.
    static StreamBuffer* s_parent = &parent;
    for (StreamBuffer& c : child) c.release = [](StreamBuffer*, uint32_t) { ReleaseBuffer(s_parent); };
    ReleaseBuffer(&parent);   // the splitter's own hold
    ReleaseBuffer(&child[0]);
    EXPECT_EQ(s_parentReleases, 0);
    EXPECT_EQ(parent.length, 8u);
    ReleaseBuffer(&child[1]);
    EXPECT_EQ(s_parentReleases, 1);
    EXPECT_TRUE(parent.IsFree());
}

}  // namespace
