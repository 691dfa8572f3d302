// Effects over load, play and unload rounds of a small mission: the classes of
// its "fx__" chunks, instances spawned and left running, and nothing of the
// level left (instances, classes, managers, pooled elements) after each unload.
#include <gtest/gtest.h>

#include <cstring>

#include "Source/core/GameState.h"
#include "Source/core/LevelLoad.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/effects/EffectFramework.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/ParticleEmitter.h"
#include "Source/effects/ParticleEmitterInfoData.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "Source/net/NetEntry.h"
#include "base/ChunkWriter.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/TerrainChunkWriter.h"
#include "sound/SoundFileThread.h"
#include "support/LevelHeapLeaks.h"
#include "support/TempFolder.h"

namespace {

using V = ChunkWriter::Value;

// Writes two level files into a temporary folder and drives the state machine through the same
// mission three times, so that anything one unload leaves behind would disturb the next round.
// SaveLevels uses relative paths and therefore runs after SetUp has entered that folder, and
// before the first SetState. Each round loads, leaves effects running for a few frames, then
// switches to state 0 and expects the counts and pools back at zero.
const char* const kScript = "function ScriptInit() end\n";

void SaveLevels() {
    ChunkWriter m;
    m.Begin("ucfb");
    m.Begin("lvl_");
    // SetUp passes the same "tst1" to SetMissionName; change the names together.
    m.BeginSection("tst1");
    m.Begin("scr_");
    m.StringChunk("NAME", "tst1");
    // strlen leaves out the terminating zero, so the body holds just the script's characters.
    m.Chunk("BODY", kScript, std::strlen(kScript));
    m.End();
    TerrainChunkWriter t(m);
    t.Begin(TerrainChunkWriter::Grid{});
    t.Heights(std::vector<uint8_t>(256, 2));
    t.End();
    m.End();
    m.End();
    m.End();
    ASSERT_TRUE(m.SaveTo("data/_lvl_pc/mission.lvl"));

    // common.lvl: a prop class and two emitter classes, the second with a nested one.
    ChunkWriter c;
    c.Begin("ucfb");
    c.Begin("entc");
    c.StringChunk("BASE", "prop");
    c.StringChunk("TYPE", "tst_crate");
    c.End();
    for (const char* name : {"tst_smoke", "tst_burst"}) {
        c.Begin("fx__");
        c.U32Chunk("INFO", HashName(name));
        c.Property(0xCEBB215Fu, {});
        c.Begin("SCOP");
        c.Property(0x865D5C88u, {V(-1.0f)});   // unlimited
        c.Property(0x33CBB418u, {V(2.0f)});
        c.Property(0xF1773BF8u, {});
        c.Begin("SCOP");
        c.Property(0x5212ABEEu, {V(0.5f)});
        c.End();
        // The key that opened the outer scope comes again inside it, which nests a second scope of
        // the same kind in each class.
        c.Property(0xCEBB215Fu, {});
        c.Begin("SCOP");
        c.Property(0x865D5C88u, {V(4.0f)});
        c.Property(0x33CBB418u, {V(4.0f)});
        c.End();
        c.End();
        c.End();
    }
    c.End();
    ASSERT_TRUE(c.SaveTo("data/_lvl_pc/common.lvl"));
}

class EffectLevelRounds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Entered());
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
        g_startupOptions.headless = true;
        g_startupOptions.soundOff = true;
        SetMissionName("tst1");
    }
    // Runs after a failed ASSERT too, when the mission may still be the current state; hence the
    // reset here although each completed round ends with one.
    void TearDown() override {
        GameState::ResetStateMachine();
        NetLevelLoad(false);   // the shell's roles, as the load of the shell gives them
        StopSoundFileThread();
    }
    TempFolder folder_{"sk_effect_rounds", TempFolder::kEnterAsLevelRoot};
};

TEST_F(EffectLevelRounds, EveryRoundReadsTheClassesAndUnloadLeavesNothing) {
    LevelHeapObjectsAreNotLeaks unreported;   // the prop class the level derives
    SaveLevels();
    // Static because the effects that follow it are given its address and go on running over later
    // frames.
    static Vector3 point(0, 1, 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        GameState::SetState(GameState::kMissionId);
        ASSERT_TRUE(GameState::Frame());   // load, start, finish
        ASSERT_TRUE(OvEffect::AreEffectsLive());
        // One for each "fx__" chunk, nested scopes not counted. It must be 2 again in later
        // rounds, not 4 and 6.
        EXPECT_EQ(GetEffectReadCounts().entered, 2u);
        OvEffectClass* smoke = OvEffectClass::Find(HashName("tst_smoke"));
        OvEffectClass* burst = OvEffectClass::Find(HashName("tst_burst"));
        ASSERT_NE(smoke, nullptr);
        ASSERT_NE(burst, nullptr);
        // Left running at the unload: placed, following a point, draining.
        for (int i = 0; i < 4; ++i)
            if (OvEffectObject* e = (i % 2 ? smoke : burst)->CreateInstance()) e->PlaceAtPointUpright(&point, i < 2);
        for (int f = 0; f < 5; ++f) ASSERT_TRUE(GameState::Frame());
        // Removed without ever being placed. It may still be draining or already gone, so the
        // count below is a lower bound.
        if (OvEffectObject* e = smoke->CreateInstance()) e->Remove();
        EXPECT_GE(OvEffectObject::GetLiveCount(), 4);
        // Proves that the pool was in use, without which the zero after the unload would show
        // nothing.
        EXPECT_GT(ParticleEmitterInfoData::Pool().GetInUse(), 0u);

        GameState::SetState(0);
        EXPECT_FALSE(GameState::Frame());   // exit and unload
        EXPECT_FALSE(OvEffect::AreEffectsLive());
        EXPECT_EQ(OvEffectObject::GetLiveCount(), 0);
        EXPECT_EQ(OvEffectClass::GetCount(), 0u);
        EXPECT_EQ(OvEffect::GetCount(), 0u);
        EXPECT_EQ(ParticleEmitterObject::Pool().GetInUse(), 0u);
        EXPECT_EQ(ParticleEmitter::Pool().GetInUse(), 0u);
        EXPECT_EQ(ParticleEmitterInfoData::Pool().GetInUse(), 0u);
        EXPECT_EQ(OvEffectObject::GetOffsetMatrixPool().GetInUse(), 0u);
        // The machine has run to its end in state 0; the reset lets the next round enter the
        // mission afresh.
        GameState::ResetStateMachine();
    }
}

}  // namespace
