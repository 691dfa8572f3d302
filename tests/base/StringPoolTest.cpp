// The string pool: interning, lookup, removal and its refusals when full.
#include <gtest/gtest.h>

#include <string>

#include "support/CapturedLog.h"
#include "base/NameHash.h"
#include "base/StringPool.h"

namespace {

// The pool is static and shared by the tests, so each one starts from an empty pool. Reset has to
// work on a freed pool too, since the test before ended with Free.
class StringPoolTest : public ::testing::Test {
protected:
    void SetUp() override { StringPool::Reset(); }
    void TearDown() override { StringPool::Free(); }
};

}  // namespace

TEST_F(StringPoolTest, FirstTextOfAHashWinsAndRemoveKeepsOthers) {
    std::string text = "alpha";
    const char* stored = InternName(HashName("alpha"), text.c_str());
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(stored, text.c_str());
    text[0] = 'X';   // the pool keeps its own copy
    EXPECT_STREQ(stored, "alpha");
    // The hash alone is the key: a second text under the same hash is dropped, and the caller gets
    // the first text back.
    EXPECT_EQ(InternName(HashName("alpha"), "other"), stored);
    EXPECT_EQ(FindPooledName(HashName("alpha")), stored);
    // Hash 0 is refused as a key.
    EXPECT_EQ(InternName(0, "zero"), nullptr);
    EXPECT_EQ(FindPooledName(HashName("beta")), nullptr);

    const char* beta = InternName(HashName("beta"), "beta");
    // "alpha" takes 5 characters and a terminator, so the next text starts 6 bytes on.
    EXPECT_EQ(beta, stored + 6);   // back to back
    EXPECT_EQ(StringPool::Count(), 2u);
    // Removing one entry must leave the others reachable by lookup, and a second removal finds
    // nothing.
    EXPECT_TRUE(StringPool::Remove(HashName("alpha")));
    EXPECT_FALSE(StringPool::Remove(HashName("alpha")));
    EXPECT_EQ(FindPooledName(HashName("alpha")), nullptr);
    EXPECT_STREQ(FindPooledName(HashName("beta")), "beta");
    EXPECT_EQ(StringPool::Count(), 1u);

    StringPool::Reset();
    EXPECT_EQ(FindPooledName(HashName("beta")), nullptr);
    EXPECT_EQ(StringPool::BytesUsed(), 0u);
}

TEST_F(StringPoolTest, FullBufferRefusesAndReports) {
    const std::string big(999, 'b');   // 1000 bytes with the terminator
    uint32_t stored = 0;
    CapturedLog log;
    for (uint32_t i = 1; i <= 40; ++i)
        if (InternName(i, big.c_str()) != nullptr) ++stored;
    // Each text takes 1000 bytes, so the whole thousands of the buffer size give the number that
    // fits. The later ones are refused, key 40 among them.
    EXPECT_EQ(stored, StringPool::kBufferBytes / 1000);
    EXPECT_TRUE(log.Contains("refused")) << log.All();
    EXPECT_LE(StringPool::BytesUsed(), StringPool::kBufferBytes);
    EXPECT_EQ(FindPooledName(1)[998], 'b');
    EXPECT_EQ(FindPooledName(40), nullptr);
    // A refusal does not close the pool; the space left over can still take a short text.
    EXPECT_NE(InternName(1000, "short"), nullptr);   // a smaller text still fits
}

TEST_F(StringPoolTest, FullTableRefusesAndReports) {
    CapturedLog log;
    // The multiplier is odd, so the products stay distinct and non-zero in 32 bits, and each call
    // adds a new entry.
    for (uint32_t i = 1; i < StringPool::kTableEntries; ++i)
        ASSERT_NE(InternName(i * 2654435761u, "n"), nullptr) << i;
    EXPECT_EQ(StringPool::Count(), StringPool::kTableEntries - 1);
    // No refusal so far, which shows that the table and not the text buffer sets the limit in this
    // test.
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(InternName(0xABCDEF01u, "n"), nullptr);
    EXPECT_TRUE(log.Contains("refused")) << log.All();
    EXPECT_STREQ(FindPooledName(2654435761u), "n");   // one slot stays empty: lookups still end
    EXPECT_EQ(FindPooledName(0xABCDEF01u), nullptr);
}

TEST_F(StringPoolTest, FreedPoolRefuses) {
    // TearDown calls Free again after this, so freeing twice has to be harmless.
    StringPool::Free();
    CapturedLog log;
    EXPECT_EQ(InternName(HashName("x"), "x"), nullptr);
    EXPECT_TRUE(log.Contains("no buffer"));
}
