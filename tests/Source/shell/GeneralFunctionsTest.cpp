// The general script table through Lua: texts and their limits, the keyboard
// table, the name checks, localization, the random generator, controllers,
// campaign progress, the drawing queues and transitions.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <string>

#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/Renderable.h"
#include "Source/control/ControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/script/ScriptTestFixture.h"
#include "Source/shell/DrawAllBeamBetween.h"
#include "Source/shell/DrawAllParticleAt.h"
#include "Source/shell/GeneralFunctions.h"
#include "Source/shell/PauseMenu.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "support/RecordingRenderDevice.h"

namespace {

// Runs short Lua snippets against the registered script functions and compares the text form of
// each result, reading the C++ side directly where a script can't see it. SetUp registers the
// callbacks, after which Eval gives the value of one expression, Run executes statements and
// Narrow turns a wide text into a comparable one. Profiles, the mission list, the mission time and
// the transition counter are reached through free or static functions, not through the Lua state.
// Tests that use them therefore reset them around their work or compare differences instead of
// absolute counts.
class GeneralFunctions : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        RegisterScriptCallbacks();
    }
    // The narrow form of a wide-text expression.
    std::string Narrow(const std::string& wide) { return Eval(("ScriptCB_ununicode(" + wide + ")").c_str()); }
};

TEST_F(GeneralFunctions, TextsTimesAndTheKeyboardTable) {
    // 3725 = 1 * 3600 + 2 * 60 + 5. The next case shows that below an hour the hours are left out,
    // and that 59.9 is cut to 59, not rounded up to a minute.
    EXPECT_EQ(Narrow("ScriptCB_FormatTimeString(3725)"), "01:02:05");
    EXPECT_EQ(Narrow("ScriptCB_FormatTimeString(59.9)"), "00:59");
    EXPECT_EQ(Narrow("ScriptCB_FormatTimeString(0/0)"), "00:00") << "not finite: 0";
    EXPECT_EQ(Narrow("ScriptCB_FormatTimeString(1e30)"), "00:00") << "beyond the int range: 0";
    // Evaluated without Narrow, because the answer here is nil and not a wide text.
    EXPECT_EQ(Eval("ScriptCB_FormatTimeString('x', 2)"), "nil");

    // The rows sit on the edges of the table's runs: 26 capitals from 0, small letters from 26,
    // the last digit at 61, '@' at 62, '~' at 93, blanks at 94 and 103. An index outside 0..103,
    // or one that is not a number, falls back to the first character, 'A'.
    struct Key {
        const char* index;
        const char* character;
    } keys[] = {{"0", "A"}, {"25", "Z"}, {"26", "a"}, {"61", "9"}, {"62", "@"}, {"93", "~"},
                {"94", " "}, {"103", " "}, {"104", "A"}, {"-1", "A"}, {"0/0", "A"}};
    for (const Key& k : keys)
        EXPECT_EQ(Eval((std::string("ScriptCB_GetVKeyboardCharacter(") + k.index + ")").c_str()), k.character)
            << k.index;

    // Lua reads \233 as a decimal escape, the byte 0xE9, so the expected text holds the same byte
    // unchanged.
    EXPECT_EQ(Narrow("ScriptCB_ustrupper(ScriptCB_tounicode('abc1z\\233'))"), "ABC1Z\xE9") << "accents stay";
    EXPECT_EQ(Narrow("ScriptCB_UnicodeStrCat(ScriptCB_tounicode('ab'), ScriptCB_tounicode('cd'))"), "abcd");
    // Joined texts are cut at 255 characters.
    EXPECT_EQ(Eval("#ScriptCB_ununicode(ScriptCB_UnicodeStrCat(ScriptCB_tounicode(string.rep('x', 200)), "
                   "ScriptCB_tounicode(string.rep('y', 200))))"),
              "255");
    // 255 characters is the longest text converted. One more is not cut, as a join would be: the
    // whole result is replaced by the message.
    EXPECT_EQ(Narrow("ScriptCB_tounicode(string.rep('q', 255))"), std::string(255, 'q'));
    EXPECT_EQ(Narrow("ScriptCB_tounicode(string.rep('q', 256))"), "BUFFER TOO SMALL");

    // A missing key: the key itself with one argument, no result at all with two.
    EXPECT_EQ(Narrow("ScriptCB_getlocalizestr('no.such.key')"), "[NULL]");
    // Counting with select tells no result from a nil result, which would count as 1.
    EXPECT_EQ(Eval("select('#', ScriptCB_getlocalizestr('no.such.key', 1))"), "0");
    EXPECT_EQ(Eval("ScriptCB_GetPlatform()"), "PC");
    EXPECT_EQ(Eval("ScriptCB_GetBuildStr()"), "1.1");
}

TEST_F(GeneralFunctions, NameChecksAnswerTheirReasons) {
    // The answer is the flag, a space and the reason. Several rules share a reason, so a row
    // proves the refusal and its key, not which check fired. In the mail address the dot has to
    // come after the '@': "b.c@de" is refused just like "a@bcde", which has no dot.
    struct Case {
        const char* nick;
        const char* mail;
        const char* password;
        const char* answer;
    } cases[] = {
        {"ab", "a@b.cd", "pw", "false ifs.gsprofile.badchars"},
        {"1abc", "a@bc.de", "pw", "false gamespy.errors.nick_nonumber"},
        {"a bc", "a@bc.de", "pw", "false gamespy.errors.nick_nospaces"},
        {"ab!c", "a@bc.de", "pw", "false gamespy.errors.nick_validchars"},
        {"@abc", "a@bc.de", "pw", "false ifs.gsprofile.badchars"},
        {"abc", "#a@bc.de", "pw", "false ifs.gsprofile.badchars"},
        {"abc", "a@bcde", "pw", "false ifs.gsprofile.bademail"},
        {"abc", "b@c.de", "@pw", "false ifs.gsprofile.badchars"},
        {"abc", "b.c@de", "pw", "false ifs.gsprofile.bademail"},
        {"abc", "a@b@c.de", "pw", "false ifs.gsprofile.bademail"},
        {"abc", "a@.x", "pw", "false ifs.gsprofile.bademail"},
        {"abc", "a@bc.de", "", "false ifs.gsprofile.badchars"},
        {"ab\xE9", "a@bc.de", "pw", "false ifs.gsprofile.badchars"},
        {"abc", "a@bc.de", "pw", "true "},
    };
    for (const Case& c : cases) {
        // The function is called on the spot to join both results into one value for Eval. An
        // accepted name gives an empty reason, hence "true " with its trailing space; a nil reason
        // would make the concatenation fail. The texts go between single quotes, so a new case
        // must not contain a quote or a backslash.
        const std::string call = std::string("(function() local ok, why = ScriptCB_IsLegalGamespyString('") + c.nick +
                                 "', '" + c.mail + "', '" + c.password + "') return tostring(ok) .. ' ' .. why end)()";
        EXPECT_EQ(Eval(call.c_str()), c.answer) << c.nick << " " << c.mail;
    }
    EXPECT_EQ(Eval("ScriptCB_IsLegalGamespyString('abc', 'a@bc.de')"), "nil") << "three texts are needed";
}

TEST_F(GeneralFunctions, TheRandomGeneratorRepeatsItsSeedAndStaysWithinOne) {
    // The results are stored in globals because the checks below read them in separate chunks,
    // where locals would be gone.
    ASSERT_EQ(Run("ScriptCB_srand(5) a = {} for i = 1, 8 do a[i] = ScriptCB_random() end "
                  "ScriptCB_srand(5) same = true for i = 1, 8 do same = same and a[i] == ScriptCB_random() end "
                  "lo, hi = 1, 0 for i = 1, 20000 do local r = ScriptCB_random() lo = math.min(lo, r) hi = math.max(hi, r) end "
                  "ScriptCB_srand(0/0) n1 = ScriptCB_random() ScriptCB_srand(0) n2 = ScriptCB_random() "
                  "ScriptCB_srand('x') x1 = ScriptCB_random() ScriptCB_srand({}) x2 = ScriptCB_random()"),
              0)
        << lastError;
    EXPECT_EQ(Eval("same"), "true");
    // Both ends are allowed. The last bound keeps a generator stuck in a small part of the range
    // from passing. The 20000 draws continue from seed 5, so they are the same on each run.
    EXPECT_EQ(Eval("lo >= 0 and hi <= 1 and hi > 0.99"), "true");
    EXPECT_EQ(Eval("n1 == n2"), "true") << "a seed that is not finite counts 0";
    EXPECT_EQ(Eval("x1 == x2 and x1 ~= n2"), "true") << "a seed that is not a number is one fixed seed";
    // Seeding from C++ with the same fixed value must give the same first draw. A script value is
    // that integer divided by 32767, so multiplying back and rounding recovers it; without the
    // 0.5, a product just under the integer would be floored to one less.
    SeedScriptRandom(0xDEADBEEFu);
    EXPECT_EQ(Eval("math.floor(x1 * 32767 + 0.5)"), std::to_string(NextScriptRandom()));
}

TEST_F(GeneralFunctions, ControllersAndTheLegalScreen) {
    OvInputManager::ReportMissingController(2);   // device 0 attached and primary
    EXPECT_EQ(Eval("ScriptCB_SetHotController(1)"), "1") << "device 0 was already primary";
    EXPECT_EQ(Eval("ScriptCB_GetPrimaryController()"), "0");
    EXPECT_EQ(Eval("ScriptCB_GetMaxControllers()"), "1");
    ASSERT_EQ(Run("ScriptCB_UnbindController(2)"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetPrimaryController()"), "0") << "2 releases nothing";
    EXPECT_EQ(Eval("ScriptCB_IsControllerBound(1)"), "true");
    EXPECT_EQ(Eval("select('#', ScriptCB_ReadLeftstick(1))"), "0") << "only local player 0 has a controller";
    EXPECT_EQ(Eval("select('#', ScriptCB_ReadLeftstick())"), "2");
    const std::string first = Eval("ScriptCB_ShouldShowLegal()");
    EXPECT_EQ(Eval("ScriptCB_ShouldShowLegal()"), "false");
    EXPECT_TRUE(first == "true" || first == "false");   // an earlier test of this process may have asked
}

TEST_F(GeneralFunctions, CampaignProgressAndUnlocks) {
    // Profiles are shared by the process, so they are emptied before and after. The script
    // functions work on the current profile, which has to be chosen before the first call.
    ResetProfiles();
    PlayerProfile* p = GetProfile(0);
    ASSERT_NE(p, nullptr);
    p->Clear();
    p->Reset(u"Ann");
    ASSERT_TRUE(SetCurrentProfile(0));
    ASSERT_EQ(Run("ScriptCB_SetSPProgress(20, 300)"), 0);
    EXPECT_EQ(p->progress[0], 255) << "slot 20 is slot 1; 300 is 255";
    EXPECT_EQ(Eval("ScriptCB_GetSPProgress(1)"), "255");
    // Slot 4 gets a NaN before the 7. The NaN must not leave behind a value that would block the
    // 7, since progress can only rise.
    ASSERT_EQ(Run("ScriptCB_SetSPProgress(1, 3) ScriptCB_SetSPProgress(4, 0/0) ScriptCB_SetSPProgress(4, 7)"), 0);
    EXPECT_EQ(p->progress[0], 255) << "a lower value changes nothing";
    EXPECT_EQ(p->progress[3], 7);
    // Checked after the writes because a script call that changes the profile has to renew the
    // checksum as well.
    EXPECT_TRUE(p->IsChecksumIntact());

    EXPECT_EQ(Eval("ScriptCB_UnlockableState('3')"), "false");
    ASSERT_EQ(Run("ScriptCB_UnlockUnlockable('3')"), 0);
    EXPECT_TRUE(p->IsUnlocked(2)) << "\"3\" is bit 2";
    // Leading digits are enough: "3x" reads as 3 and finds bit 2, set by the line above. The
    // number is one more than the bit, so 0 and numbers too large for an int have no bit and
    // answer false.
    EXPECT_EQ(Eval("ScriptCB_UnlockableState('3x')"), "true");
    EXPECT_EQ(Eval("ScriptCB_UnlockableState('x')"), "false") << "no digits: 0, bit -1";
    EXPECT_EQ(Eval("ScriptCB_UnlockableState('99999999999')"), "false");
    EXPECT_TRUE(p->IsChecksumIntact());
    ResetProfiles();
}

TEST_F(GeneralFunctions, TheBeamQueueDrawsSixtyFourAFrameAndDropsTheRest) {
    OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
    RedParticleRenderer::Startup();
    ASSERT_EQ(Run("ScriptCB_PostLoadHack()"), 0);
    ASSERT_TRUE(DrawAllBeamBetween::IsLive());
    ASSERT_TRUE(DrawAllParticleAt::IsLive());
    // One beam and one sprite more than the queues hold, then a beam with a NaN and a sprite call
    // with two arguments. These must raise no error and leave the counts at 64 and 128.
    ASSERT_EQ(Run("local a, b = CreateMatrix(0, 0, 1, 0, 0, 0, 0), CreateMatrix(0, 0, 1, 0, 5, 0, 0) "
                  "for i = 1, 65 do DrawBeamBetween(a, b, 'tst_beam', 0.5, 255, 128, 0, 255) end "
                  "DrawBeamBetween(a, b, 'tst_beam', 0/0, 1, 1, 1, 1) "
                  "for i = 1, 129 do DrawParticleAt(a, 'tst_spark', 0.2, 1, 2, 3, 4, 0) end "
                  "DrawParticleAt(a, 'tst_spark')"),
              0)
        << lastError;
    EXPECT_EQ(DrawAllBeamBetween::Get()->GetQueuedCount(), 64);
    EXPECT_EQ(DrawAllParticleAt::Get()->GetQueuedCount(), 128);
    // Both counters are running totals, so the values from before the frame are subtracted or
    // compared.
    const uint32_t before = RedParticleRenderer::GetDrawnParticleCount();
    const uint64_t drawsBefore = GetDrawCallCount();
    BeginScene();
    DrawLayer(6);   // the frame's layer 6: the sprites, then the beams
    EndScene();     // the draw queues go to the device
    EXPECT_GT(GetDrawCallCount(), drawsBefore) << "the device drew the queues";
    EXPECT_EQ(RedParticleRenderer::GetDrawnParticleCount() - before, 256u) << "64 beams of two records, 128 sprites";
    EXPECT_EQ(DrawAllParticleAt::Get()->GetQueuedCount(), 0);
    EXPECT_EQ(DrawAllBeamBetween::Get()->GetQueuedCount(), 0) << "a render empties the queue";
    // A level going takes the queues out of their layer.
    ASSERT_EQ(Run("DrawParticleAt(CreateMatrix(0, 0, 1, 0, 0, 0, 0), 'tst_spark', 1, 1, 1, 1, 1, 0)"), 0);
    CloseLuaState();
    SetupLevelHeaps(false);   // the next level's heaps: the discard hooks run
    EXPECT_FALSE(DrawAllParticleAt::IsLive());
    EXPECT_FALSE(DrawAllBeamBetween::IsLive());
    // Get still returns a usable object after the queue has left its layer.
    EXPECT_EQ(DrawAllParticleAt::Get()->GetQueuedCount(), 0);
    RedParticleRenderer::Shutdown();
    CloseRenderDevice();
}

TEST_F(GeneralFunctions, TransitionsNeedSixArgumentsAndNameTheirKinds) {
    const uint32_t before = ScreenTransition::GetBeginCount();
    // Five arguments begin nothing. Six do, even with an unknown kind name and a NaN, as the
    // second call shows.
    ASSERT_EQ(Run("BeginScreenTransition(0, 1, 2, 3, 'a')"), 0);
    EXPECT_EQ(ScreenTransition::GetBeginCount(), before);
    ASSERT_EQ(Run("BeginScreenTransition(0, 1, 2, 3, 'nothing', 0/0)"), 0);
    EXPECT_EQ(ScreenTransition::GetBeginCount(), before + 1);
    // Starting from 0 makes sure the 2s were written by the call.
    int in = 0, out = 0;
    ScreenTransition::GetLastKinds(&in, &out);
    EXPECT_EQ(in, 2);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(TransitionKindOf(0x6BFBD198u), 1);
    EXPECT_EQ(TransitionKindOf(0xF497CC4Cu), 6);
    EXPECT_EQ(TransitionKindOf(0xCA020C79u), 7) << "a random wipe, drawn when the transition begins";
    EXPECT_EQ(Eval("ScriptCB_IsGameOver()"), "false");
}

TEST_F(GeneralFunctions, ThePlayerListWaitsForAPressAndARelease) {
    SetMissionTimeForTests(10.0f);
    PauseMenu::InitAll();
    ControlRecord* record = OvInputManager::GetControlRecord(PauseMenu::GetPausingJoystick());
    ASSERT_NE(record, nullptr);
    // Changes bit 17 alone and leaves the record's other bits as they are.
    auto hold = [record](bool held) {
        if (held)
            record->bits |= 1u << 17;
        else
            record->bits &= ~(1u << 17);
    };
    // Within half a second of the menu's opening the release arms it; then a press, then the release answers.
    SetMissionTimeForTests(PauseMenu::GetOpenedAt() + 0.1f);
    hold(true);
    // Each Eval is one poll and can move the wait forward, so the number and order of these calls
    // matter. Early on, a press and its release answer false twice. After a second, idle, pressed
    // and held give false, and the release gives true.
    EXPECT_EQ(Eval("ScriptCB_CheckPlayerListDone()"), "false");
    hold(false);
    EXPECT_EQ(Eval("ScriptCB_CheckPlayerListDone()"), "false");
    SetMissionTimeForTests(PauseMenu::GetOpenedAt() + 1.0f);
    EXPECT_EQ(Eval("ScriptCB_CheckPlayerListDone()"), "false") << "waiting for a press";
    hold(true);
    EXPECT_EQ(Eval("ScriptCB_CheckPlayerListDone()"), "false");
    EXPECT_EQ(Eval("ScriptCB_CheckPlayerListDone()"), "false") << "held";
    hold(false);
    EXPECT_EQ(Eval("ScriptCB_CheckPlayerListDone()"), "true");
    PauseMenu::ResetAll();
    SetMissionTimeForTests(-1.0f);
}

TEST_F(GeneralFunctions, MissionRowsWithoutATextMapAreSkippedAndTextsAreBounded) {
    MissionList::Clear();
    // Rows 1, 3 and 4 are dropped: a number as Map, a bare 7 and a table without Map. The two kept
    // rows move up to entries 0 and 1, leaving no gaps. The 100 characters of the last Map are cut
    // to 63.
    ASSERT_EQ(Run("ScriptCB_SetMissionNames({{Map = 5}, {Map = 'tst1', Team1 = string.rep('t', 100)}, 7, "
                  "{Side = 1}, {Map = string.rep('x', 100)}}, false)"),
              0)
        << lastError;
    ASSERT_EQ(MissionList::GetCount(), 2) << "a row that is not a table, or whose Map is not a text, is skipped";
    EXPECT_STREQ(MissionList::GetEntryName(0), "tst1");
    EXPECT_EQ(std::string(MissionList::GetEntryName(1)), std::string(63, 'x')) << "64 bytes with the terminator";
    MissionList::Clear();
}

}  // namespace
