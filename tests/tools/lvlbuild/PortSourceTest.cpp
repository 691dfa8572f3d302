// The world list's sectors and portals become one "port" chunk that the game
// reads back into visibility sectors where the source placed them; bad lines
// stop the build with file and line.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/CapturedLog.h"
#include "support/TempFolder.h"
#include "Graphics/scene/pvs/Manager.h"
#include "Graphics/scene/pvs/Portal.h"
#include "Graphics/scene/pvs/Sector.h"
#include "Source/core/LevelLoader.h"
#include "base/FileStream.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

class PortSource : public ::testing::Test {
protected:
    // The visibility manager is reached through a global, so its sectors and portals would
    // otherwise carry over into the next test.
    void TearDown() override { pvs::ReleaseVisibility(); }
    // Writes the world list, then builds a one-line level that refers to it. The name line put in
    // front makes the caller's first line number 2 in error messages. Each call replaces the
    // builder, so log and output belong to the latest build.
    bool Build(const std::string& world) {
        dir.Write("worlds/w.wld", "name w1\n" + world);
        builder = std::make_unique<LevelBuilder>(dir.Path());
        return builder->BuildText("world \"worlds/w.wld\"", "test.lvl.txt");
    }
    TempFolder dir{"sk_port_source"};
    std::unique_ptr<LevelBuilder> builder;
};

TEST_F(PortSource, ARoomAndItsDoorReadBackWhereTheyWerePlaced) {
    // The points are x and z pairs around a 12 by 12 floor centred on x 0, z -85.
    ASSERT_TRUE(Build("sector room 0 4\n"
                      "point -6 -91\npoint 6 -91\npoint 6 -79\npoint -6 -79\n"
                      "object cp1\n"
                      "portal room - corners -1 0 -79 1 3 -79\n"
                      "portal room - at 6 0 -85 2 3 90\n"))
        << builder->Log().Text();
    // Start from no sectors, so that the counts below come from reading the stream alone.
    pvs::ReleaseVisibility();
    CapturedLog log;
    // This local buffer stays alive for as long as the stream reading from it.
    std::vector<uint8_t> bytes = builder->Output().Bytes();
    FileStream s;
    s.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(ReadLevelStream(s));
    EXPECT_TRUE(log.Contains("port: 1 sectors, 2 portals")) << log.All();
    pvs::Manager* m = pvs::GetManager();
    ASSERT_EQ(m->GetSectorCount(), 1);
    pvs::Sector* room = m->GetSector(0);
    EXPECT_TRUE(room->Contains({0, 1, -85, 0.5f}));
    // The same point with z mirrored must be outside, which catches a flipped sign.
    EXPECT_FALSE(room->Contains({0, 1, 85, 0.5f}));
    EXPECT_EQ(room->GetObjectNames()->Count(), 1);
    ASSERT_EQ(m->GetPortalCount(), 2);
    // The middle of corners (-1, 0, -79) and (1, 3, -79) is (0, 1.5, -79).
    const Vector4 door = m->GetPortal(0)->GetSphere();
    EXPECT_NEAR(door.x, 0.0f, 1e-5f);
    EXPECT_NEAR(door.y, 1.5f, 1e-5f);
    EXPECT_NEAR(door.z, -79.0f, 1e-5f);
    // Placed by size: the door in the east wall, turned to face along x.
    const Vector4 side = m->GetPortal(1)->GetSphere();
    EXPECT_NEAR(side.x, 6.0f, 1e-5f);
    EXPECT_NEAR(side.z, -85.0f, 1e-5f);
    // With the 90 degree turn the 2 wide door lies flat in the plane x = 6; unturned, its sides
    // would be at x 5 and 7.
    for (const Vector3& v : m->GetPortal(1)->GetVertices()) EXPECT_NEAR(v.x, 6.0f, 1e-4f);
}

TEST_F(PortSource, BadLinesNameTheirFileAndLine) {
    // A point needs a sector before it, and here none has been opened.
    EXPECT_FALSE(Build("point 1 2\n"));
    EXPECT_NE(builder->Log().Text().find("w.wld:2"), std::string::npos) << builder->Log().Text();
    EXPECT_FALSE(Build("sector room 0\n"));
    // Two corners take six numbers, and this line gives three.
    EXPECT_FALSE(Build("sector room 0 4\nportal room - corners 1 2 3\n"));
    std::string many = "sector room 0 4\n";
    // 129 points is one more than a sector may have.
    for (int i = 0; i < 129; ++i) many += "point " + std::to_string(i) + " 0\n";
    EXPECT_FALSE(Build(many));
    EXPECT_NE(builder->Log().Text().find("at most 128"), std::string::npos);
}

}  // namespace
