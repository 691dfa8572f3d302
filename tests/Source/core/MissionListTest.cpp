// The mission list: eras of the listed missions, shuffling by the shared
// generator (and again at a shuffled loop's wrap), the rotation edits of a
// server, and the current team names as the mission-select screen sees them.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <string>
#include <vector>

#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionListServices.h"
#include "Source/script/LuaCall.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/script/ScriptTestFixture.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < MissionList::GetCount(); ++i) names.emplace_back(MissionList::GetEntryName(i));
    return names;
}

void AddAll(std::initializer_list<const char*> names) {
    for (const char* n : names) ASSERT_TRUE(MissionList::Add(n, 1, nullptr, nullptr, 0, 0));
}

// What Shuffle does to `names` from generator state `state`: 7 x n swaps of two draws each.
std::vector<std::string> Shuffled(std::vector<std::string> names, uint32_t* state) {
    RandomGenerator g(*state);
    const uint32_t n = static_cast<uint32_t>(names.size());
    for (uint32_t k = 0; k < 7 * n; ++k) {
        const uint32_t i = (g.NextInt() >> 3) % n;
        const uint32_t j = g.NextInt() % n;
        std::swap(names[i], names[j]);
    }
    *state = g.GetState();
    return names;
}

class MissionListTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        RegisterScriptCallbacks();
        MissionList::Clear();
        MissionList::SetLoop(false);
        MissionList::SetTeamNames(0, 0);
        saved_ = g_GameRandom.GetState();
    }
    void TearDown() override {
        g_GameRandom.SetState(saved_);
        MissionList::Clear();
        MissionList::SetLoop(false);
        MissionList::SetTeamNames(0, 0);
        SetMissionName(nullptr);
        GetLocalPlayerRecord(0)->teamChoice = 1;
        ScriptTest::TearDown();
    }
    std::u16string Field(const char* table, const char* field) {
        lua_getglobal(L, table);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            return u"<no table>";
        }
        lua_getfield(L, -1, field);
        char16_t text[64] = {};
        ReadLuaWideString(L, -1, text, 64);
        lua_pop(L, 2);
        return text;
    }
    uint32_t saved_ = 0;
};

TEST_F(MissionListTest, TheEraOfTheListedMissions) {
    struct Case {
        const char* name;
        int32_t era;
    } names[] = {{"abc1c_x", 0}, {"abc2C_y", 0}, {"abc3g_z", 1}, {"x9cg", 0}, {"k2x7G", 1},
                 {"", -1},       {"a", -1},      {"9", -1},      {"ab9", -1}, {nullptr, -1}};
    for (const Case& c : names) EXPECT_EQ(MissionList::EraOf(c.name), c.era) << (c.name ? c.name : "null");

    struct List {
        std::vector<const char*> missions;
        int32_t era;
    } lists[] = {{{}, -1},
                 {{"abc1c_x", "abc2c_y"}, 0},
                 {{"abc1c_x", "abc2c_y", "abc3g_z"}, 2},
                 {{"abc1c_x", "abc2c_y", "abc3g_z", "abc4c_w"}, 2},
                 {{"plain", "abc1c_x"}, 0},
                 {{"abc1g_x", "plain"}, 2}};
    for (const List& l : lists) {
        MissionList::Clear();
        for (const char* m : l.missions) MissionList::Add(m, 1, nullptr, nullptr, 0, 0);
        EXPECT_EQ(MissionList::GetEra(), l.era) << l.missions.size();
    }
}

TEST_F(MissionListTest, ShufflingDrawsTwiceASwapAndAShuffledLoopReshufflesAtItsWrap) {
    AddAll({"one"});
    uint32_t state = g_GameRandom.GetState();
    MissionList::Shuffle();
    EXPECT_TRUE(MissionList::IsShuffled());
    EXPECT_EQ(g_GameRandom.GetState(), state) << "one entry: nothing drawn";

    MissionList::Clear();
    EXPECT_FALSE(MissionList::IsShuffled());
    AddAll({"m1", "m2", "m3"});
    g_GameRandom.SetState(0x1234567u);
    state = 0x1234567u;
    std::vector<std::string> expected = Shuffled({"m1", "m2", "m3"}, &state);
    MissionList::Shuffle();
    EXPECT_EQ(Names(), expected);
    // 21 swaps of four generator steps each.
    uint32_t stepped = 0x1234567u;
    for (int i = 0; i < 84; ++i) stepped = RandomGenerator::Step(stepped);
    EXPECT_EQ(g_GameRandom.GetState(), stepped);

    // A looping, shuffled list plays its three, then reshuffles and plays the new first.
    MissionList::SetLoop(true);
    for (const std::string& name : expected) {
        ASSERT_TRUE(MissionList::Advance());
        EXPECT_EQ(std::string(GetMissionName()), name);
    }
    EXPECT_EQ(g_GameRandom.GetState(), state) << "no draws before the wrap";
    expected = Shuffled(expected, &state);
    ASSERT_TRUE(MissionList::Advance());
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(std::string(GetMissionName()), expected[0]);
    EXPECT_EQ(MissionList::GetCurrentIndex(), 0);
}

TEST_F(MissionListTest, ARotationIsEditedWhileItPlays) {
    AddAll({"r1", "r2", "r3"});
    ASSERT_TRUE(MissionList::Advance());   // r1 plays
    EXPECT_EQ(MissionList::InsertNext("extra", 50, 60), 4);
    const char* name = nullptr;
    int32_t t1 = 0, t2 = 0;
    ASSERT_TRUE(MissionList::GetEntry(1, &name, &t1, &t2));
    EXPECT_STREQ(name, "extra");
    EXPECT_EQ(t1, 50);
    EXPECT_EQ(t2, 60);
    EXPECT_FALSE(MissionList::GetEntry(4, &name, nullptr, nullptr));
    // PeekNext names what Advance plays, without advancing.
    uint32_t h1 = 1, h2 = 1;
    ASSERT_TRUE(MissionList::PeekNext(&h1, &name, &h2));
    EXPECT_STREQ(name, "extra");
    EXPECT_EQ(h1, 0u);
    ASSERT_TRUE(MissionList::Advance());
    EXPECT_STREQ(GetMissionName(), "extra");
    // Select searches from the current entry on, wrapping, without regard to case.
    EXPECT_TRUE(MissionList::Select("R1"));
    ASSERT_TRUE(MissionList::Advance());
    EXPECT_STREQ(GetMissionName(), "r1");
    EXPECT_FALSE(MissionList::Select("none"));
    MissionList::StepBack();
    ASSERT_TRUE(MissionList::Advance());
    EXPECT_STREQ(GetMissionName(), "r1") << "stepped back: the same mission again";
    // Removing by name; the current one without a match.
    EXPECT_TRUE(MissionList::Remove("R2"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"r1", "extra", "r3"}));
    EXPECT_TRUE(MissionList::Remove("nothing"));   // the current: r1
    EXPECT_EQ(Names(), (std::vector<std::string>{"extra", "r3"}));
    // The current mission removed when it is the last: the next Advance ends (no loop) or wraps.
    ASSERT_TRUE(MissionList::Select("r3"));
    ASSERT_TRUE(MissionList::Advance());
    EXPECT_TRUE(MissionList::Remove(nullptr));
    EXPECT_EQ(Names(), (std::vector<std::string>{"extra"}));
    EXPECT_FALSE(MissionList::PeekNext(nullptr, nullptr, nullptr));
    EXPECT_FALSE(MissionList::Advance());
    MissionList::SetLoop(true);
    ASSERT_TRUE(MissionList::Advance());
    EXPECT_STREQ(GetMissionName(), "extra");
    EXPECT_FALSE(MissionList::Remove(nullptr)) << "the rotation is never emptied";
    // Name hashes in turn, 0 after the last; the empty list gives the empty name's 0.
    EXPECT_EQ(MissionList::FirstNameHash(), HashName("extra"));
    EXPECT_EQ(MissionList::NextNameHash(), 0u);
    MissionList::Clear();
    EXPECT_EQ(MissionList::FirstNameHash(), 0u);
    // A full list refuses; a single mission keeps its team names.
    for (int i = 0; i < MissionList::kCapacity; ++i) ASSERT_TRUE(MissionList::Add("f", 1, nullptr, nullptr, 0, 0));
    EXPECT_FALSE(MissionList::Add("g", 1, nullptr, nullptr, 0, 0));
    EXPECT_EQ(MissionList::InsertNext("g", 0, 0), MissionList::kCapacity);
    MissionList::SetSingle("solo", HashName("a.team"), HashName("b.team"));
    EXPECT_EQ(MissionList::GetCount(), 1);
    ASSERT_TRUE(MissionList::Advance());
    uint32_t a = 0, b = 0;
    EXPECT_TRUE(MissionList::GetTeamNames(&a, &b));
    EXPECT_EQ(a, HashName("a.team"));
    EXPECT_EQ(GetLocalPlayerRecord(0)->teamChoice, 1);
}

TEST_F(MissionListTest, TheShellSeesTheTeamNamesOrTheirHashes) {
    EXPECT_EQ(Run("n = ScriptCB_GetMaxMissionQueue()"), 0);
    lua_getglobal(L, "n");
    EXPECT_EQ(lua_tonumber(L, -1), 256);
    lua_pop(L, 1);
    // No text for the keys: the hashes, as eight upper-case hexadecimal digits.
    ASSERT_EQ(Run("ScriptCB_SetTeamNames('tst.team.one', 'tst.team.two')"), 0);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", HashName("tst.team.one"));
    EXPECT_EQ(Field("ifs_missionselect", "Team1Name"), std::u16string(hex, hex + 8));
    std::snprintf(hex, sizeof hex, "%08X", HashName("tst.team.two"));
    EXPECT_EQ(Field("ifs_missionselect", "Team2Name"), std::u16string(hex, hex + 8));
    uint32_t a = 0, b = 0;
    EXPECT_TRUE(MissionList::GetTeamNames(&a, &b));
    EXPECT_EQ(b, HashName("tst.team.two"));
    // An existing table keeps its other fields; a wrong call changes nothing.
    ASSERT_EQ(Run("ifs_missionselect.other = 5 ScriptCB_SetTeamNames('x') ScriptCB_SetTeamNames(1, {})"), 0);
    EXPECT_TRUE(MissionList::GetTeamNames(&a, &b));
    EXPECT_EQ(a, HashName("tst.team.one"));
    // The list's next mission publishes its own names.
    MissionList::Add("m1", 2, "k.one", nullptr, 0, 0);
    ASSERT_TRUE(MissionList::Advance());
    std::snprintf(hex, sizeof hex, "%08X", HashName("k.one"));
    EXPECT_EQ(Field("ifs_missionselect", "Team1Name"), std::u16string(hex, hex + 8));
    EXPECT_EQ(Field("ifs_missionselect", "Team2Name"), u"00000000");
    EXPECT_EQ(Run("assert(ifs_missionselect.other == 5)"), 0);
    EXPECT_EQ(GetLocalPlayerRecord(0)->teamChoice, 2);
}

}  // namespace
