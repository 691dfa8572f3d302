// Hover class files through the level builder and the class loader: spring
// spheres named by their order (a seventh ignored), pitch limits kept in
// radians, a key in any letter case, and a derived class without springs
// hovering on its ray.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/collision/CollisionModel.h"
#include "Source/core/LevelLoader.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Builds two hover class files, a parent and a child, into level bytes, reads them back and checks
// the fields of both classes. SetUp clears the shared class list, id table and string pool and
// then makes the root class that the label "hover" refers to. TearDown collects the built classes
// by name before it clears the list, then deletes them ahead of the root. A class name added to a
// test must be added to TearDown as well.
class HoverClassSource : public ::testing::Test {
protected:
    void SetUp() override {
        ClearEntityClassList();
        ObjectIdTable::Clear();
        StringPool::Reset();
        root = new EntityHoverClass(HashName("hover"));
    }
    void TearDown() override {
        std::vector<EntityClass*> made;
        for (const char* name : {"tst_skiff", "tst_skiff_b"})
            if (EntityClass* c = FindEntityClass(HashName(name))) made.push_back(c);
        ClearEntityClassList();
        for (EntityClass* c : made) delete c;
        delete root;
        ObjectIdTable::Clear();
        StringPool::Free();
    }
    // A false result with errors empty means that the build worked and the reader refused the
    // bytes.
    bool BuildAndRead(const std::string& description) {
        LevelBuilder builder(dir.Path());
        if (!builder.BuildText(description, "test.lvl.txt")) {
            errors = builder.Log().Text();
            return false;
        }
        bytes = builder.Output().Bytes();
        FileStream s;
        s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        return ReadLevelStream(s);
    }

    TempFolder dir{"sk_hover_classes"};
    EntityHoverClass* root = nullptr;
    std::vector<uint8_t> bytes;
    std::string errors;
};

TEST_F(HoverClassSource, SpringsPitchLimitsAndKeysReadFromAClassFile) {
    std::string springs;
    // Seven lines, one more than a class takes, with x running from -3 to 3. They carry no name,
    // so a sphere's name can only come from its place in the order.
    for (int i = 0; i < 7; ++i) springs += "0x5F1B7721 = \"" + std::to_string(i - 3) + " 0 1.5 0.5\"\n";
    dir.Write("classes/tst_skiff.odf",
              "[GameObjectClass]\n"
              "ClassLabel = \"hover\"\n"
              "[Properties]\n"
              "0x3403B139   = \"-30 30\"     // pitch limits\n"
              "ACCELERATION = 14\n" +
                  springs);
    dir.Write("classes/tst_skiff_b.odf", "[GameObjectClass]\nClassParent = tst_skiff\n[Properties]\n0x4F358485 = 2\n");
    ASSERT_TRUE(BuildAndRead("class \"classes/tst_skiff.odf\" \"classes/tst_skiff_b.odf\"")) << errors;
    auto* skiff = static_cast<EntityHoverClass*>(FindEntityClass(HashName("tst_skiff")));
    auto* child = static_cast<EntityHoverClass*>(FindEntityClass(HashName("tst_skiff_b")));
    ASSERT_NE(skiff, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(skiff->IsKindOf(EntityHoverClass::kTypeId));
    EXPECT_EQ(skiff->springCount, 6) << "the seventh spring is ignored";
    // Body names count from 1 and the springs array from 0, so SpringBody1 belongs to springs[0].
    EXPECT_EQ(skiff->collisionModel.FindBodyByName(HashName("SpringBody1")), skiff->springs[0].body);
    EXPECT_EQ(skiff->collisionModel.FindBodyByName(HashName("SpringBody2")), skiff->springs[1].body);
    // The ignored seventh line must not leave a body behind in the collision model either.
    EXPECT_EQ(skiff->collisionModel.FindBodyByName(HashName("SpringBody7")), -1);
    // 30 degrees * pi / 180 = 0.5235988 radians.
    EXPECT_NEAR(skiff->pitchMin, -0.5235988f, 1e-6f);
    EXPECT_NEAR(skiff->pitchMax, 0.5235988f, 1e-6f);
    EXPECT_EQ(skiff->acceleration, 14.0f);
    EXPECT_TRUE(child->IsRayHover()) << "a derived class declares its springs itself";
    EXPECT_EQ(child->hoverHeight, 2.0f);
    // The child's file does not set this, so 14 comes from the parent: plain values are inherited
    // although the springs are not.
    EXPECT_EQ(child->acceleration, 14.0f);
}

}  // namespace
