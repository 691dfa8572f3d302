/*
 * Checks the state that RegisterStaticObjects leaves behind: the named memory pools, the table of
 * type ids, the console commands and variables, and the task singletons. The fixture calls it
 * before each test, so when several tests share a process all but the first run on objects that
 * were registered earlier. The expected names are spelled out in tables here and compared with the
 * accessors and, for pools, with the live global list as well. Switches and settings are global
 * too, so a test that changes one puts it back before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Graphics/PC/HardwareProfile.h"
#include "Source/core/StaticRegistration.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/ProfileServices.h"
#include "Source/effects/OvEffectThread.h"
#include "Source/net/QosTextSwitch.h"
#include "Source/hud/FlashyTextManager.h"
#include "Source/shell/PauseReverbSwitch.h"
#include "Source/world/PAManagerInterpolator.h"
#include "Source/world/PropGeneratorThread.h"
#include "base/Console.h"
#include "base/ConsoleEntry.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/Thread.h"

namespace {

// The names mission scripts resize pools by: spelled out here independently.
const char* const kExpectedPools[] = {
    "AIGoal", "Aimer", "AmmoCounter", "Asteroid", "BaseHint", "ConnectivityGraphFollower", "Decal",
    "EntityAutomek", "EntityBuildingArmedDynamic", "EntityCarrier", "EntityDefenseGridTurret", "EntityFlyer",
    "EntityHover", "EntityLight", "EntityMine", "EntityPortableTurret", "EntityRemoteTerminal", "EntityRollgard",
    "EntityWalker", "OvEffectObject::OffsetMatrix", "GuiManager::Event", "LightFlash",
    "LightningBoltEffectObject", "MountedTurret", "Music", "RayRequest", "ShieldEffect", "SoldierAnimation",
    "SpaceAssault::ViewportData", "StickInfo", "TeamAssist", "TentacleSimulator", "Timer", "TreeGridStack",
    "TriggerSoundRegion", "TriggerSoundRegion::Group", "TriggerSoundRegion::Properties",
    "VehicleSpawn::VehicleTracker", "WalkerBlend", "WalkerBlendUnit", "WalkerLegPair",
};
// Compared index by index, so the order counts as much as the spelling. The ids are not listed:
// each one is expected to be HashName of the name in its row. "white" is the name whose hash
// DefaultColorNameHash must return.
const char* const kExpectedTypes[] = {
    "Agent", "AIGoal", "Asteroid", "AsteroidClass", "ConquestGoal", "Controller", "CTFGoal", "CTFGoalD",
    "DeathmatchGoal", "DefendGoal", "DestroyGoal", "EntityTrap", "EntityTrapClass", "EntityWalker",
    "EntityWalkerClass", "FollowGoal", "GameObject", "GameObjectClass", "IFaceSoldierAnimator",
    "RotatingModel", "white",
};

class RecordingConsole : public Console {
public:
    // Appends rather than replaces, so a command that prints in several calls can be compared as
    // one text.
    void Print(const char* text) override { printed += text; }
    std::string printed;
};

// Position of each pool in the global list, -1 when missing (exact spelling).
std::vector<int> PoolPositions() {
    std::vector<int> positions;
    for (const char* name : kExpectedPools) {
        int position = -1;
        int i = 0;
        // The index advances together with the list pointer, and the walk goes on after a match.
        // If a name were in the list twice, the later position would be reported: in A, B, A the
        // name A gives 2.
        for (MemoryPool* p = MemoryPool::GetPoolList().first; p != nullptr; p = p->GetNext(), ++i)
            if (std::strcmp(p->GetName(), name) == 0) position = i;
        positions.push_back(position);
    }
    return positions;
}

class StaticRegistration : public ::testing::Test {
protected:
    // Runs before each test and may therefore find everything registered already; the tests depend
    // on a repeated call changing nothing.
    void SetUp() override { RegisterStaticObjects(); }
};

TEST_F(StaticRegistration, NamedPoolsExistInOrderWithoutMemory) {
    ASSERT_TRUE(AreStaticObjectsRegistered());
    // Fatal on purpose: the loop below runs to the registered count and indexes kExpectedPools
    // with it, so a larger count would read past the table.
    ASSERT_EQ(GetStaticPoolNameCount(), static_cast<int>(std::size(kExpectedPools)));
    for (int i = 0; i < GetStaticPoolNameCount(); ++i) EXPECT_STREQ(GetStaticPoolName(i), kExpectedPools[i]);
    // One below and one past the valid range both give null, so callers can probe an index without
    // knowing the count.
    EXPECT_EQ(GetStaticPoolName(-1), nullptr);
    EXPECT_EQ(GetStaticPoolName(GetStaticPoolNameCount()), nullptr);

    const std::vector<int> positions = PoolPositions();
    // Position of the last pool whose order was checked. Starting at -1 lets the first one sit at
    // position 0.
    int previous = -1;
    for (size_t i = 0; i < positions.size(); ++i) {
        SCOPED_TRACE(kExpectedPools[i]);
        // PoolPositions reports a missing name as -1, which ends the test here with the pool's
        // name in the trace.
        ASSERT_GE(positions[i], 0);
        MemoryPool* pool = MemoryPool::Find(kExpectedPools[i]);
        ASSERT_NE(pool, nullptr);
        EXPECT_GT(pool->GetElementSize(), 0u);
        // The owner rows are their modules' own pools, registered (and, in this program, used by
        // other tests) by those modules.
        bool owned = false;
        for (const char* owner : {"AmmoCounter", "Asteroid", "BaseHint", "ConnectivityGraphFollower", "Decal", "EntityAutomek",
                                  "EntityBuildingArmedDynamic", "EntityCarrier", "EntityDefenseGridTurret", "EntityFlyer",
                                  "EntityHover", "EntityLight", "EntityWalker", "WalkerLegPair", "EntityMine",
                                  "EntityPortableTurret", "EntityRemoteTerminal", "GuiManager::Event", "LightFlash",
                                  "LightningBoltEffectObject", "MountedTurret", "Music", "OvEffectObject::OffsetMatrix", "RayRequest", "ShieldEffect",
                                  "StickInfo", "TentacleSimulator", "Timer", "TreeGridStack", "TriggerSoundRegion",
                                  "TriggerSoundRegion::Group", "TriggerSoundRegion::Properties", "VehicleSpawn::VehicleTracker",
                                  "WalkerBlend", "WalkerBlendUnit"})
            owned = owned || std::strcmp(kExpectedPools[i], owner) == 0;
        // Skipping leaves `previous` as it was, so order is compared among the remaining names:
        // after Aimer the next pool checked is EntityRollgard, and the owned ones between them may
        // sit anywhere in the list.
        if (owned) continue;
        // These pools are registered by name and element size alone; no storage may have been
        // taken for them yet.
        EXPECT_FALSE(pool->HoldsMemory());
        EXPECT_GT(positions[i], previous);
        previous = positions[i];
    }
}

TEST_F(StaticRegistration, TypeIdsAreTheNameHashesInOrder) {
    ASSERT_EQ(GetStaticTypeIdCount(), static_cast<int>(std::size(kExpectedTypes)));
    for (int i = 0; i < GetStaticTypeIdCount(); ++i) {
        const StaticTypeId* t = GetStaticTypeId(i);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->name, kExpectedTypes[i]);
        EXPECT_EQ(t->id, HashName(kExpectedTypes[i]));
    }
    EXPECT_EQ(GetStaticTypeId(GetStaticTypeIdCount()), nullptr);
    EXPECT_EQ(FindStaticTypeId("EntityWalker"), HashName("EntityWalker"));
    // An unknown name and a null name both give 0, so 0 stands for "not found" in a lookup result.
    EXPECT_EQ(FindStaticTypeId("NoSuchClass"), 0u);
    EXPECT_EQ(FindStaticTypeId(nullptr), 0u);
    EXPECT_EQ(DefaultColorNameHash(), HashName("white"));
    // This hash comes from HashNameCrc, not from the HashName used for the type ids, so the two
    // must not be exchanged.
    EXPECT_EQ(DummyRootBoneHash(), HashNameCrc("DummyRoot"));
    EXPECT_NE(DummyRootBoneHash(), 0u);
}

TEST_F(StaticRegistration, RegisteringTwiceDuplicatesNothing) {
    // Taken after SetUp has registered everything, so growth in any of these figures comes from
    // the two extra calls below.
    const uint32_t pools = MemoryPool::GetPoolList().count;
    const uint32_t nextSerial = Thread::PeekNextSerial();
    const std::vector<int> positions = PoolPositions();
    RegisterStaticObjects();
    RegisterStaticObjects();
    EXPECT_EQ(MemoryPool::GetPoolList().count, pools);
    EXPECT_EQ(PoolPositions(), positions);
    EXPECT_EQ(GetStaticTypeIdCount(), static_cast<int>(std::size(kExpectedTypes)));
    EXPECT_EQ(Thread::PeekNextSerial(), nextSerial);   // no task constructed again
    // The console names are taken: registering them again is refused.
    EXPECT_EQ(ConsoleRegisterCommand("Hardware", &HardwareConsoleCommand), 0);
    // The spelling differs from "walker.ShowDamage" in case alone, and the refusal shows that
    // console names match without regard to case.
    EXPECT_EQ(ConsoleRegisterVariable("WALKER.showdamage", {17, &WalkerShowDamageSwitch()}), 0);
}

TEST_F(StaticRegistration, ConsoleSwitchesAnswerAndChange) {
    ConsoleEntry* show = ConsoleFindEntry("walker.ShowDamage");
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->type, 17u);
    // The entry holds the address of the live switch, so a console change is seen at once by code
    // that reads it, with no copying step.
    EXPECT_EQ(show->value.address, &WalkerShowDamageSwitch());
    EXPECT_EQ(WalkerShowDamageSwitch(), 0);

    EXPECT_EQ(ConsoleExecute(nullptr, "walker.ShowDamage 1"), 1);
    EXPECT_EQ(WalkerShowDamageSwitch(), 1);
    RecordingConsole console;
    EXPECT_EQ(ConsoleExecute(&console, "walker.ShowDamage"), 1);   // toggles back and shows it
    // The output carries the name without its "walker." prefix.
    EXPECT_EQ(console.printed, "ShowDamage = 0\n");
    EXPECT_EQ(WalkerShowDamageSwitch(), 0);

    EXPECT_EQ(ConsoleExecute(nullptr, "debug.TogglePauseReverb 1"), 1);
    EXPECT_EQ(PauseReverbSwitch(), 1);
    // Set back by hand, because the switch outlives this test.
    PauseReverbSwitch() = 0;

    // The starting value is read, not assumed, since the switch is global. Two console commands
    // and ToggleQOSDisplay flip the same switch: after the four flips below it is back at this
    // value.
    const uint8_t qos = QosTextSwitch();
    EXPECT_EQ(ConsoleExecute(nullptr, "net.toggleqostext"), 1);
    EXPECT_NE(QosTextSwitch(), qos);
    EXPECT_EQ(ConsoleExecute(nullptr, "net.toggleqostext"), 1);
    EXPECT_EQ(QosTextSwitch(), qos);
    EXPECT_EQ(ConsoleExecute(nullptr, "debugmenu.ToggleQosDisplay"), 1);
    EXPECT_NE(QosTextSwitch(), qos);
    ToggleQOSDisplay();
    EXPECT_EQ(QosTextSwitch(), qos);
}

TEST_F(StaticRegistration, HardwareCommandPrintsTheAdapterFacts) {
    RecordingConsole console;
    EXPECT_EQ(ConsoleExecute(&console, "Hardware"), 1);
    // Compares the whole text, so the order of the lines counts. The speed is asked for at run
    // time because it differs between machines.
    EXPECT_EQ(console.printed,
              "Vendor Id 0x0\n"
              "Device Id 0x0\n"
              "No match found in device.def ... override options not used! \n"
              "Processor Speed " + std::to_string(GetCpuMhz()) + " Mhz\n");
    EXPECT_EQ(ConsoleExecute(nullptr, "Hardware"), 1);   // no console: prints nowhere
}

TEST_F(StaticRegistration, TaskSingletonsExistStoppedInOrder) {
    // Listed in the order in which they must have been constructed; the serials below prove it.
    Thread* tasks[] = {&FlashyTextManager::Instance(), &OvEffectThread::Instance(),
                       &PAManagerInterpolator::Instance(), &PropGeneratorThread::Instance()};
    for (size_t i = 0; i < std::size(tasks); ++i) {
        EXPECT_FALSE(tasks[i]->IsRunning());
        if (i > 0) {
            // Greater is enough: the serials need not be consecutive, so other threads may be
            // constructed in between.
            EXPECT_GT(tasks[i]->GetSerial(), tasks[i - 1]->GetSerial());
        }
    }
}

// "render.ShadowDetail" sets the live settings and the current profile's record; other arguments change nothing.
TEST_F(StaticRegistration, TheShadowDetailCommandSetsTheLiveAndProfileDetail) {
    const VideoSettings saved = GetVideoSettings();
    // There may be no current profile; the command must then still change the live settings, and
    // the profile checks are left out.
    PlayerProfile* profile = GetCurrentProfile();
    const uint32_t profileSaved = profile != nullptr ? profile->video.shadowDetail : 0;
    EXPECT_EQ(ConsoleExecute(nullptr, "render.ShadowDetail 0"), 1);
    EXPECT_EQ(GetVideoSettings().shadowDetail, 0u);
    if (profile != nullptr) EXPECT_EQ(profile->video.shadowDetail, 0u);
    // Out of range, missing, not a number, and a number of two digits: reading just the first
    // digit of "12" would give 1. The detail was set to 0 before, so a wrongly accepted argument
    // shows up as a change.
    for (const char* bad : {"render.ShadowDetail 3", "render.ShadowDetail", "render.ShadowDetail x", "render.ShadowDetail 12"}) {
        ConsoleExecute(nullptr, bad);
        EXPECT_EQ(GetVideoSettings().shadowDetail, 0u) << bad;
    }
    EXPECT_EQ(ConsoleExecute(nullptr, "render.ShadowDetail 2"), 1);
    EXPECT_EQ(GetVideoSettings().shadowDetail, 2u);
    // The live settings and the profile's record are separate copies, so each is restored.
    SetVideoSettings(saved);
    if (profile != nullptr) profile->video.shadowDetail = profileSaved;
}

}  // namespace
