// Level load and unload of a small mission written into a temporary data folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics/scene/Renderable.h"
#include "Source/core/DedicatedDisplay.h"
#include "Source/core/GameState.h"
#include "Source/core/LevelLoad.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/StatusDisplay.h"
#include "Source/net/NetRoles.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetGameQueries.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/EntityClass.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/world/SkyDome.h"
#include "support/LevelHeapLeaks.h"
#include "base/ChunkWriter.h"
#include "base/TerrainChunkWriter.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/Thread.h"
#include "sound/SoundFileThread.h"
#include "support/TempFolder.h"

namespace {

// Filled by Collect with every line the log hands over. SetUp empties it before the callback goes
// in, so a test sees only the lines of its own run.
std::vector<std::string> s_log;
void Collect(const char* line) { s_log.emplace_back(line); }

// The index of the first log line holding the text, or npos. The match is on part of a line, yet
// "ScriptInit" does not hit "ScriptPreInit", so the three script functions stay apart. npos is the
// largest size_t: a missing earlier line therefore fails a "comes before" check, while the last
// one needs its own check against npos.
size_t IndexOf(const char* text) {
    for (size_t i = 0; i < s_log.size(); ++i)
        if (s_log[i].find(text) != std::string::npos) return i;
    return std::string::npos;
}

// Each function prints its own name, so the order of the names in s_log is the order in which the
// game called them.
const char* const kScript =
    "function ScriptPreInit() print(\"ScriptPreInit\") end\n"
    "function ScriptInit() print(\"ScriptInit\") end\n"
    "function ScriptPostLoad() print(\"ScriptPostLoad\") end\n";

// mission.lvl with section "tst1" holding the mission script.
void WriteMission(ChunkWriter& w, const char* script, const TerrainChunkWriter::Grid& g = {}) {
    // The nesting is ucfb, lvl_, section "tst1", then the script and the terrain side by side in
    // that section. The section has to carry the mission name set in SetUp; the last three End
    // calls close section, lvl_ and ucfb in that order. BODY is written by strlen, so it has no
    // terminating zero.
    w.Begin("ucfb");
    w.Begin("lvl_");
    w.BeginSection("tst1");
    w.Begin("scr_");
    w.StringChunk("NAME", "tst1");
    w.Chunk("BODY", script, std::strlen(script));
    w.End();
    // A small flat terrain.
    TerrainChunkWriter t(w);
    t.Begin(g);
    // 256 heights are 16 rows of 16 points; one value for all of them makes the ground flat
    // whatever height range the grid gives.
    t.Heights(std::vector<uint8_t>(256, 2));
    t.End();
    w.End();
    w.End();
    w.End();
}

// common.lvl, read after the root classes exist: one class derived from "prop".
void SaveCommon() {
    // The ASSERT at the end leaves only this helper when the write fails; the calling test goes on
    // and then fails at its load.
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("entc");
    w.StringChunk("BASE", "prop");
    w.StringChunk("TYPE", "tst_crate");
    w.End();
    w.End();
    ASSERT_TRUE(w.SaveTo("data/_lvl_pc/common.lvl"));
}

// Classes of a class list with the given type name.
template <class List>
uint32_t CountOfType(List& list, uint32_t typeHash) {
    // Walks the whole list instead of stopping at the first hit, so a class registered twice shows
    // as 2. The reload test relies on this to see that nothing of the first load was left behind.
    uint32_t n = 0;
    for (typename List::Iterator it(list); it.Get() != nullptr; it.Next())
        if (it.Get()->GetTypeNameHash() == typeHash) ++n;
    return n;
}

uint32_t CountEntityClasses(uint32_t typeHash) { return CountOfType(EntityClassList(), typeHash); }
uint32_t CountWeaponClassesOf(uint32_t typeHash) { return CountOfType(WeaponClass::ClassList(), typeHash); }

// Runs each test in a temporary data folder with the sound file thread started, no display and no
// sound, and the log redirected to s_log. The tests write their mission with Save first and then
// load it, either through GameState::Load directly or through the state machine.
class LevelLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // A "threadsafe" death test starts the test program again for the child, which then runs
        // SetUp itself and has its own sound file thread. A mere fork would copy the calling
        // thread alone, and a load in the child would lack the file thread.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The level files are saved under relative paths, so nothing may be written before the
        // folder has become the working directory.
        ASSERT_TRUE(folder_.Entered());
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
        g_startupOptions.headless = true;
        g_startupOptions.soundOff = true;
        SetMissionName("tst1");
        s_log.clear();
        LogSetCallback(Collect);
        // The callback is in place before the level of this log group is opened; TearDown uses the
        // same mask to silence the group again, and does so before it removes the callback.
        LogSetLevels(1u << 3, 0);
    }
    void TearDown() override {
        LogSetLevels(1u << 3, LOG_SILENT);
        LogSetCallback(nullptr);
        // A test stopped by a failed ASSERT may still be inside the mission state. The reset keeps
        // that state from reaching the next test, and it runs while the file thread is still
        // there.
        GameState::ResetStateMachine();
        StopSoundFileThread();
    }
    // Writes common.lvl along with the mission, since the load reads both. A failed ASSERT here
    // returns from this helper, not from the test.
    void Save(ChunkWriter& w) {
        ASSERT_TRUE(w.SaveTo("data/_lvl_pc/mission.lvl"));
        SaveCommon();
    }

    // Built with the fixture, before SetUp, and destroyed after TearDown, so the files outlast the
    // state reset and the stop of the file thread.
    TempFolder folder_{"sk_levelload", TempFolder::kEnterAsLevelRoot};
};

// Calls Load and Unload without the state machine, so the counts show what these two do by
// themselves. Every count checked after the load has to be back at zero after the unload.
TEST_F(LevelLoad, LoadRegistersTheLevelAndUnloadReleasesEveryCount) {
    ChunkWriter w;
    WriteMission(w, kScript);
    Save(w);
    GameState::Load(GameState::kLoadMission);
    EXPECT_TRUE(AreGameSystemsStarted());
    EXPECT_TRUE(AreSoundsPlayable());
    EXPECT_TRUE(GetAmHost()) << "a local game is the host of its own world";
    LevelResourceCounts c = GetLevelResourceCounts();
    EXPECT_EQ(c.explosionClasses, 1u);
    EXPECT_EQ(c.ordnanceClasses, 15u);
    EXPECT_EQ(c.weaponClasses, 20u);
    EXPECT_GE(c.entityClasses, 47u);   // 46 root classes and the derived one
    EXPECT_EQ(c.regionFactories, 10u);
    EXPECT_EQ(c.pathFactories, 3u);
    EXPECT_EQ(c.luaStateOpen, 1u);
    // This class comes from common.lvl, not from the mission, so finding it shows that the second
    // file was read as well.
    EXPECT_NE(FindEntityClass(HashName("tst_crate")), nullptr);
    EXPECT_NE(FindEntityClass(0xBA5B0537u), nullptr) << "godray label registered by hash";
    EXPECT_NE(IndexOf("ScriptPreInit"), std::string::npos) << "pre-init script ran";
    float lo[3], hi[3];
    GetMissionCollisionBox(lo, hi);
    EXPECT_EQ(lo[0], -1024.0f);
    EXPECT_EQ(hi[2], 1024.0f);
    // The sky dome is made after the renderer's start-up empties the render
    // layers: it stays in layer 0 and its sky fog layer in layer 5.
    ASSERT_NE(SkyDome::Get(), nullptr);
    EXPECT_TRUE(SkyDome::Get()->IsActive());
    EXPECT_GE(GetRenderLayerCount(5), 1u);

    GameState::Unload(GameState::kLoadMission);
    EXPECT_EQ(SkyDome::Get(), nullptr);
    // The counts are a snapshot held by value; they have to be fetched again after the unload.
    c = GetLevelResourceCounts();
    EXPECT_FALSE(AreSoundsPlayable());
    EXPECT_EQ(c.poolsHoldingMemory, 0u);
    EXPECT_EQ(c.entityClasses, 0u);
    EXPECT_EQ(c.weaponClasses, 0u);
    EXPECT_EQ(c.ordnanceClasses, 0u);
    EXPECT_EQ(c.explosionClasses, 0u);
    EXPECT_EQ(c.regionFactories, 0u);
    EXPECT_EQ(c.pathFactories, 0u);
    EXPECT_EQ(c.objectIds, 0u);
    EXPECT_EQ(c.pooledNames, 0u);
    EXPECT_EQ(c.scheduledTasks, 0u);
    EXPECT_EQ(c.luaStateOpen, 0u);
}

// Takes one mission through the state machine: enter, play, pause, enter again while running,
// leave. The counts of the first entry are kept and compared with those after the second, so
// anything a reload leaves behind or registers twice shows as a difference.
TEST_F(LevelLoad, MissionStateRunsTheScriptsInOrderAndReloadsCleanly) {
    LevelHeapObjectsAreNotLeaks unreported;   // the prop class the level derives
    ChunkWriter w;
    WriteMission(w, kScript);
    Save(w);
    GameState::SetState(GameState::kMissionId);
    ASSERT_TRUE(GameState::Frame());   // enters: load, start, finish
    const size_t pre = IndexOf("ScriptPreInit");
    const size_t init = IndexOf("ScriptInit");
    const size_t post = IndexOf("ScriptPostLoad");
    ASSERT_NE(post, std::string::npos);
    EXPECT_LT(pre, init);
    EXPECT_LT(init, post);
    EXPECT_TRUE(IsMissionLoaded());
    const LevelResourceCounts first = GetLevelResourceCounts();
    EXPECT_GT(first.terrainBytes, 0u);
    EXPECT_EQ(first.terrainObjects, 2u);

    const MissionFrameCounts entered = GetMissionFrameCounts();   // the entering frame updates too
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(GameState::Frame());
    const MissionFrameCounts played = GetMissionFrameCounts();
    // The counters are compared as differences because the entering frame has already counted:
    // three more frames must add exactly three updates, three host ticks and three presented
    // frames.
    EXPECT_EQ(played.frames - entered.frames, 3u);
    EXPECT_EQ(played.hostTicks - entered.hostTicks, 3u) << "local play simulates through the host ticks";
    EXPECT_FALSE(IsGameSocketOpen()) << "single player opens no socket";
    EXPECT_EQ(played.presentedFrames - entered.presentedFrames, 3u);

    PauseGame();
    ASSERT_TRUE(GameState::Frame());
    // The paused frame is compared with the counts taken just before the pause: the ticks stand
    // still while the frozen frames rise by one.
    EXPECT_EQ(GetMissionFrameCounts().hostTicks, played.hostTicks) << "no tick while paused";
    EXPECT_EQ(GetMissionFrameCounts().frozenFrames, played.frozenFrames + 1);
    ResumeGame();

    GameState::SetState(GameState::kMissionId);   // the running state again: exit, unload, load, enter
    ASSERT_TRUE(GameState::Frame());
    // Loads less unloads is the number of levels held now. A re-entry that loaded without
    // unloading first would give 2.
    EXPECT_EQ(GetLevelLoadCount() - GetLevelUnloadCount(), 1u);
    const LevelResourceCounts again = GetLevelResourceCounts();
    EXPECT_EQ(again.entityClasses, first.entityClasses);
    EXPECT_EQ(again.objectIds, first.objectIds);
    EXPECT_EQ(again.terrainBytes, first.terrainBytes);
    EXPECT_EQ(again.regions, first.regions);
    EXPECT_EQ(CountEntityClasses(HashName("prop")), 1u);
    EXPECT_EQ(CountEntityClasses(HashName("tst_crate")), 1u);
    EXPECT_EQ(CountWeaponClassesOf(HashName("laser")), 1u);

    // State 0 ends the machine: the same Frame call that returns false has already left the
    // mission, as the zero counts below show.
    GameState::SetState(0);
    EXPECT_FALSE(GameState::Frame());
    const LevelResourceCounts after = GetLevelResourceCounts();
    EXPECT_EQ(after.entityClasses, 0u);
    EXPECT_EQ(after.terrainBytes, 0u);
    EXPECT_EQ(after.regions, 0u);
    EXPECT_EQ(after.terrainObjects, 0u);
}

// WIFEXITED comes first because WEXITSTATUS means something only for a process that exited by
// itself. A child killed by a signal, as in a crash, gives false, so the tests using this accept
// an orderly stop and not a crash.
bool NonZeroExit(int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }

// No file is saved, so the load finds an empty folder. The pattern also checks that the message
// names the folder searched; the brackets are escaped because it is a regular expression.
TEST_F(LevelLoad, MissingMissionFileIsFatalWithNonZeroExit) {
    EXPECT_EXIT(GameState::Load(GameState::kLoadMission), NonZeroExit,
                "Could not open mission.lvl: .* \\(looked in data/_lvl_pc/ below /");
}

// mission.lvl is valid but holds only the section "other", so the script for "tst1" has to come
// from MISSION/tst1.lvl. The first load stops for want of that file; once it is written, the same
// mission.lvl loads.
TEST_F(LevelLoad, MissionWithoutItsScriptReadsTheMissionFolderFileOrStops) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("lvl_");
    w.BeginSection("other");
    w.End();
    w.End();
    w.End();
    Save(w);
    // The fatal load happens in a child process, so this process has loaded nothing when the
    // second load starts below.
    EXPECT_EXIT(GameState::Load(GameState::kLoadMission), NonZeroExit, "Could not open MISSION.tst1\\.lvl");

    mkdir("data/_lvl_pc/MISSION", 0755);
    // The mission's own file has the script directly below ucfb, with no lvl_ and no section
    // around it.
    ChunkWriter own;
    own.Begin("ucfb");
    own.Begin("scr_");
    own.StringChunk("NAME", "tst1");
    own.Chunk("BODY", kScript, std::strlen(kScript));
    own.End();
    own.End();
    ASSERT_TRUE(own.SaveTo("data/_lvl_pc/MISSION/tst1.lvl"));
    GameState::Load(GameState::kLoadMission);
    EXPECT_NE(IndexOf("ScriptPreInit"), std::string::npos);
    GameState::Unload(GameState::kLoadMission);
}

// Damages a good mission in three ways and expects an exit with a message for each. A crash by
// signal would fail NonZeroExit.
TEST_F(LevelLoad, CorruptMissionFilesGiveAClearMessageNotACrash) {
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        ChunkWriter w;
        WriteMission(w, kScript);
        std::vector<uint8_t> bytes = w.Bytes();
        if (variant == 0) bytes.resize(bytes.size() / 2);   // truncated
        if (variant == 1) {
            // the script chunk claims far more bytes than the file has
            for (size_t i = 0; i + 8 <= bytes.size(); i += 4)
                if (std::memcmp(&bytes[i], "scr_", 4) == 0) {
                    // The size field is the four bytes after the tag. The loop asks for i + 8 <=
                    // size, so both the tag compared and the size overwritten lie inside the
                    // buffer.
                    const uint32_t huge = 0x7FFFFFF0u;
                    std::memcpy(&bytes[i + 4], &huge, 4);
                    break;
                }
        }
        // A chunk header takes 8 bytes, four of tag and four of size; 5 bytes hold the tag and one
        // byte of the size.
        if (variant == 2) bytes.resize(5);   // not even a header
        FILE* f = std::fopen("data/_lvl_pc/mission.lvl", "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        EXPECT_EXIT(GameState::Load(GameState::kLoadMission), NonZeroExit, "Could not open");
    }
}

}  // namespace

namespace {

// Checks what the finished load sets up for the local player, then drives the waiting text through
// its blink by hand with GameUpdate.
TEST_F(LevelLoad, FinishedMissionBuildsItsTextGroupsHintsAndTheWaitingTextBlinksInANetworkGame) {
    ChunkWriter w;
    WriteMission(w, kScript);
    Save(w);
    ResetDedicatedStatus();
    ResetSoldierHints();
    GetProfile(0)->Reset(u"tst_trooper");
    // The option is set before the mission is entered, because the hint state checked below is the
    // one the entry leaves.
    GetProfile(0)->SetHintsOn(false);
    GameState::SetState(GameState::kMissionId);
    ASSERT_TRUE(GameState::Frame());
    // A reference, not a copy: the checks after each GameUpdate read the live group.
    const MissionTextGroup& wait = GetWaitForHostGroup();
    EXPECT_TRUE(wait.built);
    EXPECT_TRUE(wait.onScreen);
    EXPECT_FALSE(wait.shown);
    EXPECT_TRUE(wait.textVisible);
    EXPECT_EQ(wait.y, -30.0f);
    EXPECT_FALSE(GetDemoTextGroup().built);
    EXPECT_EQ(GetSoldierHintsState(0), 0) << "the profile's hint option";
    EXPECT_FALSE(GetDedicatedTitleGroup().built);
    EXPECT_EQ(GetDedicatedStatusPrints(), 0u);

    // A local game never blinks the waiting text.
    GameUpdate(0.25f, 0.25f);
    EXPECT_EQ(wait.blinkPhase, 0.0f);

    // Networked: the host game runs (no waiting text), the text blinks on the game step.
    SetNetGamePending(true);
    SetNetGameActive(true);
    ASSERT_TRUE(IsNetworkGame());
    // Each row holds the phase before an update and the alpha that update produces from it. The
    // blink repeats after 1.0, so 1.5 gives 255 just as 0.5 does; halfway up, 127.5 is cut to 127.
    struct Blink {
        float phase;
        uint8_t alpha;
    } blinks[] = {{0.0f, 0}, {0.25f, 127}, {0.5f, 255}, {0.75f, 127}, {1.0f, 0}, {1.5f, 255}};
    for (const Blink& b : blinks) {
        SCOPED_TRACE(b.phase);
        EXPECT_FLOAT_EQ(wait.blinkPhase, b.phase);
        // The phase moves by the first argument and not by the 0.1 of the second. The step is 0.5
        // at phase 1.0 so that the next row starts at 1.5 instead of 1.25.
        GameUpdate(b.phase == 1.0f ? 0.5f : 0.25f, 0.1f);
        EXPECT_EQ(wait.alpha, b.alpha);
        EXPECT_FALSE(wait.shown);
    }
    // The network flags and the profiles outlive the fixture, so they are put back here; left on,
    // they would make the following tests network games.
    SetNetGameActive(false);
    SetNetGamePending(false);
    GameState::SetState(0);
    EXPECT_FALSE(GameState::Frame());
    ResetProfiles();
}

}  // namespace

namespace {

// Covers what the load hands to the network code, then runs a pre-game countdown on a clock the
// test moves itself, so no real time passes.
TEST_F(LevelLoad, AFinishedMissionSetsTheNetworkWorldAndTheGameUpdateRunsTheCountdown) {
    TerrainChunkWriter::Grid g;
    g.cellSize = 4.0f;
    g.minHeight = -30.0f;
    g.maxHeight = 620.0f;
    ChunkWriter w;
    WriteMission(w, kScript, g);
    Save(w);
    GameState::SetState(GameState::kMissionId);
    ASSERT_TRUE(GameState::Frame());

    // 16 points of 4 units: x from -32 to 28, z from -28 to 32.
    Vector3 lo, hi;
    ASSERT_TRUE(GetWorldBoundsBox(&lo, &hi));
    EXPECT_EQ(lo.x, -32.0f);
    EXPECT_EQ(lo.y, -30.0f);
    EXPECT_EQ(lo.z, -28.0f);
    EXPECT_EQ(hi.x, 28.0f);
    EXPECT_EQ(hi.y, 620.0f);
    EXPECT_EQ(hi.z, 32.0f);
    // The extents are the greatest distances from the origin: 32 among -32, 28, -28 and 32, and
    // 620 among -30 and 620.
    EXPECT_EQ(GetNetHorizontalExtent(), 32.0f);
    EXPECT_EQ(GetNetVerticalExtent(), 620.0f);

    // The mission's characters, spawn counts and team sides as the network reads them.
    EXPECT_EQ(GetLocalPlayerCharacter(0), Character::GetActive(GetLocalPlayerSlot(0)));
    EXPECT_EQ(GetLocalPlayerCharacter(1), nullptr) << "one local player";
    ASSERT_NE(SpawnManager::Get(), nullptr);
    SpawnManager::Get()->SetUnitCount(2, 5);
    EXPECT_EQ(GetSpawnTableEntry(2), 5);
    EXPECT_EQ(GetSpawnTableEntry(8), 0);
    SetTeamSide(3, 42);
    EXPECT_EQ(FindTeamSideIndex(42), 3);
    EXPECT_EQ(FindTeamSideIndex(4242), -1);

    // A hosted network game: each game update advances the pre-game countdown.
    static uint64_t s_counter = 0;
    // Static so that the lambda can read it without a capture; a lambda that captures would not
    // convert to a plain function pointer. It keeps its value between runs of the test, hence the
    // reset.
    s_counter = 0;
    // The counter runs at 1000 per second, so 1200 is 1.2 s and 3500 is 3.5 s.
    NetSetClockCounter([] { return s_counter; }, 1000);
    // Takes in counter 0 before the countdown starts, so that the later values are measured from
    // there.
    NetAdvanceClock(false);
    SetNetGamePending(true);
    SetNetGameActive(true);
    ASSERT_TRUE(IsNetParticipant());
    SetPreGameTime(2);
    SetPreGameCountdown(true);
    s_counter = 1200;
    NetAdvanceClock(false);
    GameUpdate(0.25f, 0.25f);
    EXPECT_TRUE(IsPreGameCountdownActive());
    // At 1.2 s of a pre-game time of 2 the countdown is still running and 1 is left.
    EXPECT_EQ(GetPreGameRemaining(), 1);
    s_counter = 3500;
    NetAdvanceClock(false);
    GameUpdate(0.25f, 0.25f);
    EXPECT_FALSE(IsPreGameCountdownActive()) << "3 s past a pre-game time of 2";
    EXPECT_TRUE(HasPreGameJustEnded());
    SetNetGameActive(false);
    SetNetGamePending(false);
    // Takes the test's counter out again and replaces the pre-game time of 2, so neither stays for
    // later tests.
    NetSetClockCounter(nullptr, 0);
    SetPreGameTime(45);
    GameState::SetState(0);
    EXPECT_FALSE(GameState::Frame());
}

}  // namespace

namespace {

// A task of the secondary pass (group 0) that counts its runs.
class CountingTask : public Thread {
public:
    // Returning true keeps the task scheduled: the test counts a second run after the first.
    bool Run(float) override {
        ++runs;
        return true;
    }
    int runs = 0;
};

// The status and scope displays run in the secondary pass: a local game's frame runs that pass (in its
// presentation), a paused one runs no pass.
TEST_F(LevelLoad, ALocalGamesFrameRunsTheSecondaryPassOfTheMissionDisplays) {
    ChunkWriter w;
    WriteMission(w, kScript);
    Save(w);
    GameState::SetState(GameState::kMissionId);
    ASSERT_TRUE(GameState::Frame());
    ASSERT_FALSE(IsNetworkGame());
    ASSERT_NE(StatusDisplayThread::Get(), nullptr);
    EXPECT_TRUE(StatusDisplayThread::Get()->IsRunning());
    // The task lives on the stack, so it has to be stopped before the test ends; otherwise the
    // scheduler would keep a pointer to a dead object.
    CountingTask task;
    task.Start(0, 0);
    GameUpdate(0.25f, 0.25f);
    EXPECT_EQ(task.runs, 1) << "a local frame ran no secondary pass";
    PauseGame();
    // Run while paused, so the count must stay at 1; the update after ResumeGame brings it to 2
    // and shows that the task was held back, not removed.
    GameUpdate(0.25f, 0.25f);
    EXPECT_EQ(task.runs, 1) << "a paused frame runs no pass";
    ResumeGame();
    GameUpdate(0.25f, 0.25f);
    EXPECT_EQ(task.runs, 2);
    task.Stop();
    GameState::SetState(0);
    EXPECT_FALSE(GameState::Frame());
}

}  // namespace
