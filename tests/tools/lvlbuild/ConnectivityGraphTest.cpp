// Connectivity graphs written by the level builder's "graph" item and read
// through the level loader: locating points, next arcs, reachability, closing
// and opening arc groups, bad chunks, and the sample mission's graph.
#include "Source/ai/AIObjectWorldTest.h"
#include "support/ObjectWorldTest.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AiChunkReaders.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/ai/ConnectivityGraphFollower.h"
#include "Source/ai/NavigatorGraphFollower.h"
#include "Source/ai/NavigatorPathFollower.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/TestControllable.h"
#include "Source/script/ScriptRegistration.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/FuzzSeedFiles.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

using Listener = RecordingUnit<1>;

// A 3-hub line: a big hub a with the small hub b inside it, and c 40 m away; a-b for soldiers and hovers,
// b-c for hovers only.
const char* kLine =
    "hub a 0 0 0 10\n"
    "hub b 5 0 0 3\n"
    "hub c 40 0 0 5\n"
    "arc a b SOLDIER|HOVER 0\n"
    "arc b c HOVER 0\n";

// a to z over two ways: short through b, long through d and e; three groups close one arc each.
const char* kGroups =
    "hub a 0 0 0 4\n"
    "hub b 20 0 0 4\n"
    "hub z 40 0 0 4\n"
    "hub d 0 0 30 4\n"
    "hub e 40 0 30 4\n"
    "arc a b SOLDIER 0 ab\n"
    "arc b z SOLDIER 0 bz\n"
    "arc a d SOLDIER 0 ad\n"
    "arc d e SOLDIER 0 de\n"
    "arc e z SOLDIER 0 ez\n"
    "group short ab\n"
    "group long de\n"
    "group last ez\n";

// a and z joined by five equally long ways through m0..m4 (on a ring half way); `mixed`: other sizes and flags too.
std::string Star(bool mixed) {
    // Hub numbers follow the order of the text, so a is 0, z is 1 and m0 to m4 are 2 to 6. The
    // first five arcs, 0 to 4, join a to the ring; arcs 5 to 9 join the ring to z. The tests rely
    // on this numbering.
    std::string text = "hub a 0 0 0 2\nhub z 0 0 40 2\n";
    char line[96];
    for (int i = 0; i < 5; ++i) {
        // The ring has a radius of 10 m at z = 20, so each leg is sqrt(10² + 20²), about 22.4 m,
        // and all five ways from a to z tie at about 44.7 m.
        const double t = i * 2.0 * 3.14159265358979 / 5.0;
        std::snprintf(line, sizeof line, "hub m%d %.4f %.4f 20 2\n", i, 10.0 * std::cos(t), 10.0 * std::sin(t));
        text += line;
    }
    for (int i = 0; i < 5; ++i) text += "arc a m" + std::to_string(i) + (mixed ? " SOLDIER|HUGE 1\n" : " SOLDIER 0\n");
    // With `mixed` the arc from m0 to z alone carries the value 2 here, so the five ways stop
    // being alike.
    for (int i = 0; i < 5; ++i) text += "arc m" + std::to_string(i) + " z SOLDIER " + (mixed && i == 0 ? "2" : "0") + "\n";
    return text;
}

// Fixture for graphs that take the full path: text to level bytes through the builder, then
// through the level loader to the graph that GetConnectivityGraph returns. It also owns the units
// and their objects, and tears them down in a fixed order.
class Graph : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        SetupAI();
    }
    // The order matters: controllers are cleared while their units and objects still exist, units
    // go before the objects their `entity` points to, and the AI is cleaned up last, when no
    // controller is left on a unit.
    void ReleaseTestObjects() override {
        for (auto& c : units_) c->ClearController();
        units_.clear();
        objects_.clear();
        CleanupAI();
    }
    // The level bytes of a graph file, built by the level builder.
    std::vector<uint8_t> Build(const std::string& graph) {
        // Each call overwrites the same g.graph, so a test may build several graphs one after
        // another.
        dir.Write("g.graph", graph);
        LevelBuilder b(dir.Path());
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(b.BuildText("graph \"g.graph\"\n", "t.lvl.txt")) << b.Log().Text();
        return b.Output().Bytes();
    }
    // The bytes move into a member because the stream is opened on that memory, not on a local
    // buffer; they stay alive until the next Read or the end of the test.
    void Read(std::vector<uint8_t> bytes) {
        bytes_ = std::move(bytes);
        FileStream s;
        s.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        ReadLevelStream(s);
    }
    // The mask ~0u has every size bit set, so a graph with arcs for whatever size is returned.
    // Null means that the loader kept no graph.
    ConnectivityGraph* Load(const std::string& graph) {
        Read(Build(graph));
        return GetConnectivityGraph(~0u);
    }
    // The data offset of a chunk of the output (the first with the tag).
    static size_t DataOf(const std::vector<uint8_t>& bytes, const char* tag) {
        // Steps by 4 because chunks start on 4-byte boundaries. A chunk header is the 4-byte tag
        // and a 4-byte size, hence the data at i + 8. Pass a tag that cannot turn up earlier as
        // plain data, since the scan does not follow the chunk nesting.
        for (size_t i = 0; i + 8 <= bytes.size(); i += 4)
            if (std::memcmp(&bytes[i], tag, 4) == 0) return i + 8;
        ADD_FAILURE() << "no " << tag;
        return 0;
    }
    // Places an object of the given kind at a point and puts a message-recording controller on it.
    // The kind name decides how the graph treats the unit, for example "EntitySoldier" or
    // "EntityFlyer". The returned pointer is borrowed: callers don't delete it, and it is good
    // until ReleaseTestObjects clears the controllers.
    Listener* AddUnit(const char* kind, const Vector3& at) {
        objects_.push_back(std::make_unique<KindObject>(cls.get(), HashName(kind)));
        Matrix4 m = Matrix4::Identity();
        // Row 3 of the matrix holds the position.
        m.Row(3) = at;
        objects_.back()->SetMatrix(m);
        auto c = std::make_unique<TestControllable>();
        c->entity = objects_.back().get();
        auto* ai = new (std::nothrow) Listener(c.get());
        c->SetController(ai, true);
        units_.push_back(std::move(c));
        return ai;
    }

    TempFolder dir{"sk_graph"};
    std::vector<uint8_t> bytes_;
    std::vector<std::unique_ptr<KindObject>> objects_;
    std::vector<std::unique_ptr<TestControllable>> units_;
};

// Size bits in this test: 0x1 is soldiers, 0x2 hovers, and the logged mask 0x3 is the two arcs'
// flags joined. No arc has 0x4, so asking for a graph for that size gives null although one is
// loaded.
TEST_F(Graph, ThreeHubsLocatePointsRouteBySizeAndAFlyerReachesAll) {
    CapturedLog log;
    ConnectivityGraph* g = Load(kLine);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(log.Contains("planning graph: 3 hubs, 2 arcs, size mask 0x3")) << log.All();
    EXPECT_EQ(GetConnectivityGraph(0x4), nullptr) << "no arc for small units";

    // `kind` is what Locate returns: 1 for a hub, 2 for an arc, 0 for neither. For (5, 0, 1) the
    // point is about 5.1 m from a's centre (radius 10) and 1 m from b's (radius 3), so both hold
    // it. (22, 0, 1) is 17 m from b and 18 m from c, outside both radii, but 1 m off the line
    // between them.
    struct Case {
        Vector3 point;
        int32_t kind, index;
    } cases[] = {
        {Vector3(5, 0, 1), 1, 1},      // inside a and b: the smaller
        {Vector3(-6, 0, 0), 1, 0},     // only a
        {Vector3(22, 0, 1), 2, 1},     // on the arc b-c
        {Vector3(22, 0, 30), 0, -1},   // nowhere
    };
    for (const Case& c : cases) {
        // Locate fills only the index that fits its result, so the check below reads `hub` for
        // kind 1 and `arc` for kind 2.
        int32_t hub = -1, arc = -1;
        const int32_t kind = g->Locate(c.point, &hub, &arc, 0x2);
        EXPECT_EQ(kind, c.kind) << c.point.x << " " << c.point.z;
        if (kind != 0) {
            EXPECT_EQ(kind == 1 ? hub : arc, c.index) << c.point.x << " " << c.point.z;
        }
    }
    int32_t hub = -1, arc = -1;
    EXPECT_EQ(g->Locate(Vector3(22, 0, 1), &hub, &arc, 0x1), 0) << "soldiers have no arc b-c";

    // NextArc takes the arc arrived by (null at the start), the hub to leave, the hub to reach and
    // the size mask. From a to c the first step is arc 0, and from c back to a it is arc 1.
    EXPECT_EQ(g->ArcIndex(g->NextArc(nullptr, 0, 2, 0x2)), 0) << "a hover goes a-b first";
    EXPECT_EQ(g->ArcIndex(g->NextArc(nullptr, 2, 0, 0x2)), 1);
    EXPECT_EQ(g->NextArc(nullptr, 0, 2, 0x1), nullptr) << "no soldier route to c";
    // The point is closer to b-c, but the mask filters out arcs the size cannot use before
    // distance counts.
    EXPECT_EQ(g->NearestArc(Vector3(30, 0, 20), 0x1), 0) << "the soldiers' only arc";

    UnitController* soldier = AddUnit("EntitySoldier", Vector3(0, 0, 0));
    UnitController* flyer = AddUnit("EntityFlyer", Vector3(0, 0, 0));
    EXPECT_TRUE(IsReachable(soldier, Vector3(5, 0, 1)));
    EXPECT_FALSE(IsReachable(soldier, Vector3(40, 0, 0)));
    EXPECT_TRUE(IsReachable(flyer, Vector3(40, 0, 0)));
    // This point is far outside every hub and arc: a flyer's answer does not depend on the graph.
    EXPECT_TRUE(IsReachable(flyer, Vector3(900, 0, -900)));
}

TEST_F(Graph, AnAnyArcEntryTakesEveryUsableArcButTheOneArrivedBy) {
    // Five equal ways from a to z: more than the rows hold, so a's entry for z is "any arc".
    ConnectivityGraph* g = Load(Star(false));
    ASSERT_NE(g, nullptr);
    // A row entry packs a weight in its upper five bits and an arc slot in its lower three. 248 is
    // 31 * 8, so values from 248 up have weight 31, which stands for "any arc" instead of a real
    // weight.
    EXPECT_GE(g->GetEntry(0, 0, 0, 1), 248);
    const ConnectivityArc* arrived = &g->GetArc(2);
    std::set<int32_t> taken;
    // The pick varies from call to call, so one call proves little. 200 calls leave practically no
    // chance that one of the four allowed arcs goes unseen if the picks are spread evenly.
    for (int i = 0; i < 200; ++i) {
        const ConnectivityArc* a = g->NextArc(arrived, 0, 1, 0x1);
        ASSERT_NE(a, nullptr);
        taken.insert(g->ArcIndex(a));
    }
    EXPECT_EQ(taken, (std::set<int32_t>{0, 1, 3, 4})) << "every other arc of a, never the one arrived by";
}

// A hand-made "plan" chunk: hubs a, b, c on a line, every entry of weight 30; at b the first row
// toward c names the arc arrived by (a-b) and the second row says "any arc" with the bits of an
// empty slot.
std::vector<uint8_t> AnyEntryOfAnEmptySlot() {
    // Built by hand because the builder does not produce such rows. Chunks nest as ucfb, then
    // plan, then INFO (hub count, arc count and a zero), NODE and ARCS.
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("plan");
    w.Begin("INFO").U16(3).U16(2).U16(0);
    w.End();
    w.Begin("NODE");
    struct HubBytes {
        float x;
        std::vector<uint8_t> arcs, rows;   // rows: one class-0 row of 3 destinations after another
    } hubs[] = {{0.0f, {0}, {0, 0xF0, 0xF0}}, {20.0f, {0, 1}, {0xF0, 0, 0xF0, 0, 0, 0xFF}}, {40.0f, {1}, {0xF0, 0xF0, 0}}};
    // 0xF0 is weight 30 with slot 0, and 0xFF is weight 31 with slot 7. Hub b has arcs in slots 0
    // and 1 only, so the second row's slot 7 is empty. Its first row sends c by slot 0, which is
    // arc 0, the way back to a.
    for (const HubBytes& h : hubs) {
        // One hub record: 16 bytes left zero, then x, y, z and radius as floats at 16 to 31, eight
        // arc slots at 32, five row counts at 40 and the rows from 45. The offsets patched in
        // BadPlanChunksLeaveNoGraphWithTheirReason follow this layout.
        w.Zeros(16);
        for (float f : {h.x, 0.0f, 0.0f, 4.0f}) {
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            w.U32(bits);
        }
        // 255 marks a slot without an arc.
        for (size_t s = 0; s < 8; ++s) w.U8(s < h.arcs.size() ? h.arcs[s] : 255);
        // Row counts for five size classes. Only the first has rows: b's six bytes over three
        // destinations make 2, the other hubs have 1.
        w.U8(static_cast<uint8_t>(h.rows.size() / 3)).U8(0).U8(0).U8(0).U8(0);
        for (uint8_t b : h.rows) w.U8(b);
    }
    w.End();
    w.Begin("ARCS");
    // An arc record is 26 bytes: 16 zero bytes, the two hub numbers at 16 and 17, the size mask
    // and a second 32-bit value.
    w.Zeros(16).U8(0).U8(1).U32(0x1).U32(0);
    w.Zeros(16).U8(1).U8(2).U32(0x1).U32(0);
    w.End();
    w.End();
    w.End();
    return w.Bytes();
}

TEST_F(Graph, AnAnyEntryAfterTheArcArrivedByTakesAnArcOfTheHub) {
    Read(AnyEntryOfAnEmptySlot());
    ConnectivityGraph* g = GetConnectivityGraph(0x1);
    ASSERT_NE(g, nullptr);
    for (int i = 0; i < 50; ++i) {
        // Arriving at b by arc 0, the first row would send the unit straight back, so the second
        // row is read. Its "any arc" must be resolved among the slots b really fills, not by the
        // slot bits 7. Repeated because the pick may vary.
        const ConnectivityArc* next = g->NextArc(&g->GetArc(0), 1, 2, 0x1);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(g->ArcIndex(next), 1) << "b's other arc, the only one it has";
    }
    // A follower from a to c goes a-b, then b-c.
    ConnectivityGraphFollower f;
    f.Init(nullptr);
    ASSERT_TRUE(f.Plan(g, g->GetHub(0).position, g->GetHub(2).position, 0x1));
    // The limit of 10 keeps a follower that shuttles between a and b from hanging the test; the
    // path itself needs two hops.
    for (int i = 0; i < 10 && !f.IsAtGoal() && f.Advance(); ++i) {}
    EXPECT_TRUE(f.IsAtGoal());
}

// The regression inputs of the graph's fuzz target that the builder cannot make.
TEST(PlanningGraphFuzzSeeds, CommittedRegressionsMatchTheirMaker) {
    // Fails when the committed file and this maker drift apart, so a change to the hand-made bytes
    // needs the file updated with it.
    CheckFuzzSeedFiles({{"planning_graph", "regress-any-entry-empty-slot.bin", AnyEntryOfAnEmptySlot()}});
}

// Hubs are a 0, b 1, z 2, d 3, e 4; arcs are ab 0, bz 1, ad 2, de 3, ez 4. Groups short, long and
// last are bits 0, 1 and 2 of the closed mask. The short way is 40 m, the long one 30 + 40 + 30 =
// 100 m.
TEST_F(Graph, ClosingGroupsXorsTheRowsAndOpeningRestoresThemByteForByte) {
    ConnectivityGraph* g = Load(kGroups);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetGroupCount(), 3);
    std::vector<Listener*> units = {AddUnit("EntitySoldier", Vector3(0, 0, 0)),
                                    AddUnit("EntitySoldier", Vector3(1, 0, 0)),
                                    AddUnit("EntitySoldier", Vector3(2, 0, 0))};
    // A copy, since later calls change the graph's table and it must be compared with this state.
    const std::vector<uint8_t> open = g->GetRowTable();
    EXPECT_EQ(g->ArcIndex(g->NextArc(nullptr, 0, 2, 0x1)), 0) << "the short way";

    g->SetClosedGroups(0x1);
    const std::vector<uint8_t> shortClosed = g->GetRowTable();
    EXPECT_NE(shortClosed, open);
    EXPECT_EQ(g->ArcIndex(g->NextArc(nullptr, 0, 2, 0x1)), 2) << "round by d and e";
    g->SetClosedGroups(0x1);
    EXPECT_EQ(g->GetRowTable(), shortClosed) << "closing twice changes nothing";
    // Two calls but one message: setting the mask it already has tells no one.
    for (Listener* u : units) EXPECT_EQ(u->Count(ConnectivityGraph::kGroupsChangedMessage), 1);

    g->SetClosedGroups(0x3);
    EXPECT_EQ(g->NextArc(nullptr, 0, 2, 0x1), nullptr) << "both ways closed";
    g->SetClosedGroups(0x1);
    EXPECT_EQ(g->GetRowTable(), shortClosed) << "the first difference undone before the second applies";
    // The masks ran 0x1, 0x3, 0x1, 0, which makes four real changes and so four messages for each
    // unit.
    g->SetClosedGroups(0);
    EXPECT_EQ(g->GetRowTable(), open);
    for (Listener* u : units) EXPECT_EQ(u->Count(ConnectivityGraph::kGroupsChangedMessage), 4) << "every change, every AI";

    // The script forms: numbers 1..8, group names and arc names.
    const int32_t oneThree[] = {1, 3};
    // The arguments are names with their count, then numbers with theirs. Numbers start at 1, so
    // {1, 3} sets bits 0 and 2, which is 0x5.
    EXPECT_TRUE(g->CloseGroups(nullptr, 0, oneThree, 2));
    EXPECT_EQ(g->GetClosedGroups(), 0x5u);
    const int32_t one[] = {1};
    EXPECT_TRUE(g->OpenGroups(nullptr, 0, one, 1));
    EXPECT_EQ(g->GetClosedGroups(), 0x4u);
    // "long" is a group name, "ab" an arc in group short; an arc name stands for its group.
    // Toggling bits 1 and 0 turns 0x4 into 0x7.
    const uint32_t names[] = {HashName("long"), HashName("ab")};
    EXPECT_TRUE(g->ToggleGroups(names, 2, nullptr, 0));
    EXPECT_EQ(g->GetClosedGroups(), 0x7u);
    // "de" alone would open group long. Together with an unknown name it has no effect, so all
    // names are checked before the mask changes.
    const uint32_t unknown[] = {HashName("de"), HashName("bridge")};
    const int32_t nine[] = {9};
    EXPECT_FALSE(g->OpenGroups(unknown, 2, nullptr, 0));
    EXPECT_FALSE(g->OpenGroups(nullptr, 0, nine, 1));
    EXPECT_EQ(g->GetClosedGroups(), 0x7u) << "a bad name or number changes nothing";
    EXPECT_TRUE(g->IsKnownArcName(HashName("ez")));
    // bz is an arc of the graph but belongs to no group, and only arcs that a group lists count as
    // known here.
    EXPECT_FALSE(g->IsKnownArcName(HashName("bz")));
}

TEST_F(Graph, TheMissionScriptBlocksUnblocksAndTogglesArcGroupsByNumberAndName) {
    ConnectivityGraph* g = Load(kGroups);
    ASSERT_NE(g, nullptr);
    RegisterMissionScriptApi();
    struct Case {
        std::string call;
        uint32_t closed;   // afterwards
    } cases[] = {
        {"BlockPlanningGraphArcs(1, 3)", 0x5u},
        {"UnblockPlanningGraphArcs(1)", 0x4u},
        {"TogglePlanningGraphArcs('long', 'ab')", 0x7u},
        {"UnblockPlanningGraphArcs('de', 'bridge')", 0x7u},   // an unknown name refuses the call
        {"UnblockPlanningGraphArcs(2, 9)", 0x7u},             // so does a number outside 1..8
        {"UnblockPlanningGraphArcs(0/0)", 0x7u},
        {"UnblockPlanningGraphArcs(1, 'long', {}, 'bridge')", 0x6u},   // a table ends the reading, names dropped
        {"UnblockPlanningGraphArcs()", 0x6u},
        {"UnblockPlanningGraphArcs(" + std::string("2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, ") +
             "2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2)", 0x6u},   // 33 numbers are refused
        {"UnblockPlanningGraphArcs(3, 2)", 0x0u},
    };
    // The cases share one graph and run in order, each starting from the mask the one before left.
    // The call that ends at a table still applies the number 1 read before it, taking 0x7 to 0x6.
    for (const Case& c : cases) {
        // An empty string means the script ran without an error. Refused calls must pass this too:
        // they leave the mask alone and do not stop the script.
        ASSERT_EQ(Run(c.call.c_str()), "") << c.call;
        EXPECT_EQ(g->GetClosedGroups(), c.closed) << c.call;
    }
    // From here `g` must not be used, as the graph it points to has been dropped.
    ForgetPlanningGraph();
    EXPECT_EQ(Run("BlockPlanningGraphArcs(1) TogglePlanningGraphArcs('long')"), "") << "no graph: nothing";
}

TEST_F(Graph, FarGoalsTravelHubByHubNearOnesAndFlyersPlanDirectly) {
    // Hubs stand 20 m apart, so the goal at 60 m is d itself, and the one at 49 m lies between c
    // and d. The two soldier cases place the switch from direct planning to the graph somewhere
    // between 49 and 60 m.
    ConnectivityGraph* g = Load(
        "hub a 0 0 0 3\nhub b 20 0 0 3\nhub c 40 0 0 3\nhub d 60 0 0 4\n"
        "arc a b SOLDIER 0\narc b c SOLDIER 0\narc c d SOLDIER 0\n");
    ASSERT_NE(g, nullptr);
    struct Case {
        const char* kind;
        Vector3 goal;
        uint32_t navigator;
    } cases[] = {
        {"EntitySoldier", Vector3(60, 0, 0), NavigatorGraphFollower::kTypeId},
        {"EntitySoldier", Vector3(49, 0, 0), NavigatorPathFollower::kTypeId},
        {"EntityFlyer", Vector3(80, 0, 0), NavigatorPathFollower::kTypeId},
    };
    for (const Case& c : cases) {
        // A fresh unit for each case, so no earlier move order can affect the navigator chosen.
        Listener* u = AddUnit(c.kind, Vector3(0, 0, 0));
        u->GetControl().MoveTo(c.goal);
        ASSERT_NE(u->GetControl().GetNavigator(), nullptr);
        EXPECT_EQ(u->GetControl().GetNavigator()->GetTypeId(), c.navigator) << c.kind << " to " << c.goal.x;
    }

    // The soldier walks it: one leg per hub, passing each hub in turn, and the navigator finishes at the goal.
    Listener* u = AddUnit("EntitySoldier", Vector3(0, 0, 0));
    AIUnitControl& control = u->GetControl();
    // The log must be captured before MoveTo, because the legs are logged while planning; they are
    // checked before the unit takes a step.
    CapturedLog log;
    control.MoveTo(Vector3(60, 0, 0));
    ASSERT_EQ(control.GetNavigator()->GetTypeId(), NavigatorGraphFollower::kTypeId);
    for (int hub = 1; hub <= 3; ++hub)
        EXPECT_TRUE(log.Contains("graph leg for character -1: hub " + std::to_string(hub) + " (")) << log.All();
    std::vector<int32_t> passed;
    GameObject* o = u->GetControlledObject();
    // Plays the part of the unit's movement: the control sets a move goal and the loop slides the
    // object toward it, at most 0.6 m per 0.1 s. 60 m take about 100 steps, so 600 is ample and
    // only stops a unit that never arrives.
    for (int step = 0; step < 600 && control.IsNavigating(); ++step) {
        // Time advances before the update, so that the control sees the clock and the step agree.
        SetMissionTimeForTests(GetMissionTime() + 0.1f);
        control.Update(0.1f);
        if (!control.HasMoveGoal()) continue;
        Vector3 d = control.GetMoveGoal() - o->GetMatrix().Row(3);
        d.y = 0.0f;
        const float l = std::sqrt(d.x * d.x + d.z * d.z);
        Matrix4 m = o->GetMatrix();
        // Moves by the smaller of the distance and 0.6 m. At l = 20 the factor is 0.03, a step of
        // 0.6 m; at l = 0.3 it is 1 and the object lands on the goal. At l = 0 the division is
        // skipped.
        if (l > 0.0f) m.Row(3) = m.Row(3) + d * (std::min(l, 0.6f) / l);
        o->SetMatrix(m);
        int32_t hub = -1, arc = -1;
        // Between hubs Locate gives an arc and nothing is noted. Inside a hub its number is added
        // only when it differs from the last, so many steps in one hub count once.
        if (g->Locate(m.Row(3), &hub, &arc, 0x1) == 1 && (passed.empty() || passed.back() != hub)) passed.push_back(hub);
    }
    EXPECT_FALSE(control.IsNavigating());
    EXPECT_EQ(u->Count(11), 1) << "the normal finish is told";
    EXPECT_LT(std::hypot(o->GetMatrix().Row(3).x - 60.0f, o->GetMatrix().Row(3).z), 1.0f);
    EXPECT_EQ(passed, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(Graph, BadPlanChunksLeaveNoGraphWithTheirReason) {
    const std::vector<uint8_t> good = Build(kLine);
    // The cases patch single fields of a valid level, so each failure has one cause. Offsets are
    // relative to the data of each chunk.
    const size_t info = DataOf(good, "INFO"), node = DataOf(good, "NODE"), arcs = DataOf(good, "ARCS");
    const float nan = std::nanf("");
    // `bytes` overwrites the level at `at`, low byte first for the counts; an empty list means
    // that a NaN float is written instead. For "arc of other hubs", a and b each take 45 bytes
    // plus two rows of 3, so the offset reaches c's first slot, which then names a-b, an arc that
    // does not touch c.
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"hub count past NODE", info, {40, 0}, "NODE shorter"},
        {"arc count past ARCS", info + 2, {9, 0}, "ARCS shorter"},
        {"no hubs", info, {0, 0}, "no hubs or arcs"},
        {"arc slot past the arcs", node + 33, {7}, "names arc 7"},
        {"five rows", node + 40, {5}, "more than 4 rows"},
        {"hub index past the hubs", arcs + 17, {3}, "names a hub past"},
        {"arc of other hubs", node + 45 + 2 * 3 + 45 + 2 * 3 + 32, {0}, "of other hubs"},
        {"radius not finite", node + 28, {}, "bad position or radius"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.bytes.empty()) std::memcpy(&bad[c.at], &nan, 4);
        else std::memcpy(&bad[c.at], c.bytes.data(), c.bytes.size());
        CapturedLog log;
        Read(bad);
        EXPECT_EQ(GetConnectivityGraph(~0u), nullptr) << c.what;
        EXPECT_TRUE(log.Contains("planning graph rejected: ") && log.Contains(c.reason)) << c.what << "\n" << log.All();
    }

    // A next-hop entry naming an empty slot is no route.
    std::vector<uint8_t> bad = good;
    const size_t rowsOfA = node + 45;   // a's soldier row, its entry for b
    // The entry must use slot 0 beforehand, so that or-ing in 7 gives slot 7 and leaves the weight
    // as it was. a has a single arc, so slot 7 is empty. Unlike the cases above the chunk is still
    // accepted; just this route is gone.
    ASSERT_EQ(bad[rowsOfA + 1] & 7, 0);
    bad[rowsOfA + 1] |= 7;
    Read(bad);
    ConnectivityGraph* g = GetConnectivityGraph(~0u);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->NextArc(nullptr, 0, 1, 0x1), nullptr);
}

TEST_F(Graph, BadGroupChunksLeaveTheGraphWithoutGroups) {
    const std::vector<uint8_t> good = Build(kGroups);
    const size_t plnp = DataOf(good, "plnp");
    // The header is the group count, three per-group counts, the length of the arc name list and
    // six 4-byte values: 29 bytes. Blocks start on 16-byte boundaries counted from the chunk's
    // data, so block 0 is at 32 and block 1 at 48.
    const size_t blocks = (plnp + 1 + 3 + 1 + 6 * 4 + 15 - plnp) / 16 * 16 + plnp;   // block 0
    const size_t block1 = blocks + 16;   // block 0 is empty: 8 bytes, then the next boundary
    // A block begins with its unpacked size, then its packed length at +4, then the packed bytes
    // from +8. An empty `bytes` lowers the byte at `at` by one instead of overwriting it, which
    // gives the size that is off by one.
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"nine groups", plnp, {9}, "more than 8 groups"},
        {"names past the chunk", plnp + 4, {200}, "arc names past the chunk"},
        {"groups name more than the list", plnp + 1, {9}, "more names than the list"},
        {"unpacked size above the rows' bound", block1, {0xFF, 0xFF, 0, 0}, "larger than the rows allow"},
        {"packed length past the chunk", block1 + 4, {0xFF, 0xFF, 0, 0}, "a block past the chunk"},
        {"unpacked size off by one", block1, {}, "does not unpack"},
        {"packed bytes broken", block1 + 10, {0xFF, 0xFF, 0xFF, 0xFF}, "does not unpack"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.bytes.empty()) --bad[c.at];
        else std::memcpy(&bad[c.at], c.bytes.data(), c.bytes.size());
        CapturedLog log;
        Read(bad);
        ConnectivityGraph* g = GetConnectivityGraph(~0u);
        // Unlike a bad plan chunk, a bad group chunk costs only the groups: routes stay as loaded.
        ASSERT_NE(g, nullptr) << c.what;
        EXPECT_EQ(g->GetGroupCount(), 0) << c.what;
        EXPECT_TRUE(log.Contains("planning graph groups ignored: ") && log.Contains(c.reason)) << c.what << "\n"
                                                                                                << log.All();
        const std::vector<uint8_t> rows = g->GetRowTable();
        g->SetClosedGroups(0x1);
        EXPECT_EQ(g->GetRowTable(), rows) << c.what << ": nothing to close";
    }
}

TEST_F(Graph, TheSampleMissionsGraphLeadsFromPostToPostAndClosesTheCave) {
    const std::string path = std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl";
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0) << "the sample data is built with the tests";
    // Only the graph's chunks of the level.
    CapturedLog log;
    FileStream s;
    ASSERT_TRUE(s.Open(path.c_str(), false, false, true));
    FileChunk root, child;
    ASSERT_TRUE(root.Open(s, "tst1.lvl"));
    // Reads just the two graph chunks, so the test does not depend on loading the rest of the
    // mission.
    while (root.NextChild(child)) {
        if (child.Tag() == ChunkTag("plan")) ReadPlanningGraph(child);
        if (child.Tag() == ChunkTag("plnp")) ReadPlanningGraphBlocks(child);
    }
    s.Close();
    EXPECT_TRUE(log.Contains("planning graph: 24 hubs, 38 arcs, size mask 0x1")) << log.All();
    ConnectivityGraph* g = GetConnectivityGraph(0x1);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->GetGroupCount(), 1);

    UnitController* unit = AddUnit("EntitySoldier", Vector3(0, 0, -85));
    const Vector3 cp2(0, 0, 85);
    ConnectivityGraphFollower f;
    f.Init(unit);
    ASSERT_TRUE(f.Plan(g, Vector3(0, 0, -85), cp2, 0x1));
    int legs = 0;
    // The graph has 24 hubs, so a route that visits none twice needs at most 23 advances; the
    // limit catches a follower going in circles.
    while (!f.IsAtGoal() && legs < 24) {
        const ConnectivityHub& h = g->GetHub(f.GetCurrentHub());
        // Distance is taken on the ground plane, with 1 mm allowed for rounding.
        EXPECT_LE(std::hypot(f.GetWaypoint().x - h.position.x, f.GetWaypoint().z - h.position.z), h.radius + 1e-3f)
            << "each waypoint inside its hub";
        ASSERT_TRUE(f.Advance());
        ++legs;
    }
    EXPECT_TRUE(f.IsAtGoal());
    EXPECT_GE(legs, 6) << "hub by hub";

    int32_t cave = -1, arc = -1;
    ASSERT_EQ(g->Locate(Vector3(-36, 1, -40), &cave, &arc, 0x1), 1);
    // Checked before closing as well, so the later failure is known to come from the closed group
    // and not from the graph itself.
    EXPECT_TRUE(IsReachable(unit, Vector3(-36, 1, -40)));
    const uint32_t name[] = {HashName("cave_mouth")};
    ASSERT_TRUE(g->CloseGroups(name, 1, nullptr, 0));
    EXPECT_EQ(g->NextArc(nullptr, 0, cave, 0x1), nullptr) << "the cave closed";
    EXPECT_FALSE(IsReachable(unit, Vector3(-36, 1, -40)));
    // Closing one group must cut off the cave alone and leave the way between the posts open.
    EXPECT_TRUE(IsReachable(unit, cp2));
}

TEST_F(Graph, WanderPointsLieFreeNearAReachableHubOrWithin100MetresWithoutAGraph) {
    // Without a graph: up to 100 m from the unit in x and z, at its height; no unit gives the origin.
    Listener* alone = AddUnit("EntitySoldier", Vector3(5, 2, 5));
    for (int i = 0; i < 50; ++i) {
        const Vector3 p = FindRandomReachablePoint(alone);
        EXPECT_LE(std::fabs(p.x - 5.0f), 100.0f);
        EXPECT_LE(std::fabs(p.z - 5.0f), 100.0f);
        EXPECT_EQ(p.y, 2.0f);
    }
    EXPECT_EQ(FindRandomReachablePoint(nullptr), Vector3(0, 0, 0));

    // a and b for soldiers, c for hovers only: a soldier at a wanders near b, on the free side of a wall
    // that covers most of b's ground. (When six draws find no hub but its own, it wanders as without a graph.)
    ASSERT_NE(Load("hub a 0 0 0 3\nhub b 30 0 0 3\nhub c 60 0 0 3\narc a b SOLDIER 0\narc b c HOVER 0\n"),
              nullptr);
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(30, 0, -2.5f);
    CreateBarrierObstacle(m, Vector4(12.0f, 1.0f, 8.0f, 14.5f), 0x1F, HashName("wall"));
    Listener* u = AddUnit("EntitySoldier", Vector3(0, 0, 0));
    int nearB = 0;
    for (int i = 0; i < 50; ++i) {
        const Vector3 p = FindRandomReachablePoint(u);
        EXPECT_GT(std::hypot(p.x - 60.0f, p.z), 10.0f) << "never near the hovers' hub";
        // Points more than 10 m from b come from the fallback without a hub, where the wall is not
        // considered, so they are left out of the free-point check.
        if (std::hypot(p.x - 30.0f, p.z) > 10.0f + 1e-3f) continue;
        ++nearB;
        EXPECT_TRUE(IsUnitPointFree(p, u->GetControlledObject())) << p.x << " " << p.z;
    }
    // Makes sure that the check above really ran: up to ten of the 50 points may come from the
    // fallback.
    EXPECT_GE(nearB, 40);
}

// The seeds of the graph's fuzz target: the builder's graphs (a line, groups closing ways, an "any arc" star).
TEST(PlanningGraphFuzzSeeds, CommittedSeedsMatchTheBuilder) {
    TempFolder dir{"sk_graph_seeds"};
    const std::string star = Star(true);
    std::vector<FuzzSeed> seeds;
    const std::pair<const char*, std::string> graphs[] = {
        {"seed-line.bin", kLine}, {"seed-groups.bin", kGroups}, {"seed-star.bin", star}};
    for (const auto& [file, text] : graphs) {
        dir.Write("g.graph", text);
        // A new builder for each graph, so that one seed's output holds nothing of the one before.
        LevelBuilder b(dir.Path());
        ASSERT_TRUE(b.BuildText("graph \"g.graph\"\n", "t.lvl.txt")) << b.Log().Text();
        seeds.push_back({"planning_graph", file, b.Output().Bytes()});
    }
    CheckFuzzSeedFiles(seeds);
}

}  // namespace
