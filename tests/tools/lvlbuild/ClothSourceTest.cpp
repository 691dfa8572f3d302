// Cloth sources: a grid with pins and collision shapes compiled into a "CLTH"
// chunk the game's reader enters, and malformed lines stopped with their line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/core/LevelLoader.h"
#include "Source/objects/ClothData.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Carries one cloth from source text to the object the game looks up: the builder compiles the
// file, ReadLevelStream takes the resulting bytes, and FindClothData fetches the cloth by the hash
// of its name line, tst_cape, not of the file name.
TEST(ClothSource, AGridReachesTheGamesReader) {
    TempFolder dir("sk_cloth_source");
    dir.Write("cape.cloth",
              "# a cape\nname tst_cape\nmodel tst_trooper\nparent tst_neck\ntexture tst_cape_tex\n"
              "frame 0 -0.02 -0.3\ngrid 3 4 0.5 1.5   // w h width height\npin tst_shoulder_l tst_shoulder_r\n"
              "sphere tst_root 0.2 0 1 0\nbox tst_root 0.2 0.4 0.1 0 1.2 -0.1\n");
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(b.BuildText("cloth \"cape.cloth\"\n", "t.lvl.txt")) << b.Log().Text();
    std::vector<uint8_t> bytes = b.Output().Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // The table is shared by the whole process, so it is emptied before the read; the lookup below
    // can then only find what this build produced.
    ClearClothDataTable();
    ASSERT_TRUE(ReadLevelStream(stream));
    const ClothData* d = FindClothData(HashName("tst_cape"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->modelName, HashName("tst_trooper"));
    // Bone names are hashed with HashNameCrc, while the cloth, its model and its texture use
    // HashName; swapping the two makes the comparison fail.
    EXPECT_EQ(d->parentBone, HashNameCrc("tst_neck"));
    EXPECT_EQ(d->textureName, HashName("tst_cape_tex"));
    EXPECT_FLOAT_EQ(d->xfrm._43, -0.3f);
    EXPECT_EQ(d->particleCount, 12u);
    // A grid of 3 by 4 particles has 2 by 3 cells, each split into two triangles: 2 * 3 * 2 = 12.
    EXPECT_EQ(d->triangleCount, 12u);
    // Row 0 pinned: x < 0 to the first bone, the rest to the second.
    ASSERT_EQ(d->pinnedCount, 3u);
    ASSERT_NE(d->pinBones, nullptr);
    // The three columns stand at x = -0.25, 0 and 0.25, so the middle particle, at exactly zero,
    // goes to the second bone.
    EXPECT_EQ(d->pinBones[0], HashNameCrc("tst_shoulder_l"));
    EXPECT_EQ(d->pinBones[1], HashNameCrc("tst_shoulder_r"));
    EXPECT_EQ(d->pinBones[2], HashNameCrc("tst_shoulder_r"));
    EXPECT_FLOAT_EQ(d->restPositions[0].x, -0.25f);
    EXPECT_FLOAT_EQ(d->restPositions[11].y, -1.5f);
    EXPECT_FLOAT_EQ(d->textureCoords[11].x, 1.0f);
    // Neighbours, diagonals, two apart.
    EXPECT_EQ(d->listCounts[0], 17u);
    // The counts follow from the 3 by 4 grid: neighbours 2 * 4 across plus 3 * 3 down give 17, two
    // diagonals in each of 6 cells give 12, and pairs two apart 1 * 4 across plus 3 * 2 down give
    // 10.
    EXPECT_EQ(d->listCounts[1], 12u);
    EXPECT_EQ(d->listCounts[2], 10u);
    // Width 0.5 over two gaps between three columns.
    EXPECT_FLOAT_EQ(d->lists[0][0].restLength, 0.25f);
    ASSERT_EQ(d->shapeCount, 2u);
    EXPECT_EQ(d->shapes[1].kind, 2u);
    EXPECT_EQ(d->shapes[1].bone, HashNameCrc("tst_root"));
    EXPECT_FLOAT_EQ(d->shapes[1].parameters[1], 0.4f);
    EXPECT_FLOAT_EQ(d->shapes[1].matrix._42, 1.2f);
    ClearClothDataTable();
}

// Each text breaks one rule, and the build has to fail as well as log the reason. The last two
// messages are about something absent from the whole file, so they are expected without a line
// number.
TEST(ClothSource, MalformedLinesAreStoppedWithTheirLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"name a\ngrid 1 4 1 1\n", "t.cloth:2: expected 'grid w h width height'"},
        {"name a\ngrid 300 300 1 1\n", "t.cloth:2: a grid has at most 32767 particles"},
        {"name a\ngrid 3 3 1 1\npin one\n", "t.cloth:3: expected 'pin' or 'pin bone bone'"},
        {"name a\ngrid 3 3 1 1\nsphere b 1 2\n", "t.cloth:3: expected 'sphere bone r x y z'"},
        {"name a\ngrid 3 3 1 1\nframe 0 nan 0\n", "t.cloth:3: expected 'frame x y z [yaw]'"},
        {"name a\ngrid 3 3 1 1\nwind 1\n", "t.cloth:3: unknown line"},
        {"grid 3 3 1 1\n", "a cloth needs a name"},
        {"name a\n", "a cloth needs a grid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TempFolder dir("sk_cloth_bad");
        dir.Write("t.cloth", c.text);
        LevelBuilder b(dir.Path());
        EXPECT_FALSE(b.BuildText("cloth \"t.cloth\"\n", "t.lvl.txt"));
        EXPECT_NE(b.Log().Text().find(c.message), std::string::npos) << b.Log().Text();
    }
}

}  // namespace
