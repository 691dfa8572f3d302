// Melee combo sources: the sample saber's combo compiled into a "comb" chunk
// that the game's reader takes (named words written as texts of their
// hashes), and malformed files stopped with their line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/soldier/Combo.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationParams.h"
#include "Source/soldier/SoldierChunkReaders.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/FuzzSeedFiles.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Builds the sample combo from the source tree, opens the resulting chunk by hand and passes it to
// the game's reader, then checks states, transitions, attacks and deflection against what the
// sample contains. Editing the sample file can therefore require new numbers here.
TEST(ComboSource, TheSampleSaberReachesTheGamesReader) {
    // Combos and animation banks are global, so both are reset before the read; the state and slot
    // checks below should see this build alone.
    ClearCombos();
    ResetSoldierAnimationBanks();
    // The builder's root is the data folder instead of a temporary one, so the path in the
    // description resolves to the checked-in sample.
    LevelBuilder b(std::string(SK_SOURCE_DIR) + "/data");
    ASSERT_TRUE(b.BuildText("combo \"chunks/tst_saber.combo\"\n", "t.lvl.txt")) << b.Log().Text();
    std::vector<uint8_t> bytes = b.Output().Bytes();
    CheckFuzzSeedFiles({{"comb", "seed-saber.bin", bytes}});
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root, comb;
    ASSERT_TRUE(root.Open(stream, "t.lvl"));
    // ReadComboChunk takes a chunk that is already open, so the test steps into the root and
    // confirms the tag of its first child before handing it over.
    ASSERT_TRUE(root.NextChild(comb));
    ASSERT_EQ(comb.Tag(), ChunkTag("comb"));
    ASSERT_TRUE(ReadComboChunk(comb));
    const Combo* c = FindCombo(HashName("tst_saber"));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->StateCount(), 6) << "the initial state named in the file is state 0";
    EXPECT_NE(c->GetAnimationSlot(1), c->GetAnimationSlot(3)) << "the ready animation from the charge level";
    EXPECT_EQ(c->GetAnimationSlot(3), c->GetAnimationSlot(4));
    const Combo::State& initial = *c->GetState(0);
    ASSERT_EQ(initial.TransitionCount(), 3);
    // A transition stores its target as a state index, so the name is first turned into an index
    // with FindState.
    EXPECT_EQ(initial.GetTransition(0)->target, static_cast<uint32_t>(c->FindState(HashName("SWING1"))));
    EXPECT_EQ(initial.GetTransition(0)->GetCondition(0)->Button(), 1) << "fire";
    EXPECT_EQ(initial.GetTransition(2)->GetCondition(0)->FirstStateMask(), 4) << "altfire";
    EXPECT_FLOAT_EQ(initial.GetTransition(1)->EnergyCost(), 2.5f);
    EXPECT_EQ(c->ComputeStartButton(), 1);

    const Combo::State& swing1 = *c->GetState(c->FindState(HashName("SWING1")));
    // Compared as a whole, 1 + 2 + 4 = 7, so an extra bit fails the test just as a missing one
    // does.
    EXPECT_EQ(swing1.InputLockMask(), 1 | 2 | 4);
    EXPECT_TRUE(swing1.GetTransition(0)->GetCondition(0)->WindowEndFromEnd());
    EXPECT_TRUE(swing1.GetAttack(0)->LengthIsMultiple());
    const Combo::State& swing2 = *c->GetState(c->FindState(HashName("SWING2")));
    // The shift binds tighter than the &, so this reads the ten bits that start at bit 10.
    EXPECT_EQ(swing2.t >> 10 & 0x3FFu, 13u) << "4 frames";
    EXPECT_TRUE(swing2.GetAttack(0)->StartFromEnd() && swing2.GetAttack(0)->EndFromEnd());
    EXPECT_EQ(swing2.GetTransition(0)->target, static_cast<uint32_t>(c->FindState(HashName("RECOVER"))));
    const Combo::State& lunge = *c->GetState(c->FindState(HashName("LUNGE")));
    EXPECT_TRUE(lunge.MovementOn() && lunge.ForwardSpeedMarked());
    EXPECT_FALSE(lunge.StaminaRateReplaces());
    EXPECT_EQ(lunge.EndConditionCount(), 1);
    EXPECT_EQ(lunge.BladesOff(), 2);
    const Combo::State& guard = *c->GetState(c->FindState(HashName("GUARD")));
    ASSERT_NE(guard.GetDeflect(), nullptr);
    EXPECT_EQ(guard.GetDeflect()->EntryCount(), 3);
    // The shift is applied before the |, giving 8 + 16 + 64 = 88.
    EXPECT_EQ(guard.GetDeflect()->bits[1], 8 | 16 | 1 << 6);
    EXPECT_TRUE(guard.HoldStickDirection());
    EXPECT_EQ(guard.GetTransition(0)->target, 0u) << "its own name is no target";
    // Everything the read may have left in global state is released, so later tests do not find
    // this combo or its animations.
    ClearCombos();
    ResetSoldierAnimationBanks();
    FreeSoldierAnimationParams();
    DestroySoldierAnimationNameTable();
}

// Each file has to fail the build and log its message. An unclosed scope is reported at the line
// that opened it, not at the end of the file, and an empty file has no line to name.
TEST(ComboSource, MalformedFilesStopTheBuildAtTheirLine) {
    struct Case {
        const char* text;
        // The leading colon matches the end of the file name's prefix, so the line number is
        // checked without repeating the name.
        const char* message;
    } cases[] = {
        {"State A {}\n", ":1: expected 'combo <name"},
        {"combo a\n}\n", ":2: '}' without an open scope"},
        {"combo a\nState A {\n", ":2: a scope opened here is not closed"},
        {"combo a\n{\n", ":2: a scope opens after a key"},
        {"combo a\nState aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n", ":2: a word has at most"},
        {"", "no 'combo <name>' line"},
    };
    for (const Case& c : cases) {
        // Folder and builder are new in each pass, so a message logged for one case cannot satisfy
        // the next.
        TempFolder dir("sk_combo_source");
        dir.Write("a.combo", c.text);
        LevelBuilder b(dir.Path());
        EXPECT_FALSE(b.BuildText("combo \"a.combo\"\n", "t.lvl.txt")) << c.text;
        EXPECT_NE(b.Log().Text().find(c.message), std::string::npos) << c.text << " gave " << b.Log().Text();
    }
}

}  // namespace
