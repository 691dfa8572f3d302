// The level boundary of a level built by the level builder: polygons from
// the paths a "boundary" line names, the inside with its edges, two
// polygons, paths too short or missing, a level without a boundary, the
// voice-overs of teams 1 and 2, a malformed "bnd_" and the level end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/core/LevelLoader.h"
#include "Source/world/GamePathFactory.h"
#include "Source/world/LevelBoundary.h"
#include "Source/world/WorldLevelServices.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"
#include "WorldLevelBuild.h"

namespace {

class LevelBoundaryTest : public ::testing::Test {
protected:
    void TearDown() override {
        DestroyLevelBoundary();
        DeleteLevelPaths();
        ClearGamePathFactories();
    }
    void Load(const std::string& world) { BuildAndReadWorld(dir, "name w\n" + world, "", bytes_); }
    TempFolder dir{"sk_bounds"};
    std::vector<uint8_t> bytes_;
};

TEST_F(LevelBoundaryTest, TheSquareHoldsItsInsideAndEdgesAndASecondPolygonWidensTheArea) {
    CapturedLog log;
    Load("path square\nnode 0 0 0\nnode 0 0 10\nnode 10 0 10\nnode 10 0 0\n"
         "path annex\nnode 20 0 0\nnode 20 0 10\nnode 30 0 0\n"
         "path stub\nnode 50 0 0\nnode 60 0 0\n"
         "boundary square\nboundary annex\nboundary stub\nboundary no_such_path\n");
    EXPECT_TRUE(log.Contains("level boundary: 2 polygons")) << log.All();
    EXPECT_EQ(LevelBoundary::GetPolygonCount(), 2);
    struct Case {
        float x, z;
        bool outside;
    } cases[] = {
        {5, 5, false},   {0, 5, false},  {10, 10, false},  // inside, on an edge, on a corner
        {15, 5, true},   {-0.01f, 5, true}, {5, 10.01f, true},
        {22, 2, false},  {29, 9, true},                     // the triangle's inside; beyond its slope
        {55, 0, true},                                      // a path of 2 nodes bounds nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelBoundary::IsOutside(Vector3(c.x, 100, c.z)), c.outside) << c.x << " " << c.z;

    DestroyLevelBoundary();
    EXPECT_FALSE(LevelBoundary::IsOutside(Vector3(500, 0, 500))) << "no polygons: no outside";
}

TEST_F(LevelBoundaryTest, ALevelWithoutBoundaryHasNoOutsideAndAPathReadLaterAddsNothing) {
    Load("path square\nnode 0 0 0\nnode 0 0 10\nnode 10 0 10\nnode 10 0 0\n");
    EXPECT_EQ(LevelBoundary::GetPolygonCount(), 0);
    EXPECT_FALSE(LevelBoundary::IsOutside(Vector3(1000, 0, 1000)));
    EXPECT_FALSE(LevelBoundary::AddPolygon(HashName("not_read")));

    // A "bnd_" whose entry claims more values than it holds, and one naming the square by hash.
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("bnd_");
    w.Property(LevelBoundary::kBoundaryBlock, {});
    w.Begin("SCOP");
    w.Begin("PROP");
    w.U32(LevelBoundary::kPathEntry).U8(200).U32(HashName("square"));
    w.End();
    w.Begin("PROP");
    w.U32(LevelBoundary::kPathEntry).U8(1).U32(HashName("square")).U32(0);
    w.End();
    w.End();
    w.End();
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream s;
    s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(ReadLevelStream(s));
    EXPECT_EQ(LevelBoundary::GetPolygonCount(), 1) << "the malformed entry is skipped, the good one read";
    EXPECT_TRUE(LevelBoundary::IsOutside(Vector3(15, 0, 5)));
}

TEST_F(LevelBoundaryTest, OnlyTeamsOneAndTwoHaveVoiceOvers) {
    LevelBoundary::SetVoiceOver(1, "tst_vo_return");
    LevelBoundary::SetVoiceOver(3, "tst_vo_return");
    LevelBoundary::SetVoiceOver(0, "tst_vo_return");
    EXPECT_TRUE(LevelBoundary::HasVoiceOver(1));
    EXPECT_FALSE(LevelBoundary::HasVoiceOver(2));
    EXPECT_FALSE(LevelBoundary::HasVoiceOver(3));
    LevelBoundary::PlayVoiceOver(3);   // nothing
    LevelBoundary::PlayVoiceOver(1);   // no such sound loaded: silent
    DestroyLevelBoundary();
    EXPECT_FALSE(LevelBoundary::HasVoiceOver(1));
}

}  // namespace
