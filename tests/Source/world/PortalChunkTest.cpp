// The level's "port" chunk through the level reader: sectors with their
// outlines (the second coordinate negated), portals from corners or from
// size and placement, links of only this chunk's portals, the later of two
// same-named sectors, and broken records named in one warning and left out.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "support/CapturedLog.h"
#include "support/MemoryLevel.h"
#include "Graphics/scene/pvs/Manager.h"
#include "Graphics/scene/pvs/Portal.h"
#include "Graphics/scene/pvs/Sector.h"
#include "Source/core/LevelLoader.h"
#include "Source/world/PortalChunkReader.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"

namespace {

// Wraps what `body` writes in a ucfb container and one port chunk, behind an INFO value of 1, and
// passes the bytes to the in-memory level reader. Chunks close innermost first, so `body` has to
// end each scope it begins. The result is the reader's own, and the tests assert it before they
// look at the manager.
bool ReadPort(const std::function<void(ChunkWriter&)>& body) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("port");
    w.U32Chunk("INFO", 1);
    body(w);
    w.End();
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    return ReadMemoryLevel(bytes);
}

// Writes one sector record and its scope. The points go out with the signs given here; the reader
// does the negating. Height is measured up from Base: 1 and 3 read back as a range from 1 to 4.
void Sector(ChunkWriter& w, const char* name, std::vector<std::pair<float, float>> points, float base = 0.0f,
            float height = 4.0f) {
    w.Property("Sector", {name});
    w.Begin("SCOP");
    w.Property("Base", {base});
    w.Property("Height", {height});
    for (auto [a, b] : points) w.Property("Point", {a, b});
    w.End();
}

const std::vector<std::pair<float, float>> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Writes one portal record. A null name writes no record at all for that side, which the reader
// takes as the outside, and `body` supplies the shape, either corners or size and placement.
void Portal(ChunkWriter& w, const char* s1, const char* s2, const std::function<void(ChunkWriter&)>& body) {
    w.Property("Portal", {});
    w.Begin("SCOP");
    if (s1 != nullptr) w.Property("Sector1", {s1});
    if (s2 != nullptr) w.Property("Sector2", {s2});
    body(w);
    w.End();
}

// The visibility manager is shared by the whole process and reads add to it, so it is released on
// both sides of each test.
class PortChunk : public ::testing::Test {
protected:
    void SetUp() override { pvs::ReleaseVisibility(); }
    void TearDown() override {
        // The hooks are static state of the reader and outlast a test; left in place, they would
        // offer this test's scenery to the sectors of the next one.
        PortalChunkReader::SetSceneryHooks(nullptr, nullptr);
        pvs::ReleaseVisibility();
    }
    // Asked for anew at each use, because some tests release the visibility midway and a kept
    // pointer would not follow that.
    pvs::Manager* M() { return pvs::GetManager(); }
};

TEST_F(PortChunk, OutlinesNegateTheSecondValueAndCornersGiveTheDoorsVertices) {
    CapturedLog log;
    ASSERT_TRUE(ReadPort([](ChunkWriter& w) {
        Sector(w, "hall", {{3, 4}, {8, 4}, {8, 9}}, 1.0f, 3.0f);
        Portal(w, "hall", nullptr, [](ChunkWriter& p) {
            p.Property("LowerCorner", {1.0f, 2.0f, 0.0f});
            p.Property("UpperCorner", {1.0f, 5.0f, 3.0f});
            p.Property("width", {100.0f});   // ignored beside distinct corners
        });
    }));
    ASSERT_EQ(M()->GetSectorCount(), 1);
    pvs::Sector* hall = M()->GetSector(0);
    const pvs::SectorVolume* v = hall->GetVolume();
    ASSERT_EQ(v->points.Count(), 3);
    EXPECT_FLOAT_EQ(v->points[0].u, 3.0f);
    EXPECT_FLOAT_EQ(v->points[0].v, -4.0f);
    EXPECT_FLOAT_EQ(v->minHeight, 1.0f);
    EXPECT_FLOAT_EQ(v->maxHeight, 4.0f);
    ASSERT_EQ(M()->GetPortalCount(), 1);
    pvs::Portal* door = M()->GetPortal(0);
    const util::Array<Vector3>& d = door->GetVertices();
    ASSERT_EQ(d.Count(), 4);
    // The corners are (a, b, height): a stays x, the height becomes y, and b becomes z with its
    // sign kept, unlike an outline's second value. The order goes round the opening: top at b 5,
    // top at 2, bottom at 2, bottom at 5.
    EXPECT_EQ(d[0], Vector3(1, 3, 5));   // (U.a, U.c, U.b)
    EXPECT_EQ(d[1], Vector3(1, 3, 2));
    EXPECT_EQ(d[2], Vector3(1, 0, 2));
    EXPECT_EQ(d[3], Vector3(1, 0, 5));
    EXPECT_EQ(door->GetSectorA(), hall);
    EXPECT_EQ(door->GetSectorB(), M()->GetDefaultSector());   // a missing name: outside
    EXPECT_EQ(hall->Portals().Count(), 1);
    EXPECT_EQ(M()->GetDefaultSector()->Portals().Count(), 1);
    EXPECT_TRUE(log.Contains("port: 1 sectors, 1 portals"));
}

// Width and height 2 are halved, so the first local corner is (1, -1, 0). Unturned, it lands at
// (1, 2, -3) + (1, -1, 0) = (2, 1, -3). The quarter turn makes it (0, -1, -1), which gives (1, 1,
// -4). In both cases the third stored rotation value arrives as w.
TEST_F(PortChunk, APortalWithoutCornersIsBuiltFromSizeAroundItsPosition) {
    struct Case {
        std::vector<float> rotation;
        Vector3 first;   // the local (w, -h, 0)
    } cases[] = {
        {{0, 0, 1, 0}, Vector3(2, 1, -3)},   // read as (x 0, y 0, z 0, w 1): the identity
        {{0.70710678f, 0, 0.70710678f, 0}, Vector3(1, 1, -4)},   // a quarter turn about y: +x to -z
    };
    // Each case starts from an empty manager, so that portal 0 is its own.
    for (const Case& c : cases) {
        pvs::ReleaseVisibility();
        ASSERT_TRUE(ReadPort([&](ChunkWriter& w) {
            Sector(w, "a", kSquare);
            Portal(w, "a", "a", [&](ChunkWriter& p) {
                p.Property("Position", {1.0f, 2.0f, 3.0f});   // (1, 2, -3)
                p.Property("Rotation", {c.rotation[0], c.rotation[1], c.rotation[2], c.rotation[3]});
                p.Property("width", {2.0f});
                p.Property("height", {2.0f});
            });
        }));
        ASSERT_EQ(M()->GetPortalCount(), 1);
        const Vector3 v0 = M()->GetPortal(0)->GetVertices()[0];
        EXPECT_NEAR(v0.x, c.first.x, 1e-5f);
        EXPECT_NEAR(v0.y, c.first.y, 1e-5f);
        EXPECT_NEAR(v0.z, c.first.z, 1e-5f);
        // The sphere is centred on the placed position, with the stored z of 3 negated, whichever
        // way the portal is turned.
        EXPECT_NEAR(M()->GetPortal(0)->GetSphere().z, -3.0f, 1e-5f);
    }
}

TEST_F(PortChunk, TheLaterOfTwoSameNamedSectorsTakesThePortalsReadAfterIt) {
    ASSERT_TRUE(ReadPort([](ChunkWriter& w) {
        Sector(w, "room", kSquare);
        Sector(w, "room", {{20, 0}, {30, 0}, {30, 10}});
        Portal(w, "room", "ghost", [](ChunkWriter& p) {
            p.Property("LowerCorner", {20.0f, 0.0f, 0.0f});
            p.Property("UpperCorner", {20.0f, 4.0f, 3.0f});
        });
    }));
    ASSERT_EQ(M()->GetSectorCount(), 2);
    // Names are resolved to the latest sector read under them, so "room" means the second. "ghost"
    // names no sector and is treated like a missing name.
    EXPECT_EQ(M()->GetPortal(0)->GetSectorA(), M()->GetSector(1));
    EXPECT_EQ(M()->GetPortal(0)->GetSectorB(), M()->GetDefaultSector());
    // The earlier sector is still created, but no portal read after the second can reach it by
    // name.
    EXPECT_EQ(M()->GetSector(0)->Portals().Count(), 0);
}

TEST_F(PortChunk, ASecondChunkLinksOnlyItsOwnPortals) {
    auto one = [](const char* name, float x) {
        // Captures by value, since the returned closure runs after `one` has returned and its
        // parameters are gone.
        return [=](ChunkWriter& w) {
            Sector(w, name, {{x, 0}, {x + 10, 0}, {x + 10, 10}});
            Portal(w, name, nullptr, [=](ChunkWriter& p) {
                p.Property("LowerCorner", {x, 0.0f, 0.0f});
                p.Property("UpperCorner", {x, 4.0f, 3.0f});
            });
        };
    };
    ASSERT_TRUE(ReadPort(one("first", 0)));
    ASSERT_TRUE(ReadPort(one("second", 20)));
    ASSERT_EQ(M()->GetPortalCount(), 2);
    // Nothing is released between the two reads. Linking all portals again on the second read
    // would make this 2, and the outside's count below 3.
    EXPECT_EQ(M()->GetSector(0)->Portals().Count(), 1);
    EXPECT_EQ(M()->GetSector(1)->Portals().Count(), 1);
    EXPECT_EQ(M()->GetSector(1)->Portals()[0], M()->GetPortal(1));
    EXPECT_EQ(M()->GetDefaultSector()->Portals().Count(), 2);
}

TEST_F(PortChunk, BrokenRecordsAreNamedAndLeftOutAndTheOtherCellsStay) {
    CapturedLog log;
    // 129 points are one over the limit. At 0.0487 radians a step the last stands at 6.23, just
    // short of a full turn, so no point repeats and the count is the only reason to refuse the
    // outline.
    std::vector<std::pair<float, float>> many;
    for (int i = 0; i < 129; ++i)
        many.push_back({std::cos(static_cast<float>(i) * 0.0487f), std::sin(static_cast<float>(i) * 0.0487f)});
    ASSERT_TRUE(ReadPort([&](ChunkWriter& w) {
        Sector(w, "ok", kSquare);
        Sector(w, "huge", many);
        Sector(w, "line", {{0, 0}, {1, 1}});
        // Three points satisfy the minimum count, so it is the NaN that gets this sector refused.
        Sector(w, "bad", {{0, 0}, {std::nanf(""), 1}, {2, 2}});
        Portal(w, "ok", "huge", [](ChunkWriter& p) {   // joins the outside where "huge" was refused
            p.Property("LowerCorner", {0.0f, 0.0f, 0.0f});
            p.Property("UpperCorner", {0.0f, 4.0f, 3.0f});
        });
        // With no corners the portal is built from its size, and width 0 leaves no area. The
        // warning quotes the names as stored, even though "bad" has no sector.
        Portal(w, "ok", "bad", [](ChunkWriter& p) { p.Property("width", {0.0f}); });   // no area
    }));
    EXPECT_EQ(M()->GetSectorCount(), 1);
    EXPECT_EQ(M()->GetPortalCount(), 1);
    EXPECT_EQ(M()->GetPortal(0)->GetSectorB(), M()->GetDefaultSector());
    EXPECT_TRUE(log.Contains("sector \"huge\" left out: more than 128 outline points"));
    EXPECT_TRUE(log.Contains("sector \"line\" left out: fewer than 3 outline points"));
    EXPECT_TRUE(log.Contains("sector \"bad\" left out"));
    EXPECT_TRUE(log.Contains("portal between \"ok\" and \"bad\" left out: no area"));
    EXPECT_TRUE(log.Contains("port: 1 sectors, 1 portals"));
}

TEST_F(PortChunk, NamedSceneryJoinsItsSectorTheLaterOneWinsAndTheRestGoesOutside) {
    // The sphere sits at the origin, outside the second sector's x range of 20 to 30, so joining
    // that sector can only come from the name.
    struct Thing : pvs::DynDisplayable {
        void GetBoundingSphere(Vector4* out) const override { *out = {0, 0, 0, 1}; }
    };
    // Static because the hooks are plain function pointers: their lambdas cannot capture and may
    // only use objects of static storage.
    static Thing things[3];
    PortalChunkReader::SetSceneryHooks(
        [](uint32_t id) -> pvs::IDisplayable* {
            if (id == HashName("crate")) return &things[0];
            if (id == HashName("barrel")) return &things[1];
            return nullptr;
        },
        [](void (*visit)(pvs::IDisplayable*, void*), void* context) {
            // Offers all three, including the two already placed by name, which keep their
            // sectors; only the third goes outside.
            for (Thing& t : things) visit(&t, context);
        });
    ASSERT_TRUE(ReadPort([](ChunkWriter& w) {
        w.Property("Sector", {"a"});
        w.Begin("SCOP");
        for (auto [x, z] : kSquare) w.Property("Point", {x, z});
        w.Property("Object", {"crate"});
        // The lookup gives null for this name, and reading goes on with the records after it.
        w.Property("Object", {"nothing"});
        w.End();
        w.Property("Sector", {"b"});
        w.Begin("SCOP");
        for (auto [x, z] : kSquare) w.Property("Point", {x + 20, z});
        w.Property("Object", {"crate"});
        w.Property("Object", {"barrel"});
        w.End();
    }));
    EXPECT_EQ(things[0].GetSector(), M()->GetSector(1));
    EXPECT_EQ(things[1].GetSector(), M()->GetSector(1));
    EXPECT_EQ(things[2].GetSector(), M()->GetDefaultSector());
    EXPECT_TRUE(things[2].IsVisibilityManaged());
    // The crate's slot is set to null instead of being removed, so code that walks the statics has
    // to expect null entries.
    EXPECT_EQ(M()->GetSector(0)->Statics()[0], nullptr);   // the crate moved on
    pvs::ReleaseVisibility();
    // The things outlive the manager, so the release has to clear their back pointers or they
    // would point at freed sectors.
    for (Thing& t : things) EXPECT_EQ(t.GetSector(), nullptr);
}

}  // namespace
