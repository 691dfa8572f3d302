// The bone matrix table's entries: a removed name is gone, the others stay found.
#include <gtest/gtest.h>

#include "Graphics/scene/BoneMatrixTable.h"
#include "base/NameHash.h"

namespace {

TEST(BoneMatrixTable, ARemovedBoneIsGoneAndTheOthersStay) {
    BoneMatrixTable table;
    Matrix4 m[40];
    // The names step by 256, so all 40 share one low byte and differ only in the bits above it.
    for (uint32_t i = 0; i < 40; ++i) ASSERT_TRUE(table.SetBone(HashNameCrc("tst_bone") + i * 256u, m[i]));
    const uint32_t gone = HashNameCrc("tst_bone") + 7u * 256u;
    EXPECT_TRUE(table.RemoveBone(gone));
    EXPECT_FALSE(table.RemoveBone(gone)) << "already gone";
    EXPECT_FALSE(table.RemoveBone(0));
    EXPECT_EQ(table.GetCount(), 39);
    EXPECT_EQ(table.Find(gone), nullptr);
    // Find gives back the very address passed to SetBone, not a copy, so m must outlive these
    // lookups.
    for (uint32_t i = 0; i < 40; ++i)
        if (i != 7) EXPECT_EQ(table.Find(HashNameCrc("tst_bone") + i * 256u), &m[i]) << i;
    // A removed name can be set again, taking the count from 39 back to 40.
    ASSERT_TRUE(table.SetBone(gone, m[7]));
    EXPECT_EQ(table.GetCount(), 40);
    EXPECT_EQ(table.Find(gone), &m[7]);
}

}  // namespace
