#include <gtest/gtest.h>

#include <cstring>

#include "support/CapturedLog.h"
#include "base/IdTable.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kN = 4;
constexpr uint32_t kWords = 2 * kN;

TEST(IdTableTest, WrappedClusterSurvivesRemoval) {
    uint32_t table[kWords] = {};
    ASSERT_TRUE(IdTableInsert(table, kWords, 4, 40));   // start slot 0
    ASSERT_TRUE(IdTableInsert(table, kWords, 8, 80));   // start slot 0, wraps to slot 3
    EXPECT_EQ(table[0], 4u);
    EXPECT_EQ(table[3], 8u);
    EXPECT_EQ(table[kN + 3], 80u);
    EXPECT_EQ(IdTableFind(table, kWords, 8), 80u);

    ASSERT_TRUE(IdTableRemove(table, kWords, 4));
    EXPECT_EQ(table[0], 8u);   // moved back to its start slot
    EXPECT_EQ(table[3], 0u);
    EXPECT_EQ(IdTableFind(table, kWords, 8), 80u);
    EXPECT_EQ(IdTableFind(table, kWords, 4), 0u);
    EXPECT_FALSE(IdTableRemove(table, kWords, 4));

    // Re-insertion after removal finds a slot again.
    EXPECT_TRUE(IdTableInsert(table, kWords, 4, 41));
    EXPECT_EQ(IdTableFind(table, kWords, 4), 41u);
    EXPECT_EQ(IdTableFind(table, kWords, 8), 80u);
}

TEST(IdTableTest, FirstInsertWinsAndKeyZeroIsNoKey) {
    uint32_t table[kWords] = {};
    EXPECT_TRUE(IdTableInsert(table, kWords, 7, 1));
    EXPECT_FALSE(IdTableInsert(table, kWords, 7, 2));
    EXPECT_EQ(IdTableFind(table, kWords, 7), 1u);

    EXPECT_FALSE(IdTableInsert(table, kWords, 0, 5));
    EXPECT_EQ(IdTableFind(table, kWords, 0), 0u);
    EXPECT_FALSE(IdTableRemove(table, kWords, 0));

    IdTableClear(table, kN);
    EXPECT_EQ(IdTableFind(table, kWords, 7), 0u);
    EXPECT_EQ(table[kN + 3], 1u);   // clear leaves the values
}

TEST(IdTableTest, InsertThatWouldFillTheLastSlotIsRefused) {
    CapturedLog log;
    uint32_t table[kWords] = {};
    EXPECT_TRUE(IdTableInsert(table, kWords, 1, 10));
    EXPECT_TRUE(IdTableInsert(table, kWords, 2, 20));
    EXPECT_TRUE(IdTableInsert(table, kWords, 3, 30));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(IdTableInsert(table, kWords, 5, 50));
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_TRUE(log.Contains("full"));
    // A present key is still answered as present, not as full.
    EXPECT_FALSE(IdTableInsert(table, kWords, 2, 99));
    EXPECT_EQ(log.Count(), 1u);
    // Misses still end, and so does a hand-filled table with no empty slot.
    EXPECT_EQ(IdTableFind(table, kWords, 6), 0u);
    table[0] = 12;   // slot 0 was the last empty one
    EXPECT_EQ(IdTableFind(table, kWords, 6), 0u);
    EXPECT_FALSE(IdTableInsert(table, kWords, 6, 60));
    EXPECT_TRUE(IdTableRemove(table, kWords, 12));
    EXPECT_EQ(IdTableFind(table, kWords, 3), 30u);
}

TEST(IdTableTest, MalformedLengthIsRefused) {
    CapturedLog log;
    uint32_t table[12] = {};
    EXPECT_FALSE(IdTableInsert(table, 12, 1, 1));   // N = 6
    EXPECT_FALSE(IdTableInsert(table, 7, 1, 1));
    EXPECT_FALSE(IdTableInsert(table, 0, 1, 1));
    EXPECT_EQ(IdTableFind(table, 12, 1), 0u);
    EXPECT_TRUE(log.Contains("power of two"));
}

// Every key stays reachable through a long run of mixed inserts and removes
// in a crowded table, checked against a plain model.
TEST(IdTableTest, RandomOperationsMatchModel) {
    constexpr uint32_t n = 64;
    IdTable<const char*, n> table;
    const char* model[200] = {};
    static const char kValues[200] = {};
    uint32_t state = 12345;
    for (int step = 0; step < 20000; ++step) {
        state = state * 1664525u + 1013904223u;
        const uint32_t key = 1 + (state >> 8) % 199;   // keys 1..199, many sharing start slots
        const bool present = model[key] != nullptr;
        if ((state & 3u) != 0 && table.CountUsed() < n - 1) {
            const char* value = &kValues[key];
            EXPECT_EQ(IdTableInsert(&table, table.kWords, key, value), !present);
            if (!present) model[key] = value;
        } else {
            EXPECT_EQ(table.Remove(key), present);
            model[key] = nullptr;
        }
        if (step % 97 == 0) {
            for (uint32_t k = 1; k < 200; ++k) ASSERT_EQ(IdTableFind(&table, table.kWords, k), model[k]) << k;
        }
    }
}

TEST(IdTableTest, TypedTableHoldsPointers) {
    static int a = 1, b = 2;
    IdTable<int*, 8> table;
    EXPECT_TRUE(table.Insert(HashName("a"), &a));
    EXPECT_TRUE(IdTableInsert(&table, table.kWords, HashName("b"), &b));
    EXPECT_EQ(table.Find(HashName("a")), &a);
    EXPECT_EQ(IdTableFind(&table, table.kWords, HashName("b")), &b);
    EXPECT_EQ(table.Find(HashName("c")), nullptr);
    IdTableClear(&table, table.kEntries);
    EXPECT_EQ(table.Find(HashName("a")), nullptr);
}

}  // namespace
