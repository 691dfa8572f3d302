// Vertex and index buffers: sharing, locking, per-frame discards, refused
// locks and the device-reset callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "RenderDeviceFixture.h"

namespace {

// Drives the vertex and index buffer registries on a recording device started afresh for each
// test. A request either joins a shared buffer with room or gets a new one, and that claim counts
// as reserved bytes. Lock then hands out vertex ranges in order by moving a write position, and
// each lock is closed by Unlock before the next. Frame() ends a frame, which empties dynamic
// buffers and leaves static ones as they are. Each acquisition is matched by one Release, even
// when two of them returned the same pointer.
class BufferTest : public RenderDeviceFixture {
protected:
    void SetUp() override { Start(RecordingProfile::Shader11(96)); }
};

TEST_F(BufferTest, SharedStaticRequestsFillOneBufferInOrder) {
    pcRedVertexBuffer* a = AcquireVertexBuffer(100, 32, true, true);
    pcRedVertexBuffer* b = AcquireVertexBuffer(100, 32, true, true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // A shared static request is rounded up so others can join: 100 vertices give 1,024, while the
    // 2,000 asked for below exceed that and get exactly 2,000.
    EXPECT_EQ(a->Capacity(), 1024u);
    // Starts at 99 so that the 0 expected below shows Lock wrote the value.
    UINT first = 99;
    ASSERT_NE(a->Lock(100, &first), nullptr);
    EXPECT_EQ(first, 0u);
    a->Unlock();
    ASSERT_NE(b->Lock(100, &first), nullptr);
    EXPECT_EQ(first, 100u);
    b->Unlock();
    b->Unlock();   // without a lock: nothing
    EXPECT_EQ(b->LockCount(), 0u);

    pcRedVertexBuffer* big = AcquireVertexBuffer(2000, 32, true, true);
    EXPECT_NE(big, a);
    EXPECT_EQ(big->Capacity(), 2000u);
    pcRedVertexBuffer* own = AcquireVertexBuffer(10, 32, true, false);
    EXPECT_NE(own, a) << "not shareable: always a new buffer";
    EXPECT_EQ(own->Capacity(), 10u);
    a->Release();
    b->Release();
    big->Release();
    own->Release();
}

TEST_F(BufferTest, LocksPastTheCapacityAndOverflowingSizesAreRefused) {
    pcRedVertexBuffer* s = AcquireVertexBuffer(1000, 32, true, true);   // 1,024 vertices
    UINT first = 0;
    ASSERT_NE(s->Lock(1000, &first), nullptr);
    s->Unlock();
    // 1,000 of 1,024 vertices are taken, so 24 remain and 25 do not fit.
    EXPECT_EQ(s->Lock(25, &first), nullptr) << "static buffers never wrap";
    // A refused lock must not move the write position, or the vertices skipped would be lost to
    // later callers.
    EXPECT_EQ(s->WritePosition(), 1000u);
    EXPECT_EQ(s->Lock(2000, &first), nullptr);
    pcRedVertexBuffer* d = AcquireVertexBuffer(64, 16, false, true);
    EXPECT_EQ(d->Lock(65, &first), nullptr) << "more than a dynamic buffer holds";
    // 0x10000000 vertices of 32 bytes are 2^33 bytes, which a 32-bit size would wrap to 0.
    EXPECT_EQ(AcquireVertexBuffer(0x10000000u, 32, false, true), nullptr);
    EXPECT_EQ(AcquireVertexBuffer(10, 0, true, true), nullptr);
    // Even at two bytes an index the size is 0x100000002, past 32 bits.
    EXPECT_EQ(AcquireIndexBuffer(0x80000001u, true, true), nullptr);
    pcRedIndexBuffer* ib = AcquireIndexBuffer(36, true, true);
    ASSERT_NE(ib, nullptr);
    EXPECT_EQ(ib->Capacity(), 2048u);
    EXPECT_EQ(ib->Lock(2049, &first), nullptr);
    s->Release();
    d->Release();
    ib->Release();
}

TEST_F(BufferTest, DynamicBuffersRestartWithADiscardWhenFullAndEachFrame) {
    pcRedVertexBuffer* d = AcquireVertexBuffer(100, 16, false, true);
    // Marks the end of the call log, so that only locks made from here on are counted.
    const size_t from = Device()->CallLines().size();
    UINT first = 0;
    ASSERT_NE(d->Lock(60, &first), nullptr);
    d->Unlock();
    EXPECT_EQ(first, 0u);
    ASSERT_NE(d->Lock(30, &first), nullptr);
    d->Unlock();
    EXPECT_EQ(first, 60u);
    // 60 + 30 leave 10 of 100 vertices; the third lock wraps, and its discard keeps the driver
    // from touching data still in use by earlier draws.
    ASSERT_NE(d->Lock(30, &first), nullptr) << "10 left: restarts at 0 mid-frame";
    d->Unlock();
    EXPECT_EQ(first, 0u);
    std::vector<std::string> locks;
    // Cutting each line at its first comma drops the first argument, whose digits could otherwise
    // match a flag's number by chance.
    for (const std::string& l : LinesSince(from))
        if (l.rfind("Lock(", 0) == 0) locks.push_back(l.substr(l.find(','), std::string::npos));
    ASSERT_EQ(locks.size(), 3u);
    EXPECT_NE(locks[0].find(std::to_string(D3DLOCK_NOOVERWRITE)), std::string::npos) << locks[0];
    EXPECT_NE(locks[1].find(std::to_string(D3DLOCK_NOOVERWRITE)), std::string::npos) << locks[1];
    EXPECT_NE(locks[2].find(std::to_string(D3DLOCK_DISCARD)), std::string::npos) << locks[2];

    // Reservation is counted when a buffer is acquired, not when it is locked: 100 vertices x 16
    // bytes.
    EXPECT_EQ(d->ReservedBytes(), 1600u);
    Frame();
    EXPECT_EQ(d->ReservedBytes(), 0u);
    EXPECT_TRUE(d->IsDiscardPending());
    pcRedVertexBuffer* again = AcquireVertexBuffer(100, 16, false, true);
    EXPECT_EQ(again, d) << "next frame's acquisitions reuse it";
    ASSERT_NE(d->Lock(10, &first), nullptr);
    d->Unlock();
    EXPECT_EQ(first, 0u);
    EXPECT_FALSE(d->IsDiscardPending());
    d->Release();
    again->Release();
}

// A frame of many small draws: each request takes the first buffer with
// room, full buffers are passed over, and the next frame fills them again.
TEST_F(BufferTest, DynamicRequestsTakeTheFirstBufferWithRoomFrameAfterFrame) {
    std::vector<pcRedVertexBuffer*> held;
    auto take = [&](uint32_t count) {
        held.push_back(AcquireVertexBuffer(count, 20, false, true));
        return held.back();
    };
    pcRedVertexBuffer* a = take(100);
    pcRedVertexBuffer* b = take(150);
    pcRedVertexBuffer* c = take(10);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    for (int i = 0; i < 50; ++i) take(30);   // full buffers of their own
    Frame();
    // Capacities are 100, 150 and 10. Taking 60 leaves 40 in the first, so 50 goes to the second
    // and leaves 100 there; the 40 and the 100 then fill both exactly.
    EXPECT_EQ(take(60), a);
    EXPECT_EQ(take(50), b) << "40 left in the first";
    EXPECT_EQ(take(40), a) << "exactly what the first has left";
    EXPECT_EQ(take(100), b);
    EXPECT_EQ(take(10), c);
    EXPECT_EQ(take(10), held[3]);
    // A buffer taken several times stands in the list several times, so each reference is given
    // back.
    for (pcRedVertexBuffer* h : held) h->Release();
}

// Buffers of one caller alone (a text kept drawn holds a static one): the
// frame discards the dynamic ones only, and each is given back by itself.
TEST_F(BufferTest, OwnBuffersAreDiscardedEachFrameOnlyWhenDynamic) {
    pcRedVertexBuffer* held[4] = {AcquireVertexBuffer(24, 20, true, false), AcquireVertexBuffer(24, 20, false, false),
                                  AcquireVertexBuffer(12, 20, true, false), AcquireVertexBuffer(12, 20, false, false)};
    // Counted after the four buffers exist, so the drop at the end is theirs alone.
    const size_t live = d3d_->LiveObjects();
    for (pcRedVertexBuffer* b : held) {
        ASSERT_NE(b, nullptr);
        UINT first = 0;
        ASSERT_NE(b->Lock(12, &first), nullptr);
        b->Unlock();
    }
    Frame();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(held[i]->IsDiscardPending(), !held[i]->IsStatic()) << i;
        // A static buffer stays fully reserved, 24 x 20 = 480 bytes for the first, as its contents
        // must outlast the frame.
        EXPECT_EQ(held[i]->ReservedBytes(), held[i]->IsStatic() ? held[i]->Capacity() * 20u : 0u) << i;
    }
    // Given back out of the order they were made in, each from its own list.
    for (int i : {2, 1, 0, 3}) {
        // The registry gives up its hold first; the Release after it then drops the last reference
        // and returns 0.
        ReleasePrivateVertexBuffer(held[i]);
        EXPECT_EQ(held[i]->Release(), 0u) << i << ": the registry let it go";
    }
    EXPECT_EQ(d3d_->LiveObjects(), live - 4);
    // A frame after the releases shows that the per-frame walk no longer reaches the freed
    // buffers.
    Frame();
}

TEST_F(BufferTest, ResetCallbacksMakeDynamicBuffersAgainAndLeaveStaticOnes) {
    pcRedVertexBuffer* d = AcquireVertexBuffer(100, 16, false, true);
    pcRedVertexBuffer* s = AcquireVertexBuffer(100, 16, true, true);
    pcRedIndexBuffer* di = AcquireIndexBuffer(100, false, true);
    UINT first = 0;
    d->Lock(50, &first);
    d->Unlock();
    IDirect3DVertexBuffer9* staticBefore = s->D3DBuffer();
    // Phase 1 comes before the device reset and drops the dynamic buffers, since Direct3D refuses
    // a reset while default-pool resources exist; phase 2 makes them again.
    OnVertexBuffersDeviceReset(1);
    OnIndexBuffersDeviceReset(1);
    EXPECT_EQ(d->D3DBuffer(), nullptr);
    EXPECT_EQ(di->D3DBuffer(), nullptr);
    EXPECT_EQ(d->Lock(10, &first), nullptr) << "no buffer until the reset is over";
    OnVertexBuffersDeviceReset(2);
    OnIndexBuffersDeviceReset(2);
    EXPECT_NE(d->D3DBuffer(), nullptr);
    EXPECT_NE(di->D3DBuffer(), nullptr);
    // The 50 vertices written before the reset went with the old buffer, so writing starts over at
    // 0.
    EXPECT_EQ(d->WritePosition(), 0u);
    EXPECT_EQ(s->D3DBuffer(), staticBefore);
    ASSERT_NE(d->Lock(10, &first), nullptr);
    d->Unlock();
    EXPECT_EQ(first, 0u);
    d->Release();
    s->Release();
    di->Release();
}

}  // namespace
