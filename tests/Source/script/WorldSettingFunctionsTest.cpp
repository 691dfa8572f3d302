// The mission-script functions of memory, world extent and world-wide
// settings, called from Lua as a mission's "ScriptInit" would.
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Source/ai/AiLevelServices.h"
#include "Source/collision/CollisionManager.h"
#include "Source/core/GameState.h"
#include "Source/core/GameStateState.h"
#include "Source/core/LevelLoad.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/FishParticles.h"
#include "Source/effects/LeafParticles.h"
#include "Source/effects/ParticleLod.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/soldier/SoldierFlyHeight.h"
#include "Source/vehicles/FlyHeightLimits.h"
#include "Source/posts/AsteroidField.h"
#include "Source/world/RedRegion.h"
#include "Source/world/TriggerRegionManager.h"
#include "ScriptTestFixture.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

// Runs short Lua texts through the registered mission functions and then reads the engine state
// they changed through its C++ getters. That state is global to the process, so the fixture sets
// it to known values before a test and puts it back afterwards. Arguments out of range, not finite
// or of the wrong type are mostly expected to leave the earlier value in place without a Lua
// error. The tables of calls therefore run in order on one shared state, and a refused call is
// checked against what the last accepted one left.
class WorldSettingsTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        RegisterMissionScriptApi();
        ResetAIMissionSettings();
        ResetFlyHeightLimits();
        // Destroyed before they are created, so that bird and fish settings left by earlier code
        // in the process do not carry into the test.
        DestroyBirdParticles();
        DestroyFishParticles();
        CreateBirdParticles();
        CreateFishParticles();
        TriggerRegionManager::Clear();
    }
    // The base class comes down last, the reverse of SetUp, so the resets run before the script
    // fixture goes.
    void TearDown() override {
        ReleaseTempHeap();
        ResetAIMissionSettings();
        ResetFlyHeightLimits();
        ResetMaxPlayerFlyHeight();
        DestroyBirdParticles();
        DestroyFishParticles();
        TriggerRegionManager::Clear();
        SetParticleLodBias(0.0f);
        SetWorldExtent(1024);
        SetWorldName(nullptr);
        SetNetGamePending(false);
        SetNetGameActive(false);
        ScriptTest::TearDown();
    }
    // A Lua error fails the test with the text and the message. The fatal assertion leaves only
    // this helper, so the calling test still goes on to its next line.
    void Call(const std::string& text) { ASSERT_EQ(Run(text.c_str()), 0) << text << ": " << lastError; }
};

// The pools the scripts size: those the game registered (once a level has
// loaded in this process), else pools of the test's that leave the pool list
// with it. The registered ones get their capacities back.
class TestPools {
    // A deque, because growing it at the end leaves references to its elements valid. The
    // references below and the pointers in kept_ point into it, and a vector would move the pools
    // as it grew.
    std::deque<MemoryPool> own_;
    // Each pool with the capacity it had when it was looked up. Both containers must stay declared
    // above the references, since members are initialised in declaration order and Named() fills
    // them.
    std::vector<std::pair<MemoryPool*, uint32_t>> kept_;
    // The element size counts only for a pool made here. A registered pool keeps its own, which is
    // why the expectations ask GetElementSize() instead of assuming 64.
    MemoryPool& Named(const char* name, uint32_t elementSize) {
        MemoryPool* pool = MemoryPool::Find(name);
        if (pool == nullptr) pool = &own_.emplace_back(name, elementSize);
        kept_.emplace_back(pool, pool->GetCapacity());
        return *pool;
    }

public:
    MemoryPool& light = Named("EntityLight", 64);
    MemoryPool& walker = Named("EntityWalker", 64);
    MemoryPool& legPair = Named("WalkerLegPair", 16);
    MemoryPool& blend = Named("WalkerBlend", 16);
    MemoryPool& blendUnit = Named("WalkerBlendUnit", 16);
    MemoryPool& rollgard = Named("EntityRollgard", 64);
    // The body runs before the members are destroyed, so the pools in own_ still exist when their
    // capacities are set.
    ~TestPools() {
        for (auto& [pool, capacity] : kept_) pool->SetCapacity(capacity);
    }
};

TEST_F(WorldSettingsTest, PoolCapacitiesFromTheScript) {
    TestPools pools;
    // The timer pool is not part of TestPools. It has to be registered already, and its capacity
    // is kept by hand and put back at the end of the test.
    MemoryPool* timer = MemoryPool::Find("Timer");
    ASSERT_NE(timer, nullptr);
    const uint32_t timers = timer->GetCapacity();
    // The rows build on each other: the 5 set by the second row is what the four refused calls
    // after it must leave. The first row also shows that pool names match without regard to case,
    // and that 10 becomes 10 + 60 = 70. With elements of 64 bytes the walker limit is 2147483647 /
    // 64, cut to 33554431; the unknown pool name must then change nothing.
    struct Case {
        const char* call;
        MemoryPool* pool;
        uint32_t capacity;
    } cases[] = {
        {"SetMemoryPoolSize('entitylight', 10)", &pools.light, 70},   // lights get 60 more
        {"SetMemoryPoolSize('EntityLight', 10, 5)", &pools.light, 5},   // a third argument alone
        {"SetMemoryPoolSize('EntityLight', -3)", &pools.light, 5},
        {"SetMemoryPoolSize('EntityLight', 0/0)", &pools.light, 5},
        {"SetMemoryPoolSize('EntityLight', 1, 1/0)", &pools.light, 5},
        {"SetMemoryPoolSize('EntityLight', 'many')", &pools.light, 5},
        {"SetMemoryPoolSize('Timer', -1)", timer, timers},
        {"SetMemoryPoolSize('Timer', 500)", timer, 63},                 // the timer table's limit
        // The walker's own pool: its capacity is held to what 2^31 - 1 bytes hold.
        {"SetMemoryPoolSize('EntityWalker', 1e30)", &pools.walker, 0x7FFFFFFFu / pools.walker.GetElementSize()},
        {"SetMemoryPoolSize('no_such_pool', 4)", &pools.walker, 0x7FFFFFFFu / pools.walker.GetElementSize()},
    };
    for (const Case& c : cases) {
        Call(c.call);
        EXPECT_EQ(c.pool->GetCapacity(), c.capacity) << c.call;
    }

    // "Weapon" raises the ammo counters and energy bars to at least its own.
    MemoryPool* ammo = MemoryPool::Find("AmmoCounter");
    MemoryPool* bars = MemoryPool::Find("EnergyBar");
    ASSERT_NE(ammo, nullptr);
    ASSERT_NE(bars, nullptr);
    // A pool that holds its block keeps its size, so the numbers below can be reached only while
    // none of the three holds one.
    if (!ammo->HoldsMemory() && !bars->HoldsMemory() && !MemoryPool::Find("Weapon")->HoldsMemory()) {
        // One pool starts below the 40 weapons and the other above, to show both sides of "at
        // least": 10 rises to 40, while 500 stays.
        ammo->SetCapacity(10);
        bars->SetCapacity(500);
        Call("SetMemoryPoolSize('Weapon', 40)");
        EXPECT_EQ(MemoryPool::Find("Weapon")->GetCapacity(), 40u);
        EXPECT_EQ(ammo->GetCapacity(), 40u);
        EXPECT_EQ(bars->GetCapacity(), 500u);
    }

    // A pool that holds its block keeps its size.
    void* element = pools.rollgard.Allocate();
    ASSERT_NE(element, nullptr);
    // Read after the allocation, so it is the capacity the pool has while it holds its block.
    const uint32_t reserved = pools.rollgard.GetCapacity();
    // Tries both ways to size this pool: directly, and through a walker type of no leg pairs,
    // which would otherwise add 4.
    Call("SetMemoryPoolSize('EntityRollgard', 3) AddWalkerType(0, 4)");
    EXPECT_EQ(pools.rollgard.GetCapacity(), reserved);
    // The element and then the block are given back, so that the pool is free to take its old
    // capacity when TestPools ends.
    pools.rollgard.Free(element);
    pools.rollgard.Release();
    timer->SetCapacity(timers);
}

// The first argument is the number of leg pairs, the second the number of walkers. Each walker
// adds its leg pairs, one blend more than it has pairs, and three blend units for each blend.
// Three walkers of two pairs give 6 pairs, 3 * 3 = 9 blends and 27 units. With zero or fewer pairs
// the count goes to the rollgard pool alone.
TEST_F(WorldSettingsTest, WalkerTypesGrowTheirPools) {
    TestPools pools;
    // The rollgard pool gets a size first, so that the 0 expected in the first row shows that
    // ClearWalkers() emptied it.
    Call("SetMemoryPoolSize('EntityRollgard', 1) ClearWalkers()");
    // The numbers are running totals, not what one call adds. Two walkers of one pair take the
    // blends from 9 to 9 + 2 * 2 = 13 and the units to 39.
    struct Case {
        const char* call;
        uint32_t walker, legPair, blend, blendUnit, rollgard;
    } cases[] = {
        {"AddWalkerType(2, 3)", 3, 6, 9, 27, 0},
        {"AddWalkerType(0, 4)", 3, 6, 9, 27, 4},
        {"AddWalkerType(-2, 1)", 3, 6, 9, 27, 5},
        {"AddWalkerType(1, 2)", 5, 8, 13, 39, 5},
        {"AddWalkerType(2, -1) AddWalkerType(2, 0/0) AddWalkerType(2, 'x')", 5, 8, 13, 39, 5},
        {"ClearWalkers()", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Call(c.call);
        EXPECT_EQ(pools.walker.GetCapacity(), c.walker) << c.call;
        EXPECT_EQ(pools.legPair.GetCapacity(), c.legPair) << c.call;
        EXPECT_EQ(pools.blend.GetCapacity(), c.blend) << c.call;
        EXPECT_EQ(pools.blendUnit.GetCapacity(), c.blendUnit) << c.call;
        EXPECT_EQ(pools.rollgard.GetCapacity(), c.rollgard) << c.call;
    }
}

TEST_F(WorldSettingsTest, TheTempHeapAndTheArtistHeapsShare) {
    const int runtime = MemHeapFind("Runtime");
    const int artist = MemHeapFind("Artist");
    ASSERT_GE(runtime, 0);
    ASSERT_GE(artist, 0);
    // Kept for comparison, since a temp heap may or may not exist at this point; a negative index
    // means there is none.
    const int loadTemp = MemHeapGetTempHeap();   // the load's own
    // A request 512 KiB below this size would fit the heap itself, but it lies 512 KiB above the
    // limit, so it is the reserved room that refuses it.
    const uint32_t runtimeSize = MemHeapSize(runtime);

    // Larger than the Runtime heap less its 1 MiB of room, negative, not finite: nothing.
    for (const std::string& size : {std::to_string(runtimeSize - 512 * 1024), std::string("-5"), std::string("0/0"),
                                   std::string("1e30")}) {
        // The size is pasted in without quotes, so Lua evaluates "0/0" to a NaN instead of passing
        // a string.
        Call("SetupTempHeap(" + size + ")");
        EXPECT_EQ(MemHeapGetTempHeap(), loadTemp) << size;
    }
    Call("SetupTempHeap(256 * 1024)");
    const int temp = MemHeapGetTempHeap();
    ASSERT_GE(temp, 0);
    EXPECT_STREQ(MemHeapGetName(temp), "Temp");
    // The heap reports 256 bytes less than was asked for: 262144 - 256 = 261888.
    EXPECT_EQ(MemHeapSize(temp), 256u * 1024u - 256u);
    Call("SetupTempHeap(128 * 1024)");   // one exists: kept as it is
    EXPECT_EQ(MemHeapGetTempHeap(), temp);
    EXPECT_EQ(MemHeapSize(temp), 256u * 1024u - 256u);
    // The second call finds no temp heap and must pass without an error.
    Call("ClearTempHeap() ClearTempHeap()");
    EXPECT_LT(MemHeapGetTempHeap(), 0);
    Call("SetupTempHeap(128 * 1024)");   // a new one once the old is gone
    EXPECT_GE(MemHeapGetTempHeap(), 0);
    EXPECT_EQ(MemHeapSize(MemHeapGetTempHeap()), 128u * 1024u - 256u);
    Call("ClearTempHeap()");

    const uint32_t artistSize = MemHeapSize(artist);
    // Taking the whole heap is refused as well, not only sizes that make no sense.
    for (const std::string& bytes : {std::string("-4096"), std::to_string(artistSize), std::string("0/0")}) {
        Call("StealArtistHeap(" + bytes + ")");
        EXPECT_EQ(MemHeapSize(artist), artistSize) << bytes;
    }
    // Rounded down to a multiple of 16, for example 1000 to 992, so the expected size needs no
    // allowance for alignment.
    const uint32_t steal = (artistSize / 2) & ~15u;
    Call("StealArtistHeap(" + std::to_string(steal) + ")");
    EXPECT_EQ(MemHeapSize(artist), artistSize - steal);
    // A used top stays where it is.
    void* top = MemHeapAllocate(artist, 256, true);
    ASSERT_NE(top, nullptr);
    // Far less than the amount accepted above; what has changed since is the block now in use at
    // the top.
    Call("StealArtistHeap(64)");
    EXPECT_EQ(MemHeapSize(artist), artistSize - steal);
    MemHeapFree(artist, top);
}

TEST_F(WorldSettingsTest, ExtentsStateAndWorldName) {
    // A known start, so that each refused call below can be told from one that took effect.
    SetWorldExtent(1024);
    // The 1500 with a second argument is refused although the number alone would do, so the count
    // of arguments matters too.
    for (const char* call : {"SetWorldExtents(0.5)", "SetWorldExtents(-3)", "SetWorldExtents('wide')",
                             "SetWorldExtents(1500, 2)", "SetWorldExtents(0/0)", "SetWorldExtents(1e30)"}) {
        Call(call);
        EXPECT_EQ(GetWorldExtent(), 1024) << call;
    }
    // The fraction is cut off, not rounded: 1500.7 gives 1500.
    Call("SetWorldExtents(1500.7)");
    EXPECT_EQ(GetWorldExtent(), 1500);

    SetWorldName("tst1");
    EXPECT_EQ(Eval("GetWorldFilename()"), "tst1");
    EXPECT_EQ(Eval("IsCampaign()"), "false");

    // Counts how often a state is entered, which shows whether a name given to SetState() led to a
    // switch.
    struct CountingState : GameState::State {
        int enters = 0;
        void Enter() override { ++enters; }
    } shell, mission;
    GameState::ResetStateMachine();
    GameState::SetStateInstance(GameState::kShellId, &shell);
    GameState::SetStateInstance(GameState::kMissionId, &mission);
    // Unknown and empty names must leave nothing pending, so the switch that follows enters
    // neither state.
    Call("SetState('nowhere') SetState('')");
    GameState::SwitchPending();
    EXPECT_EQ(shell.enters + mission.enters, 0);
    Call("SetState('Shell')");
    GameState::SwitchPending();
    EXPECT_EQ(shell.enters, 1);
    // Both states live on this function's stack, so the state machine has to drop their addresses
    // before the test returns.
    GameState::SetStateInstance(GameState::kShellId, nullptr);
    GameState::SetStateInstance(GameState::kMissionId, nullptr);
    GameState::ResetStateMachine();
}

TEST_F(WorldSettingsTest, AIFlyerAndEffectSettings) {
    // Both functions write the same flag. Among strings only the word "true" counts, in either
    // case. The expected values alternate, so each row has to change the flag and cannot pass on
    // what the row before left.
    struct Case {
        const char* call;
        bool dense;
    } dense[] = {
        {"SetDenseEnvironment(0)", true},   // a number is true by Lua truth
        {"SetDenseEnvironment('yes')", false},
        {"SetUrbanEnvironment('TRUE')", true},
        {"SetDenseEnvironment()", false},
        {"SetUrbanEnvironment(true)", true},
        {"SetDenseEnvironment('false')", false},
    };
    for (const Case& c : dense) {
        Call(c.call);
        EXPECT_EQ(GetAIMissionSettings().denseEnvironment, c.dense) << c.call;
        // Raised even when the value given is false, which tells "set to false" from "never set".
        EXPECT_TRUE(GetAIMissionSettings().denseEnvironmentSet) << c.call;
    }

    Call("SetStationaryWaitTime(5) SetStationaryWaitTime(0/0) SetAllowBlindJetJumps(2) SetUberMode(1)");
    EXPECT_FLOAT_EQ(GetAIMissionSettings().stationaryWaitTime, 5.0f);
    EXPECT_TRUE(GetAIMissionSettings().allowBlindJetJumps);
    EXPECT_TRUE(GetUberMode());
    Call("SetStayInTurrets(1)");
    EXPECT_TRUE(GetAIMissionSettings().stayInTurrets);
    // Staying in turrets also raises the wait time, here from 5 to 10000.
    EXPECT_FLOAT_EQ(GetAIMissionSettings().stationaryWaitTime, 10000.0f);
    Call("SetStayInTurrets(0) SetUberMode(0) SetAllowBlindJetJumps('x')");
    EXPECT_FALSE(GetAIMissionSettings().stayInTurrets);
    // Turning the setting off again does not bring the earlier 5 back.
    EXPECT_FLOAT_EQ(GetAIMissionSettings().stationaryWaitTime, 10000.0f);
    EXPECT_FALSE(GetUberMode());
    // The flag was true before, so a string turns it off here instead of being ignored.
    EXPECT_FALSE(GetAIMissionSettings().allowBlindJetJumps);

    // The calls that are not finite come after the good ones in the same text, so they would
    // overwrite the limits if they were let through.
    Call("SetMinFlyHeight(-20) SetMaxFlyHeight(120) SetMinPlayerFlyHeight(5) SetMaxPlayerFlyHeight(150) "
         "SetMaxFlyHeight(1/0) SetMaxPlayerFlyHeight(0/0) SetGroundFlyerMap(0.5)");
    EXPECT_FLOAT_EQ(GetFlyHeightLimits().aiMin, -20.0f);
    EXPECT_FLOAT_EQ(GetFlyHeightLimits().aiMax, 120.0f);
    EXPECT_FLOAT_EQ(GetFlyHeightLimits().playerMin, 5.0f);
    EXPECT_FLOAT_EQ(GetFlyHeightLimits().playerMax, 150.0f);
    // The player's maximum is kept in two places that must agree; TearDown resets both.
    EXPECT_FLOAT_EQ(GetMaxPlayerFlyHeight(), 150.0f);
    EXPECT_FALSE(IsGroundFlyerMap());   // 0.5 truncates to 0
    Call("SetGroundFlyerMap(1)");
    EXPECT_TRUE(IsGroundFlyerMap());

    // With a count of 2 the valid bird indices are 0 and 1, so index 2 is dropped. The NaN size
    // discards its whole call, texture included.
    Call("SetNumBirdTypes(2) SetBirdType(1, 0.5, 'tst_bird') SetBirdType(2, 1, 'past_the_count') "
         "SetBirdType(0, 0/0, 'nan') SetBirdFlockMinHeight(30) SetNumFishTypes(1e9) SetFishType(7, 2, 'past_the_kinds') "
         "SetFishType(2, 2, 'tst_fish') "
         "SetParticleLODBias(20) SetParticleLODBias(0/0)");
    EXPECT_EQ(GetNumBirdTypes(), 2);
    ASSERT_NE(GetBirdType(1), nullptr);
    EXPECT_EQ(GetBirdType(1)->texture, HashName("tst_bird"));
    EXPECT_FLOAT_EQ(GetBirdType(1)->size, 0.5f);
    EXPECT_EQ(GetBirdType(0)->texture, 0u);
    EXPECT_EQ(GetBirdType(2), nullptr);
    EXPECT_FLOAT_EQ(GetBirdFlockMinHeight(), 30.0f);
    EXPECT_EQ(GetNumFishTypes(), kMaxCreatureTypes);
    EXPECT_EQ(GetFishType(2)->texture, HashName("tst_fish"));
    EXPECT_FLOAT_EQ(GetFishType(2)->size, 2.0f);
    EXPECT_EQ(GetFishType(7), nullptr);
    // The bias is added to the distances: 50 + 20, 150 + 20 and 500 + 20. The NaN that followed
    // leaves the 20 in force.
    EXPECT_FLOAT_EQ(GetParticleLodDistance(0), 70.0f);
    EXPECT_FLOAT_EQ(GetParticleLodDistance(1), 170.0f);
    EXPECT_FLOAT_EQ(GetParticleLodDistance(2), 520.0f);

    // The distance is kept by the collision manager, so one has to exist before the script sets
    // it.
    ASSERT_TRUE(CreateCollisionManager(Vector3(-100, 0, -100), Vector3(100, 0, 100)));
    Call("SetMaxCollisionDistance(30) SetMaxCollisionDistance(0/0)");
    // Stored squared: 30 * 30 = 900.
    EXPECT_FLOAT_EQ(GetCollisionManager()->GetMaxCollisionDistanceSq(), 900.0f);
    DestroyCollisionManager();
}

TEST_F(WorldSettingsTest, TriggerRegionsAndAsteroids) {
    // The script finds a region by the hash of its name, so setting the id is enough to make these
    // two reachable.
    RedRegion pit, pad;
    pit.SetId(HashName("tst_pit"));
    pad.SetId(HashName("tst_pad"));
    Call("AddDeathRegion('tst_pit') AddLandingRegion('tst_pad') AddDeathRegion('no_region')");
    // The unknown name adds nothing. The other two take slots in the order of the calls, the pit
    // at 0 and the pad at 1.
    ASSERT_EQ(TriggerRegionManager::CountRegions(), 2);
    EXPECT_EQ(TriggerRegionManager::GetRegion(0), &pit);
    EXPECT_EQ(TriggerRegionManager::GetKind(1), TriggerRegionManager::kLanding);
    Call("RemoveRegion('tst_pit')");
    EXPECT_EQ(TriggerRegionManager::CountRegions(), 1);
    // A networked client runs no rules of its own.
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    Call("AddDeathRegion('tst_pit') RemoveRegion('tst_pad')");
    EXPECT_EQ(TriggerRegionManager::CountRegions(), 1);
    // Host rules are back before the next calls, which a client would ignore.
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetSetAmHost(true);
    // Adding the same region again takes another slot. Once the slots are full, further calls are
    // dropped without an error.
    for (int i = 0; i < 40; ++i) Call("AddLandingRegion('tst_pad')");
    EXPECT_EQ(TriggerRegionManager::CountRegions(), TriggerRegionManager::kSlots);
    TriggerRegionManager::Clear();

    // The spawners make objects of the named class in the region, flying along the direction between the corners.
    struct Rocks : GameObjectClass {
        using GameObjectClass::GameObjectClass;
        // Records where an object would be placed and makes none. The spawner must accept the null
        // and go on, or fewer than 40 placements would be recorded.
        Entity* CreateObject(const EntityDesc& desc) override {
            made.push_back(desc.placement);
            return nullptr;
        }
        std::vector<Matrix4> made;
    } rock(HashName("tst_rock"));
    RegionRecord record;
    // Row 3 of the matrix is the position, so the region is a sphere of radius 5 around (10, 0,
    // 0).
    record.matrix.Row(3) = Vector3(10.0f, 0.0f, 0.0f);
    record.radius = 5.0f;
    record.id = HashName("tst_belt");
    record.shape = REGION_SHAPE_SPHERE;
    RedRegion belt;
    belt.ConstructFromRecord(record);
    // The refused calls: an unknown class, a NaN in a corner, a negative count, an unknown region,
    // an unknown path and too few values.
    Call("FillAsteroidRegion('tst_belt', 'no_class', 5, 1, 2, 3, 4, 5, 6) "
         "FillAsteroidRegion('tst_belt', 'tst_rock', 5, 1, 2, 3, 4, 5, 0/0) "
         "FillAsteroidRegion('tst_belt', 'tst_rock', -5, 1, 2, 3, 4, 5, 6) "
         "FillAsteroidRegion('no_belt', 'tst_rock', 5, 1, 2, 3, 4, 5, 6) "
         "FillAsteroidPath('no_lane', 2, 'tst_rock', 5, 1, 2, 3, 4, 5, 6) FillAsteroidPath('tst_lane', 2, 'tst_rock', 1)");
    EXPECT_TRUE(rock.made.empty());
    Call("FillAsteroidRegion('tst_belt', 'tst_rock', 40, 1, 2, 3, 1, 2, 3)");
    ASSERT_EQ(rock.made.size(), 40u);
    // The length is the root of 14, about 3.742, so the heading is about (0.267, 0.535, 0.802).
    const Vector3 heading = Normalized(Vector3(1.0f, 2.0f, 3.0f));
    for (const Matrix4& m : rock.made) {
        const Vector3 off = m.Row(3) - Vector3(10.0f, 0.0f, 0.0f);
        EXPECT_LE(std::sqrt(Dot(off, off)), 5.0f + 1e-4f);
        // Row 2 is the direction of flight; for unit vectors a dot product of 1 means the same
        // direction.
        EXPECT_NEAR(Dot(m.Row(2), heading), 1.0f, 1e-5f) << "equal corners give that exact heading";
    }
}

}  // namespace
