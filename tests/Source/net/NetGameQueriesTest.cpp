// The small operations game code asks of the network layer.
#include <gtest/gtest.h>

#include <cstring>

#include "Source/control/ControlRecord.h"
#include "Source/net/NetGameQueries.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponRandomGenerators.h"

namespace {

// The bitmap starts at net index 64, so 64 and 575 probe its first and last bit while 63 and 576
// fall just outside. An index outside it reads as not skipped.
TEST(NetGameQueries, LevelObjectsAreSkippedByTheirNetIndexBit) {
    SetAllLevelObjectSkips();
    // Indices 95 and 96 are bitmap offsets 31 and 32, the two sides of a 32-bit boundary.
    for (int index : {64, 95, 96, 575}) EXPECT_TRUE(IsLevelObjectSkipped(index)) << index;
    for (int index : {-1, 0, 63, 576, 100000}) EXPECT_FALSE(IsLevelObjectSkipped(index)) << "outside the bitmap: " << index;
    ClearLevelObjectSkip(96);
    ClearLevelObjectSkip(63);   // ignored
    EXPECT_FALSE(IsLevelObjectSkipped(96));
    // The neighbours at offsets 31 and 33 keep their bits, so a clear touches one object alone.
    EXPECT_TRUE(IsLevelObjectSkipped(95));
    EXPECT_TRUE(IsLevelObjectSkipped(97));
    // The skip bits outlive this test, so each one is cleared before it ends.
    for (int index = 64; index < 64 + kLevelObjectSkipBits; ++index) ClearLevelObjectSkip(index);
    EXPECT_FALSE(IsLevelObjectSkipped(64));
}

TEST(NetGameQueries, CollisionShapesAreCopiedWithTheirElements) {
    CollisionShapeElement elements[3];
    // Each value is i * 4 + k and so unique: element 1, v[2] holds 6 and element 2, v[3] holds 11.
    // A misplaced element would show.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k) elements[i].v[k] = static_cast<float>(i * 4 + k);
    CollisionShape shape;
    shape.kind = 7;
    shape.flags = 0x11;
    shape.center = Vector3{1.0f, 2.0f, 3.0f};
    shape.radius = 4.5f;
    shape.elementCount = 3;
    shape.elements = elements;
    CollisionShape* copy = CopyCollisionShape(shape);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->elements, elements) << "the elements are copied, not shared";
    // Written to the source after the copy was taken; the copy must still read 6 there.
    elements[1].v[2] = -1.0f;
    EXPECT_EQ(copy->kind, 7u);
    EXPECT_EQ(copy->flags, 0x11u);
    EXPECT_EQ(copy->radius, 4.5f);
    EXPECT_EQ(copy->center.y, 2.0f);
    ASSERT_EQ(copy->elementCount, 3u);
    EXPECT_EQ(copy->elements[1].v[2], 6.0f);
    EXPECT_EQ(copy->elements[2].v[3], 11.0f);
    FreeCollisionShape(copy);

    // The source's elementCount is still 3 here, yet the copy must report 0, so its count matches
    // its null pointer.
    shape.elements = nullptr;   // a count without elements copies none
    copy = CopyCollisionShape(shape);
    EXPECT_EQ(copy->elementCount, 0u);
    EXPECT_EQ(copy->elements, nullptr);
    FreeCollisionShape(copy);
    FreeCollisionShape(nullptr);
}

TEST(NetGameQueries, SeedsControlBitsAndWeaponWords) {
    // The two seeds differ so that swapped getters would fail, and advancing A below must leave B
    // at 0x5678.
    WeaponRandomGeneratorA().SetState(0x1234u);
    WeaponRandomGeneratorB().SetState(0x5678u);
    EXPECT_EQ(GetWeaponRandomSeedA(), 0x1234u);
    WeaponRandomGeneratorA().NextInt();
    EXPECT_EQ(GetWeaponRandomSeedA(), WeaponRandomGeneratorA().GetState()) << "the current seed, not the first";
    EXPECT_NE(GetWeaponRandomSeedA(), 0x1234u);
    EXPECT_EQ(GetWeaponRandomSeedB(), 0x5678u);

    // The columns run bit 0, bit 7, bit 3. 0x89 is 0x80 + 0x08 + 0x01, all three at once; 0x76
    // sets the other five bits of that byte and must trigger none.
    const struct {
        uint32_t bits;
        bool bit0, bit7, bit3;
    } cases[] = {
        {0u, false, false, false},
        {1u << 0, true, false, false},
        {1u << 7, false, true, false},
        {1u << 3, false, false, true},
        {kControlSourceMouse | 0x89u, true, true, true},
        {0x76u, false, false, false},
    };
    for (const auto& c : cases) {
        ControlRecord r;
        r.bits = c.bits;
        EXPECT_EQ(IsControlBit0Set(&r), c.bit0) << std::hex << c.bits;
        EXPECT_EQ(IsControlBit7Set(&r), c.bit7) << std::hex << c.bits;
        EXPECT_EQ(IsControlBit3Set(&r), c.bit3) << std::hex << c.bits;
    }
    EXPECT_FALSE(IsControlBit0Set(nullptr));

    Weapon weapon;
    EXPECT_EQ(GetWeaponWord(&weapon), 0u);
    weapon.Select(0, true);
    EXPECT_EQ(GetWeaponWord(&weapon), Weapon::kFlagSelected);
    EXPECT_EQ(GetWeaponWord(nullptr), 0u);
    EXPECT_EQ(GetSpawnTableEntry(1), 0) << "no spawn manager outside a mission";
}

TEST(NetGameQueries, LaunchRecordsStartEmptyAndHooksDoNothing) {
    // No initializer is given, so the values come from the type's own defaults: charge starts at 1
    // and targetPart at -1, not at zero.
    const OrdnanceLaunchDesc d;
    EXPECT_EQ(d.position.x, 0.0f);
    EXPECT_EQ(d.position.z, 0.0f);
    EXPECT_EQ(d.direction.y, 0.0f);
    EXPECT_EQ(d.charge, 1.0f);
    EXPECT_EQ(d.owner, nullptr);
    EXPECT_EQ(d.damageOwner.character, nullptr);
    EXPECT_EQ(d.target, nullptr);
    EXPECT_EQ(d.targetPart, -1);
    EXPECT_EQ(d.weapon, nullptr);

    NetWatchValue("net.x", 1);
    NetWatchFloat("net.y", 2.0f);
    NetWatchText("net.z", "w");
    const char* path = "data/_lvl_pc/tst1.lvl";
    // The path has slashes at offsets 4 and 12; the later one must win.
    EXPECT_EQ(NetFindLastChar(path, '/'), path + 12);
    EXPECT_EQ(NetFindLastChar(path, '\\'), nullptr);
    EXPECT_EQ(NetFindLastChar(nullptr, '/'), nullptr);
}

}  // namespace
