// Danger regions for flyers through the level builder and the level reader:
// boxes grown 1000 m in height, the margin across and not upwards, spheres
// ignored, five tested of six made, segments, the next level's reset and
// the level-discard hook.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Source/core/LevelLoader.h"
#include "Source/world/FlyRegionManager.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// A box 40 x 20 x 40 at height 100, a sphere, and five more boxes far away (the sixth box is never tested).
const char* kWorld =
    "name w\n"
    "region danger_canyon box 0 100 0  20 10 20\n"
    "region danger_ball sphere 500 0 0  30 0 0\n"
    "region danger_b box 2000 0 0  5 5 5\n"
    "region danger_c box 3000 0 0  5 5 5\n"
    "region danger_d box 4000 0 0  5 5 5\n"
    "region danger_e box 5000 0 0  5 5 5\n"
    "region danger_f box 6000 0 0  5 5 5\n"
    "region plain box 7000 0 0  5 5 5\n";

class DangerRegions : public ::testing::Test {
protected:
    void SetUp() override { NewLevel(); }
    void TearDown() override {
        manager_.reset();
        DeletePlainRegions();
        ClearRegionFactories();
        ResetDangerRegions();
    }
    // The next level's start: the counts reset, a new factory (the old one's regions deleted with it).
    void NewLevel() {
        manager_.reset();
        ResetDangerRegions();
        manager_ = std::make_unique<FlyRegionManager>();
    }
    void Load(const std::string& world) {
        dir.Write("w/w.wld", world);
        LevelBuilder builder(dir.Path());
        ASSERT_TRUE(builder.BuildText("world \"w/w.wld\"\n", "test.lvl.txt")) << builder.Log().Text();
        bytes_ = builder.Output().Bytes();
        FileStream s;
        s.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        ASSERT_TRUE(ReadLevelStream(s));
    }

    TempFolder dir{"sk_danger"};
    std::unique_ptr<FlyRegionManager> manager_;
    std::vector<uint8_t> bytes_;
};

TEST_F(DangerRegions, ABoxReachesAThousandMetresUpAndDownAndTheMarginWidensItAcrossOnly) {
    CapturedLog log;
    Load(kWorld);
    EXPECT_TRUE(log.Contains("danger region 'danger_canyon': 1 of 5 flyers keep out of")) << log.All();
    EXPECT_TRUE(log.Contains("danger region 'danger_ball' ignored: not a box"));
    EXPECT_TRUE(log.Contains("danger region 'danger_f' not tested: only 5 are"));
    EXPECT_EQ(GetDangerRegionsMade(), 6) << "the sphere is no danger region";
    EXPECT_EQ(GetDangerRegionCount(), 5);
    EXPECT_EQ(FindRegionById(HashName("danger_ball")), nullptr);
    ASSERT_NE(FindRegionById(HashName("danger_canyon")), nullptr);
    struct Case {
        Vector3 point;
        float margin;
        bool inside;
    } cases[] = {
        {Vector3(0, -909, 0), 0, true},      // half height 10 + 1000 below 100
        {Vector3(0, 1109, 0), 0, true},
        {Vector3(0, 1111, 0), 0, false},
        {Vector3(0, -911, 0), 0, false},
        {Vector3(23, 100, 0), 4, true},      // 3 outside the side
        {Vector3(23, 100, 0), 2, false},
        {Vector3(0, 100, -23), 4, true},
        {Vector3(0, 1111, 0), 4, false},     // the margin never grows the box upwards
        {Vector3(500, 0, 0), 0, false},      // the sphere
        {Vector3(2000, 0, 0), 0, true},      // the fifth box stored
        {Vector3(6000, 0, 0), 0, false},     // the sixth made, never tested
        {Vector3(7000, 0, 0), 0, false},     // a plain region
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlyRegionManager::IsInDanger(c.point, c.margin), c.inside)
            << c.point.x << " " << c.point.y << " " << c.point.z << ", margin " << c.margin;

    // A flight line passing 20 m beside the box, and one over it at 1200 m.
    const Vector3 a(-50, 100, 40), b(50, 100, 40);
    EXPECT_FALSE(FlyRegionManager::IsSegmentInDanger(a, b, 10.0f));
    EXPECT_TRUE(FlyRegionManager::IsSegmentInDanger(a, b, 25.0f));
    EXPECT_FALSE(FlyRegionManager::IsSegmentInDanger(Vector3(-50, 1200, 0), Vector3(50, 1200, 0), 25.0f));
    EXPECT_TRUE(FlyRegionManager::IsSegmentInDanger(Vector3(-50, 1200, 0), Vector3(50, 0, 0), 0.0f));
    const uint32_t listed = GetRegionCount();
    FlyRegionManager::IsInDanger(Vector3(0, 0, 0), 1.0f);
    EXPECT_EQ(GetRegionCount(), listed) << "the widened copies leave the region list";
}

TEST_F(DangerRegions, EachLevelTestsItsOwnRegionsAndADiscardedLevelsRegionsAreForgotten) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        NewLevel();
        EXPECT_EQ(GetDangerRegionCount(), 0);
        EXPECT_FALSE(FlyRegionManager::IsInDanger(Vector3(0, 100, 0), 0.0f));
        Load(kWorld);
        EXPECT_EQ(GetDangerRegionCount(), 5) << "the earlier level's regions are not counted again";
        EXPECT_TRUE(FlyRegionManager::IsInDanger(Vector3(0, 100, 0), 0.0f));
    }
    // A region in the discarded memory leaves every list undestroyed; the others stay.
    auto* canyon = FindRegionById(HashName("danger_canyon"));
    ASSERT_NE(canyon, nullptr);
    const auto* begin = reinterpret_cast<const char*>(canyon);
    FlyRegionManager::DropRegionsIn(begin, begin + 1);
    EXPECT_EQ(FindRegionById(HashName("danger_canyon")), nullptr);
    EXPECT_EQ(GetDangerRegionCount(), 4);
    EXPECT_FALSE(FlyRegionManager::IsInDanger(Vector3(0, 100, 0), 0.0f));
    EXPECT_TRUE(FlyRegionManager::IsInDanger(Vector3(2000, 0, 0), 0.0f));
    ::operator delete(static_cast<void*>(canyon));   // its memory was the "level's" here

    // A factory in the discarded memory: the regions it made outside it go with it.
    manager_.reset();
    ResetDangerRegions();
    alignas(FlyRegionManager) unsigned char memory[sizeof(FlyRegionManager)];
    (void)new (memory) FlyRegionManager;   // never destroyed: the level's memory goes whole
    Load(kWorld);
    EXPECT_EQ(GetDangerRegionCount(), 5);
    FlyRegionManager::DropRegionsIn(memory, memory + sizeof memory);
    EXPECT_EQ(GetDangerRegionCount(), 0);
    EXPECT_EQ(FindRegionById(HashName("danger_b")), nullptr);
    ClearRegionFactories();
}

}  // namespace
