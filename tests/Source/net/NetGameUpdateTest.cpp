#include <gtest/gtest.h>

#include "Source/net/BitStream.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetTransport.h"

namespace {

// The check values of a message: the counter n in (n mod 32) + 1 bits; a
// reader consumes the same widths, so a field written after 40 of them is read intact.
TEST(NetGameUpdate, CheckValuesGrowFromOneToThirtyTwoBitsAndWrap) {
    NetResetTransport(false);
    BitStream s;
    s.BeginWrite();
    ResetNetCheckCounter();
    for (int i = 0; i < 40; ++i) WriteNetCheckValue(s);
    s.WriteBits(0xA5, 8);
    s.EndWrite();
    struct Case {
        int index, bits;
        uint32_t value;
    } cases[] = {{0, 1, 0}, {1, 2, 1}, {31, 32, 31}, {32, 1, 0}, {33, 2, 1}};
    s.BeginRead();
    int next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        for (; next < c.index; ++next) s.ReadBits(next % 32 + 1);
        EXPECT_EQ(s.ReadBits(c.bits), c.value);
        ++next;
    }
    s.BeginRead();
    ResetNetCheckCounterReader();
    for (int i = 0; i < 40; ++i) ReadNetCheckValue(s);
    EXPECT_EQ(s.ReadBits(8), 0xA5u);
    s.FreePackets();
}

}  // namespace
