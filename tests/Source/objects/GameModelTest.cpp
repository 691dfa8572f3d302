// Game models from "gmod" chunks: level-of-detail slots and their fill,
// names, the collision-model record, duplicates, drawing, corrupt input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CapturedLog.h"
#include "base/ChunkWriter.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/scene/RedDebug.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Source/core/LevelLoader.h"
#include "Source/objects/GameModel.h"
#include "support/TestRedModels.h"
#include "support/MemoryLevel.h"

namespace {

// Each test starts with an empty game-model table and four loaded models, m_lod0 to m_lowd, that
// the level chunks refer to by name. A test writes chunks, passes them to ReadLevel, then fetches
// the results through Made so that TearDown can delete them.
class GameModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearGameModelTable();
        ClearModelTable();
        const Vector3 lo(-1, -1, -1), hi(1, 1, 1);
        lod0_ = LoadTestRedModel("m_lod0", lo, hi);
        lod1_ = LoadTestRedModel("m_lod1", lo, hi);
        lod2_ = LoadTestRedModel("m_lod2", lo, hi);
        lowd_ = LoadTestRedModel("m_lowd", lo, hi);
    }
    void TearDown() override {
        // The table does not delete game models; the test does.
        for (uint32_t name : made_) delete FindGameModel(name);
        // Has to come after the deletes, which find the models through this table; cleared first,
        // the lookups would return null and the models would leak.
        ClearGameModelTable();
        ClearModelTable();
    }

    // Keeps a copy of the bytes in the fixture, so they outlive the local writer and the read
    // itself.
    bool ReadLevel(const ChunkWriter& w) {
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    // Finds a model and notes its name for deletion in TearDown. Ask once per name: a second call
    // would put the name in made_ twice. A missing model is returned as null and not noted.
    GameModel* Made(const char* name) {
        GameModel* m = FindGameModel(HashName(name));
        if (m != nullptr) made_.push_back(HashName(name));
        return m;
    }
    // Writes one level-of-detail child: the model's name, then a 32-bit value. The tag is taken as
    // an array of five, four characters and the end zero, so a tag of another length does not
    // compile.
    static void Lod(ChunkWriter& w, const char (&tag)[5], const char* model, uint32_t value) {
        w.Begin(tag);
        w.String(model);
        w.U32(value);
        w.End();
    }

    RedModel *lod0_ = nullptr, *lod1_ = nullptr, *lod2_ = nullptr, *lowd_ = nullptr;
    std::vector<uint32_t> made_;
    std::vector<uint8_t> bytes_;
};

}  // namespace

// Slots without a model of their own borrow one. With LOD1 and LOWD given, slots 0 and 2 take
// LOD1; with LOWD alone, all of the first three take LOWD. An empty LOWD slot is not filled from
// the others and stays null.
TEST_F(GameModelTest, MissingLevelsOfDetailAreFilled) {
    struct Case {
        const char* name;
        bool lods[4];   // LOD0, LOD1, LOD2, LOWD given
        RedModel* expect[4];
        // The first model among LOD0 to LOD2 as given. It is null when just LOWD exists, although
        // the slots are filled by then.
        RedModel* first;
    };
    const Case cases[] = {
        {"only_1_and_low", {false, true, false, true}, {lod1_, lod1_, lod1_, lowd_}, lod1_},
        {"only_low", {false, false, false, true}, {lowd_, lowd_, lowd_, lowd_}, nullptr},
        {"only_2", {false, false, true, false}, {lod2_, lod2_, lod2_, nullptr}, lod2_},
        {"only_0", {true, false, false, false}, {lod0_, lod0_, lod0_, nullptr}, lod0_},
        {"all", {true, true, true, true}, {lod0_, lod1_, lod2_, lowd_}, lod0_},
    };
    ChunkWriter w;
    w.Begin("ucfb");
    for (const Case& c : cases) {
        w.Begin("gmod");
        w.StringChunk("NAME", c.name);
        if (c.lods[0]) Lod(w, "LOD0", "m_lod0", 10);
        if (c.lods[1]) Lod(w, "LOD1", "m_lod1", 11);
        if (c.lods[2]) Lod(w, "LOD2", "m_lod2", 12);
        if (c.lods[3]) Lod(w, "LOWD", "m_lowd", 13);
        w.End();
    }
    w.End();
    ASSERT_TRUE(ReadLevel(w));
    EXPECT_EQ(GetGameModelCount(), 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameModel* m = Made(c.name);
        ASSERT_NE(m, nullptr);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(m->models[i], c.expect[i]) << i;
        EXPECT_EQ(m->firstModel, c.first);
        // The fill copies models but not values. For "only_1_and_low" the values are 0, 11, 0, 13,
        // so a borrowed slot can be told from a given one.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(m->lodValues[i], c.lods[i] ? 10u + i : 0u);
    }
    // LOD1 is bit 1 and LOWD bit 3, 2 + 8 = 0xA; a mask taken after the fill would be 0xF. The
    // lookup avoids Made because the loop above has already noted this name.
    GameModel* m = FindGameModel(HashName("only_1_and_low"));
    EXPECT_EQ(m->lod.mask, 0xAu);   // from the models as given, before the fill
}

TEST_F(GameModelTest, NamesCollisionModelsAndDuplicates) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("gmod");
    w.StringChunk("NAME", "bunker");
    // INFO holds a 32-bit value, a float, a name count and then the names. Ten names are written
    // here, more than the model keeps.
    w.Begin("INFO");
    w.U32(7);
    w.Float(2.5f);
    w.U32(10);
    for (int i = 0; i < 10; ++i) w.String(("n" + std::to_string(i)).c_str());
    w.End();
    Lod(w, "LOD0", "m_lod0", 1);
    w.End();
    w.Begin("gmod");
    w.StringChunk("NAME", "bunker");   // a duplicate: discarded
    // Names another model than the first "bunker", so the check on models[0] shows which of the
    // two definitions was kept.
    Lod(w, "LOD0", "m_lod2", 1);
    w.End();
    w.Begin("gmod");
    w.StringChunk("NAME", "COLL_bunker");
    Lod(w, "LOD0", "m_lod0", 1);
    Lod(w, "LOD1", "unknown_model", 2);
    w.End();
    w.End();
    ASSERT_TRUE(ReadLevel(w));

    GameModel* bunker = Made("bunker");
    ASSERT_NE(bunker, nullptr);
    // Three chunks were read but two models are listed, as the second "bunker" added none.
    EXPECT_EQ(GetGameModelCount(), 2u);
    EXPECT_EQ(bunker->models[0], lod0_);
    EXPECT_EQ(bunker->infoValue1, 7u);
    EXPECT_FLOAT_EQ(bunker->infoValue2, 2.5f);
    // Names past the eighth are dropped: n0 to n7 stay, n8 and n9 do not.
    EXPECT_EQ(bunker->nameCount, 8u);
    EXPECT_EQ(bunker->names[0], HashName("n0"));
    EXPECT_EQ(bunker->names[7], HashName("n7"));
    EXPECT_EQ(bunker->lod.mask, 1u);

    // This model has the same LOD0 as "bunker", whose mask is 1, so the mask of 0 comes from the
    // name prefix and not from a missing model.
    GameModel* coll = Made("COLL_bunker");
    ASSERT_NE(coll, nullptr);
    EXPECT_EQ(coll->lod.mask, 0u);   // "coll_" in any case: the empty record
    EXPECT_EQ(coll->models[1], lod0_);   // an unknown model leaves the slot to the fill
}

// A model that records its draws.
class RecordingModel : public RedModel {
public:
    // Stores the arguments and follows none of the pointers, so a test may pass invented addresses
    // for the bones and the pose.
    void Render(const Matrix4* world, BoneMatrixTable* bones, uint32_t colour, uint32_t flags,
                RedShadingPose* pose) override {
        ++renders;
        lastWorld = world;
        lastBones = bones;
        lastColour = colour;
        lastFlags = flags;
        lastPose = pose;
    }
    int renders = 0;
    const Matrix4* lastWorld = nullptr;
    BoneMatrixTable* lastBones = nullptr;
    uint32_t lastColour = 0;
    uint32_t lastFlags = 0;
    RedShadingPose* lastPose = nullptr;
};

TEST_F(GameModelTest, RenderPicksTheSlotAndScalesAlpha) {
    RecordingModel lod1;
    GameModel m;
    // The slot is set by hand, with no level read and so no fill. The other slots stay null, which
    // makes Render search for a substitute.
    m.models[GameModel::kLod1] = &lod1;
    const Matrix4 world = Matrix4::Identity();
    // Made-up addresses that are just compared with what the recorder received.
    auto* bones = reinterpret_cast<BoneMatrixTable*>(0x10);
    auto* pose = reinterpret_cast<RedShadingPose*>(0x20);
    // A factor of 1.0 must leave the colour as it is, alpha 0x80 included.
    m.Render(1, 1.0f, &world, bones, 0x80FFFFFFu, 0x10000, pose);
    EXPECT_EQ(lod1.renders, 1);
    EXPECT_EQ(lod1.lastColour, 0x80FFFFFFu);
    EXPECT_EQ(lod1.lastWorld, &world);
    EXPECT_EQ(lod1.lastBones, bones);
    EXPECT_EQ(lod1.lastFlags, 0x10000u);
    EXPECT_EQ(lod1.lastPose, pose);
    m.Render(0x0102, 0.5f, &world, nullptr, 0x80FFFFFFu, 0, nullptr);   // slot 2 empty: LOD0, then LOD1
    EXPECT_EQ(lod1.renders, 2);
    // Half of alpha 0x80 is 0x40; red, green and blue are not scaled.
    EXPECT_EQ(lod1.lastColour, 0x40FFFFFFu);
    m.Render(200, 1.0f, &world, nullptr, 0, 0, nullptr);                // index out of range: the fallback
    EXPECT_EQ(lod1.renders, 3);
    // There is nothing to check afterwards: the test is that the call returns with all slots null.
    GameModel empty;
    empty.Render(0, 1.0f, &world, nullptr, 0, 0, nullptr);              // no model: nothing drawn
}

// Each case writes a damaged "gmod" followed by a good one called "after". The reader must log the
// damage, keep or drop the damaged model as the case says, and still reach the next chunk.
TEST_F(GameModelTest, CorruptCountsAndSizesAreSkippedCleanly) {
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*write)(ChunkWriter&);
        const char* logged;
        bool kept;
    };
    const Case cases[] = {
        {"huge_count",
         [](ChunkWriter& w) {
             w.StringChunk("NAME", "huge_count");
             w.Begin("INFO");
             w.U32(1);
             w.Float(1);
             // The count claims about four billion names while a single one follows, so it cannot
             // be used as a loop bound or a size.
             w.U32(0xFFFFFFFFu);
             w.String("a");
             w.End();
         },
         "names skipped", true},
        {"short_info",
         [](ChunkWriter& w) {
             w.StringChunk("NAME", "short_info");
             // Ends after the first value: the float and the name count are absent.
             w.Begin("INFO");
             w.U32(1);
             w.End();
         },
         "too short", true},
        {"lod_without_value",
         [](ChunkWriter& w) {
             w.StringChunk("NAME", "lod_without_value");
             // The model's name is there, but the 32-bit value that Lod would write after it is
             // not.
             w.StringChunk("LOD0", "m_lod0");
         },
         "LOD0 unreadable", true},
        {"no_name",
         [](ChunkWriter& w) { w.StringChunk("LOD0", "m_lod0"); },
         "has no NAME", false},
        {"long_name",
         [](ChunkWriter& w) { w.StringChunk("NAME", std::string(300, 'n').c_str()); },
         "unreadable name", false},
        {"child_past_end",
         [](ChunkWriter& w) {
             w.StringChunk("NAME", "child_past_end");
             // Chunks start on multiples of four, so a writer at 21 bytes puts the next header at
             // (21 + 3) & ~3 = 24. The position is worked out before Lod moves the end.
             const size_t at = (w.Size() + 3) & ~size_t{3};   // the header starts aligned
             Lod(w, "LOD1", "m_lod1", 3);
             // The size follows the four-byte tag, hence the + 4. The new size of 0x10000 runs far
             // past the end of the enclosing "gmod".
             w.PatchU32(at + 4, 0x10000u);
         },
         "malformed child", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a message logged by an earlier case cannot satisfy this one.
        CapturedLog log;
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("gmod");
        c.write(w);
        w.End();
        w.Begin("gmod");
        w.StringChunk("NAME", "after");
        w.End();
        w.End();
        ReadLevel(w);
        EXPECT_TRUE(log.Contains(c.logged)) << log.All();
        GameModel* m = Made(c.name);
        EXPECT_EQ(m != nullptr, c.kept);
        if (m != nullptr) {
            // In "child_past_end" this shows that the LOD1 child was refused. In the other kept
            // cases no model was read, so the fill had nothing to copy.
            EXPECT_EQ(m->models[1], nullptr);
        }
        EXPECT_NE(Made("after"), nullptr);
        // Cleans up inside the loop because every case defines "after" again. A model left from
        // the previous case would satisfy the lookup even if this case's chunk had not been read.
        for (uint32_t name : made_) delete FindGameModel(name);
        made_.clear();
        ClearGameModelTable();
    }
}

namespace {

// A camera `depth` units behind the point along +z, looking down -z at it.
RedCamera CameraAtDepth(const Vector3& point, float depth) {
    RedCamera camera;
    Matrix4 world = Matrix4::Identity();
    // Row 3 is the translation. A point at z = 0 with depth 50 puts the camera at z = 50; a
    // negative depth puts the point behind the camera.
    world.Row(3) = point + Vector3(0.0f, 0.0f, depth);
    camera.SetMatrix(world);
    return camera;
}

}  // namespace

// The debug overlay made as a level load makes it.
class ModelFiguresOverlay : public RenderDeviceFixture {
protected:
    // The font and glyph cache are made before the overlay, and TearDown goes the other way:
    // overlay, fonts, then the device.
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        CreateSystemFont();
        CreateGlyphCache(500);
        RedDebug::Init();
    }
    void TearDown() override {
        RedDebug::Shutdown();
        DestroyFonts();
        RenderDeviceFixture::TearDown();
    }
    // Narrows each 16-bit character to a char, which is enough for the letters, colon and digits
    // of these texts. An element without text gives an empty string.
    static std::string TextOf(int i) {
        const char16_t* t = RedDebug::GetTextElement(i)->GetText();
        std::string out;
        for (; t != nullptr && *t != 0; ++t) out += static_cast<char>(*t);
        return out;
    }
};

// The rows stand on both sides of each limit: vertices at 1001/1000, 501/500 and 101/100, segments
// at 7/6 and 5/4, depth at 99/100 and at 0.
TEST_F(ModelFiguresOverlay, PrintedAheadOfTheCameraWithColoursByCount) {
    constexpr uint32_t kRed = 0xFFFF0000u, kYellow = 0xFFFFFF00u, kWhite = 0xFFFFFFFFu;
    struct Case {
        float depth;
        int32_t vertices, segments;
        const char* vText;   // null: no vertex text
        uint32_t vColor;
        const char* sText;   // null: nothing shown
        uint32_t sColor;
    } cases[] = {
        {50.0f, 1001, 7, "V:1001", kRed, "S:7", kRed},
        {50.0f, 1000, 6, "V:1000", kYellow, "S:6", kYellow},
        {50.0f, 501, 5, "V:501", kYellow, "S:5", kYellow},
        {50.0f, 500, 4, "V:500", kWhite, "S:4", kWhite},
        {50.0f, 100, 1, nullptr, 0, "S:1", kWhite},   // 100 vertices are not printed
        {0.0f, 2000, 9, nullptr, 0, nullptr, 0},      // at the camera
        {-5.0f, 2000, 9, nullptr, 0, nullptr, 0},     // behind it
        {100.0f, 2000, 9, nullptr, 0, nullptr, 0},    // too far
        {99.0f, 101, 0, "V:101", kWhite, "S:0", kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " vertices " << c.vertices);
        // Empties the overlay so that the texts of each case are counted from index 0.
        RedDebug::ClearFrame();
        const Vector3 at(1.0f, 2.0f, 0.0f);
        DrawModelFigures(ModelFigures{c.vertices, c.segments}, at, CameraAtDepth(at, c.depth));
        // Index of the next expected text: vertices first, then segments. When no vertex text is
        // printed the segment text is at index 0. At the end it is the number of texts expected.
        int i = 0;
        if (c.vText != nullptr) {
            EXPECT_EQ(TextOf(i), c.vText);
            EXPECT_EQ(RedDebug::GetTextElement(i)->GetColor(), c.vColor);
            EXPECT_EQ(RedDebug::GetTextPositions()[i].y, 2.0f);
            ++i;
        }
        if (c.sText != nullptr) {
            EXPECT_EQ(TextOf(i), c.sText);
            EXPECT_EQ(RedDebug::GetTextElement(i)->GetColor(), c.sColor);
            // The segment text stands above the point by an offset that grows with depth: at depth
            // 50, 2 + 0.02 * 50 + 0.5 = 3.5. The offset is the same when the vertex text is
            // absent.
            EXPECT_FLOAT_EQ(RedDebug::GetTextPositions()[i].y, 2.0f + 0.02f * c.depth + 0.5f);
            ++i;
        }
        EXPECT_EQ(RedDebug::GetTextCount(), i);
    }
    RedDebug::ClearFrame();
}
