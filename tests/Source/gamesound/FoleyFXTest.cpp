// Foley sets and groups read from an "ffx_" chunk, and the collider's choice
// of the set of what it touched.
#include <gtest/gtest.h>

#include <vector>

#include "Graphics/scene/WaterData.h"
#include "Source/gamesound/FoleyFX.h"
#include "Source/gamesound/FoleyFXCollidee.h"
#include "Source/gamesound/FoleyFXCollideeClass.h"
#include "Source/gamesound/FoleyFXCollider.h"
#include "Source/gamesound/FoleyFXColliderClass.h"
#include "Source/gamesound/FoleyFXGroup.h"
#include "Source/gamesound/FoleyFXSoldier.h"
#include "Source/gamesound/GameSoundChunkReaders.h"
#include "base/ChunkWriter.h"
#include "support/FuzzSeedFiles.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/SoundChunkWriter.h"
#include "tests/Source/world/TerrainFixture.h"

namespace {

using SW = SoundChunkWriter;
// Record kinds and property keys are written to the chunk as 32-bit name hashes. The kind hash
// serves again as the type id in Current, which asks a collider for its set of exactly this kind.
constexpr uint32_t kSoldier = HashName("FoleyFXSoldier");
constexpr uint32_t kGroup = HashName("FoleyFXGroup");
constexpr uint32_t kName = HashName("name");
constexpr uint32_t kClass = HashName("class");

// A property with one 32-bit value and its other parts empty. The value is a name's hash or a
// plain number; the chunk does not tell the two apart.
SW::Property P(uint32_t key, uint32_t value) { return {key, {value}, {}, {}}; }

using Records = std::vector<std::pair<uint32_t, std::vector<SW::Property>>>;

// Wraps the records, in the order given, in a single "ffx_" chunk. The fixtures list sets ahead of
// the groups that name them.
std::vector<uint8_t> ChunkBytes(const Records& records) {
    ChunkWriter w;
    w.Begin("ffx_");
    for (const auto& r : records) SW::WriteRecord(w, r.first, r.second);
    w.End();
    return w.Bytes();
}

// The byte vector is declared first and so destroyed last, which keeps the memory alive while the
// stream and the chunk read from it. A failed open is an EXPECT because ASSERT cannot be used in a
// function that returns a value.
bool ReadChunk(const Records& records) {
    std::vector<uint8_t> bytes = ChunkBytes(records);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    EXPECT_TRUE(root.Open(stream, "fixture"));
    return LoadFoleyChunk(root);
}

// Sets and groups live in global lists, so the fixture fills them before each test and empties
// them afterwards. The two collider classes differ only in their kind, which lets a test see how
// one group answers two kinds.
class FoleyFXTest : public testing::Test {
protected:
    // The metal group names three sets, one of which does not exist, so the reader's handling of a
    // bad name is covered by each load. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        // "metal": a set for troopers and one for any kind; the default group: the trooper set only.
        ASSERT_TRUE(ReadChunk({
            {kSoldier, {P(kName, HashName("trooper_metal")), P(kClass, HashName("trooper"))}},
            {kSoldier, {P(kName, HashName("any_metal"))}},
            {kSoldier, {P(kName, HashName("trooper_grass")), P(kClass, HashName("trooper"))}},
            {kSoldier, {P(kName, HashName("trooper_water")), P(kClass, HashName("trooper"))}},
            {kGroup, {P(kName, HashName("metal")), P(HashName("foleyfx"), HashName("trooper_metal")),
                      P(HashName("foleyfx"), HashName("no_such_set")), P(HashName("foleyfx"), HashName("any_metal"))}},
            {kGroup, {P(kName, FoleyFXGroup::kDefaultName), P(HashName("foleyfx"), HashName("trooper_grass"))}},
            {kGroup, {P(kName, FoleyFXGroup::kWaterName), P(HashName("foleyfx"), HashName("trooper_water"))}},
        }));
        // Classes are set from text, while the chunk holds hashes; "trooper" here has to match the
        // hash in the sets' class key.
        ASSERT_TRUE(trooper.SetProperty(FoleyFXColliderClass::kPropColliderKind, "trooper"));
        ASSERT_TRUE(walker.SetProperty(FoleyFXColliderClass::kPropColliderKind, "walker"));
        ASSERT_TRUE(metal.SetProperty(FoleyFXCollideeClass::kPropGroup, "metal"));
    }
    // Groups go first, since their Select hands out pointers to the sets. The two checks then show
    // that nothing is left over for the next test.
    void TearDown() override {
        DeleteAllFoleyFXGroups();
        DeleteAllFoleyFX();
        EXPECT_EQ(GetDefaultFoleyFXGroup(), nullptr);
        EXPECT_EQ(CountFoleyFX(), 0);
    }
    // Reduces the chosen soldier set to its name hash, with 0 for none, so that tests can compare
    // a single number.
    static uint32_t Current(const FoleyFXCollider& c) {
        const FoleyFX* fx = c.GetFoleyFX(kSoldier);
        return fx != nullptr ? fx->name : 0;
    }

    FoleyFXColliderClass trooper, walker;
    FoleyFXCollideeClass metal;
};

// A set written without a class key has class zero and serves kinds that have no set of their own.
// In the metal group the trooper gets trooper_metal, while the walker finds no match and gets
// any_metal.
TEST_F(FoleyFXTest, EachColliderKindGetsItsOwnSetOrTheClassZeroOne) {
    EXPECT_EQ(CountFoleyFX(), 4);
    EXPECT_EQ(CountFoleyFXGroups(), 3);
    const FoleyFXGroup* g = FindFoleyFXGroup(HashName("metal"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetMemberCount(), 2) << "an unknown set name is left out";
    EXPECT_EQ(g->Select(HashName("trooper"))->name, HashName("trooper_metal"));
    EXPECT_EQ(g->Select(HashName("walker"))->name, HashName("any_metal"));
    // With no matching set and no class-zero set, Select returns null; it does not turn to another
    // group.
    EXPECT_EQ(FindFoleyFXGroup(FoleyFXGroup::kDefaultName)->Select(HashName("walker")), nullptr);

    // Through a contact with a collidee of the metal class.
    FoleyFXCollidee bunker(&metal);
    // The colliders must be made after the chunk is read, because a new one takes its first set
    // from the default group at once.
    FoleyFXCollider t(&trooper), w(&walker), none(nullptr);
    EXPECT_EQ(Current(t), HashName("trooper_grass")) << "a new collider starts on the default group";
    EXPECT_EQ(Current(w), 0u) << "the default group has no set for the walker";
    const Vector3 at(0, 0, 0);
    EXPECT_TRUE(t.SelectForContact(16, &bunker, at));
    EXPECT_TRUE(w.SelectForContact(16, &bunker, at));
    // The result tells whether the contact kind was accepted, not whether a set was found: this
    // collider has no class and still gets true.
    EXPECT_TRUE(none.SelectForContact(16, &bunker, at));
    EXPECT_EQ(Current(t), HashName("trooper_metal"));
    EXPECT_EQ(Current(w), HashName("any_metal"));
    EXPECT_EQ(Current(none), 0u) << "no class: nothing selected";
    // A soldier set also counts as a FoleyFXImpact for IsKindOf, but GetFoleyFX does not accept
    // that base type in place of the real one.
    EXPECT_EQ(t.GetFoleyFX(HashName("FoleyFXImpact")), nullptr) << "only the exact type id";

    // A group without a set for the walker keeps its previous set.
    EXPECT_TRUE(w.SelectForContact(128, nullptr, at));
    EXPECT_EQ(Current(w), HashName("any_metal"));
    // The last group moves on even when it offers no set, so the group and the current set can
    // belong to different surfaces.
    EXPECT_EQ(w.GetLastGroup(), GetDefaultFoleyFXGroup());
}

// Checks which contact kinds are accepted, which group each leads to, and that a repeated group is
// not looked up again.
TEST_F(FoleyFXTest, ContactKindsAndTheLastGroup) {
    FoleyFXCollidee bunker(&metal), bare(nullptr);
    FoleyFXCollider t(&trooper);
    const Vector3 at(0, 0, 0);
    ASSERT_TRUE(t.SelectForContact(2, &bunker, at));
    ASSERT_EQ(Current(t), HashName("trooper_metal"));

    // Choosing the last group again changes nothing, even a set changed since.
    t.SetCurrentFoleyFX(nullptr);
    // Kind 8 leads to the same metal group as kind 2 did. The set was cleared by hand, so a fresh
    // choice would show up as trooper_metal instead of 0.
    EXPECT_TRUE(t.SelectForContact(8, &bunker, at));
    EXPECT_EQ(Current(t), 0u);

    struct Case {
        uint32_t kind;
        bool result;
        uint32_t set;
    };
    // Each case starts on trooper_metal, so the rows with false also check that a refused contact
    // leaves the set alone. 16 alone is accepted but 16 | 32 is not, so the kind is matched as a
    // whole value and not bit by bit.
    const Case cases[] = {
        {64, false, HashName("trooper_metal")},    {0, false, HashName("trooper_metal")},
        {16 | 32, false, HashName("trooper_metal")}, {16384, false, HashName("trooper_metal")},
        {128, true, HashName("trooper_grass")},    {256, true, HashName("trooper_water")},
        {4096, true, HashName("trooper_metal")},   {1, true, HashName("trooper_grass")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new collider for each case keeps the last group of one row from hiding a change in the
        // next.
        FoleyFXCollider k(&trooper);
        ASSERT_TRUE(k.SelectForContact(16, &bunker, at));
        // Kind 1 against a collidee without a class: true, and the set stays.
        const bool result = c.kind == 1 ? k.SelectForContact(128, nullptr, at) && k.SelectForContact(1, &bare, at)
                                        : k.SelectForContact(c.kind, &bunker, at);
        // The kind 1 row goes through two contacts: 128 moves it from metal to trooper_grass, then
        // the bare collidee must leave that set in place. Both calls have to return true.
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Current(k), c.set);
    }
}

// The pond is 8 cells of 32 units, 256 units wide, and starts at -128, so the origin lies in its
// middle. With the level at 2, a contact at height 1.5 is under water and one at 2.5 is above it.
TEST_F(FoleyFXTest, BelowTheWaterSurfaceTheWaterGroupWins) {
    TerrainChunkWriter::Water water;
    water.cells = 8;
    water.cellSize = 32.0f;
    water.xOffset = -128.0f;
    water.zOffset = -128.0f;
    water.level = 2.0f;
    // One byte covers water.divisor cells, so the map's size must follow the cell count. All bytes
    // are equal, which makes the whole square alike.
    water.wetMap.assign(water.cells * water.cells / water.divisor, 0x11);
    ASSERT_TRUE(LoadTerrainFromHeights(64, 2.0f, [](float, float) { return 0.0f; }, {}, &water));
    FoleyFXCollidee bunker(&metal);
    // Kind 64 is refused in the table of the test above, yet under the surface it is accepted too:
    // the height outweighs the kind.
    for (uint32_t kind : {16u, 128u, 64u}) {
        SCOPED_TRACE(kind);
        FoleyFXCollider t(&trooper);
        EXPECT_TRUE(t.SelectForContact(kind, &bunker, Vector3(0, 1.5f, 0)));
        EXPECT_EQ(Current(t), HashName("trooper_water"));
        EXPECT_TRUE(t.SelectForContact(16, &bunker, Vector3(0, 2.5f, 0))) << "above it";
        EXPECT_EQ(Current(t), HashName("trooper_metal"));
    }
    // Terrain is global and the fixture's TearDown clears only foley data, so this test has to
    // unload it itself.
    UnloadTerrainData();
    ResetWater();   // no pond left for later tests
}

// A plain TEST without the fixture, so it starts from empty lists and clears them itself at the
// end.
TEST(FoleyFXChunk, AnUnknownKeyEndsTheSetAndKeepsWhatCameBefore) {
    // Records of an unknown kind are skipped; the newest set of a name is found.
    ASSERT_TRUE(ReadChunk({
        {HashName("NotFoley"), {P(kName, HashName("a"))}},
        {kSoldier, {P(kName, HashName("a")), P(HashName("jump"), HashName("tst_no_sound"))}},
        {kSoldier, {P(kName, HashName("a")), P(kClass, HashName("trooper")), P(HashName("sneeze"), 1),
                    P(kClass, HashName("walker")), P(kName, HashName("b"))}},
    }));
    // Both sets named "a" are kept: a repeated name adds a set and does not replace the older one.
    EXPECT_EQ(CountFoleyFX(), 2);
    const FoleyFX* a = FindFoleyFX(HashName("a"));
    ASSERT_NE(a, nullptr);
    // The older "a" has no class key, so finding trooper here also proves that the newer set was
    // returned.
    EXPECT_EQ(a->cls, HashName("trooper")) << "the keys before the unknown one stay, those after are ignored";
    EXPECT_EQ(FindFoleyFX(HashName("b")), nullptr);
    EXPECT_TRUE(a->IsKindOf(HashName("FoleyFXImpact")) && a->IsKindOf(HashName("FoleyFX")));
    EXPECT_FALSE(a->IsKindOf(HashName("FoleyFXWalker")));
    DeleteAllFoleyFXGroups();
    DeleteAllFoleyFX();
}

// The collidee class can be set up before its group exists. GetGroup follows the global list: null
// before the load, the group after it, and null again once the groups are deleted.
TEST(FoleyFXChunk, AClassReadBeforeTheChunkFindsItsGroupUntilTheUnload) {
    FoleyFXCollideeClass early;
    ASSERT_TRUE(early.SetProperty(FoleyFXCollideeClass::kPropGroup, "metal"));
    EXPECT_FALSE(early.SetProperty(HashName("FoleyFXClass"), "metal"));
    EXPECT_EQ(early.GetGroup(), nullptr);
    // A group without members is still a group that can be found by name.
    ASSERT_TRUE(ReadChunk({{kGroup, {P(kName, HashName("metal"))}}}));
    const FoleyFXGroup* metal = FindFoleyFXGroup(HashName("metal"));
    ASSERT_NE(metal, nullptr);
    EXPECT_EQ(early.GetGroup(), metal);
    EXPECT_EQ(FoleyFXCollideeClass(&early).GetGroup(), metal) << "a derived class keeps its base's group";
    DeleteAllFoleyFXGroups();
    DeleteAllFoleyFX();
    EXPECT_EQ(early.GetGroup(), nullptr);
}

// Seeds of the "foley_chunk" fuzz target (SK_WRITE_FUZZ_SEEDS=1 rewrites them): the three set kinds in
// the default, water and a named group; then hostile records: unknown keys, a group of 300 members of sets
// never read, value-less properties and a record kind no set has.
TEST(FoleyFXChunk, CommittedFuzzSeedsMatchTheWriter) {
    // The member key may be repeated in a group record, once for each set it names.
    constexpr uint32_t kWalker = HashName("FoleyFXWalker"), kImpact = 0xfd545f86u, kMember = HashName("foleyfx");
    const Records sets = {
        {kSoldier, {P(kName, HashName("fz_grass")), P(kClass, HashName("soldier"))}},
        {kWalker, {P(kName, HashName("fz_walker")), P(kClass, HashName("walker")), P(HashName("Walker3"), HashName("x"))}},
        {kImpact, {P(kName, HashName("fz_hit")), P(0x1e71b297u, HashName("tst_step_metal"))}},
        {kGroup, {P(kName, FoleyFXGroup::kDefaultName), P(kMember, HashName("fz_grass")), P(kMember, HashName("fz_hit"))}},
        {kGroup, {P(kName, FoleyFXGroup::kWaterName), P(kMember, HashName("fz_walker"))}},
        {kGroup, {P(kName, HashName("fz_metal")), P(kMember, HashName("fz_hit")), P(kMember, HashName("fz_walker"))}},
    };
    std::vector<SW::Property> crowd = {P(kName, HashName("fz_crowd"))};
    // The member names run from 0x1000 to 0x112b, which is 0x1000 + 299.
    for (uint32_t i = 0; i < 300; ++i) crowd.push_back(P(kMember, 0x1000u + i));
    const Records hostile = {
        {kSoldier, {P(kName, HashName("fz_a")), P(0xdeadbeefu, 1), P(kClass, HashName("late"))}},
        {kGroup, crowd},
        {kGroup, {{kName, {}, {}, {}}, {kMember, {}, {}, {}}}},
        {0x12345678u, {P(kName, HashName("fz_none"))}},
        {kImpact, {}},
    };
    // The files hold the exact bytes of the writer, so a change to these records or to the chunk
    // layout means writing the seeds again.
    CheckFuzzSeedFiles({{"foley_chunk", "seed-sets.bin", ChunkBytes(sets)},
                        {"foley_chunk", "seed-hostile.bin", ChunkBytes(hostile)}});
}

}  // namespace
