/*
 * Exercises the global teams through a fixture that creates them before each test and destroys
 * them afterwards. The tests reach a team by its index, set its side, tickets, classes or members,
 * and read the outcome back from the same object. Names need an order: the side is set first, then
 * LoadTeamSideNames runs, and in the sample-data test FinishTeamSetup follows. Countdown, divisor
 * and working directory are not part of a team, so the tests or the fixture put them back by hand.
 */
#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>
#include <sys/stat.h>

#include <string>

#include "Source/core/LevelLoader.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetEntry.h"
#include "Source/objects/Team.h"
#include "base/Localize.h"
#include "platform/win32/Win32Files.h"
#include "sound/SoundFileThread.h"
#include "support/ObjectWorldTest.h"

namespace {

// Keeps the low byte of each unit, so the result is right only for plain Latin text. Null gives an
// empty string.
std::string Narrow(const char16_t* text) {
    std::string s;
    for (; text != nullptr && *text != 0; ++text) s.push_back(static_cast<char>(*text));
    return s;
}

class TeamTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        CreateTeams();
    }
    void TearDown() override {
        DestroyTeams();
        // SidesTicketsAndTheCountdown leaves the countdown running. Left on, it would make the
        // next test's ticket and point changes count for nothing.
        SetPreGameCountdownActive(false);
        ObjectWorldTest::TearDown();
    }
    // A game-object class of that name in the class list.
    GameObjectClass* Class(const char* name) {
        // Constructing the class is enough to make it findable: the test adds the sniper by name
        // without passing this pointer to the team.
        auto* c = new GameObjectClass(cls.get(), HashName(name));
        owned_.push_back(std::unique_ptr<GameObjectClass>(c));
        return c;
    }
    // Each call asks for a new name, so two calls in a row on one team give different ones.
    std::string BotName(Team* t) {
        char16_t name[Team::kNameLength];
        t->MakeMemberName(name);
        return Narrow(name);
    }
    // Owns the classes the teams point to. It is destroyed with the fixture, after TearDown has
    // already destroyed the teams.
    std::vector<std::unique_ptr<GameObjectClass>> owned_;
};

TEST_F(TeamTest, SidesTicketsAndTheCountdown) {
    // Case does not matter and the first three letters are enough for a known side ("ORU" gives 1
    // like "orusene"). An unknown keyword becomes side 5 and its first ten characters are kept as
    // the custom name.
    struct Side {
        const char* keyword;
        int32_t side;
        const char* custom;
    } sides[] = {{"orusene", 1, ""}, {"ORU", 1, ""}, {"ulm", 2, ""}, {"heroes", 6, ""},
                 {"marsh_raiders_of_the_fen", 5, "marsh_raid"}, {"neu", 0, ""}};
    // One team takes all rows in turn, so the last row also proves that a known side clears the
    // custom name left by the row before it.
    Team* t = Team::GetByIndex(3);
    for (const Side& s : sides) {
        t->SetSideName(s.keyword);
        EXPECT_EQ(t->GetSideId(), s.side) << s.keyword;
        EXPECT_STREQ(t->GetCustomSideName(), s.custom) << s.keyword;
    }
    // Teams 0 to 2 start with no tickets, the others with unlimited ones.
    for (int32_t i = 0; i < Team::kTeamCount; ++i) {
        EXPECT_EQ(Team::GetByIndex(i)->GetReinforcements(), i >= 3 ? Team::kUnlimited : 0) << i;
    }
    EXPECT_EQ(Team::GetByIndex(8), nullptr);
    EXPECT_EQ(Team::GetByIndex(0)->AddMember(u"nobody", -1), nullptr);   // team 0 holds no members

    // Unlimited teams saturate instead of wrapping.
    t->AddReinforcements(5);
    t->AddPoints(0x7FFFFFFF);
    t->AddPoints(10);
    EXPECT_EQ(t->GetReinforcements(), 0x7FFFFFFF);
    EXPECT_EQ(t->GetPoints(), 0x7FFFFFFF);
    Team* one = Team::GetByIndex(1);
    // -2147483647 less 10 would pass the smallest 32-bit value, so the count is held at
    // -2147483648.
    one->SetReinforcementCount(-0x7FFFFFFF);
    one->AddReinforcements(-10);
    EXPECT_EQ(one->GetReinforcements(), INT32_MIN);

    SetPreGameCountdownActive(true);
    // During the countdown setting a count still works, but adding to it does not: 20 stays 20
    // after adding 5, and the points stay 0.
    one->SetReinforcementCount(20);
    one->AddReinforcements(5);
    one->AddPoints(5);
    EXPECT_EQ(one->GetReinforcements(), 20);
    EXPECT_EQ(one->GetPoints(), 0);
}

TEST_F(TeamTest, BotNamesWithoutNameKeys) {
    Team* one = Team::GetByIndex(1);
    Team* two = Team::GetByIndex(2);
    one->SetSideName("orusene");
    two->SetSideName("ulm");
    LoadTeamSideNames();
    // No name keys are loaded, so names are made up of two letters and a three-digit number. The
    // exact strings rest on a repeatable sequence of draws, so keep the order of the BotName
    // calls.
    EXPECT_EQ(one->GetFirstNameCount(), 0);
    EXPECT_EQ(BotName(one), "IS 848");
    EXPECT_EQ(BotName(one), "DD 519");
    EXPECT_EQ(BotName(two), "DX 178");
    // Locals of an unknown side fall back to the placeholder text.
    Team* three = Team::GetByIndex(3);
    three->SetSideName("swamp");
    EXPECT_EQ(BotName(three), "[NULL]");
}

TEST_F(TeamTest, BotAndTeamNamesFromTheSampleTexts) {
    const std::string root = SK_BINARY_DIR;
    struct stat st;
    // The skip comes before the directory, locale and sound thread are touched, so there is
    // nothing to restore.
    if (stat((root + "/data/_lvl_pc/core.lvl").c_str(), &st) != 0) GTEST_SKIP() << "no sample data built";
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The level is opened by a relative name, hence the change of directory. The path cache is
    // flushed after each change so that results found from the old directory are not reused.
    ASSERT_EQ(chdir(root.c_str()), 0);
    PlatformFlushPathCache();
    ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    SetLanguageOverride(LANGUAGE_ENGLISH);
    ClearLocale();
    ASSERT_TRUE(ReadLevelFile("core.lvl", nullptr, 0));
    Team* one = Team::GetByIndex(1);
    Team* two = Team::GetByIndex(2);
    one->SetSideName("orusene");
    two->SetSideName("ulm");
    LoadTeamSideNames();
    FinishTeamSetup();
    EXPECT_EQ(one->GetFirstNameCount(), 3);
    EXPECT_EQ(two->GetLastNameCount(), 3);
    EXPECT_EQ(BotName(one), "Tamsin Harrow");
    EXPECT_EQ(BotName(two), "Idra Tey");
    EXPECT_EQ(Narrow(one->GetDisplayName()), "Orusene Guard");
    EXPECT_EQ(Narrow(two->GetDisplayName()), "Ulmar Compact");
    // The argument is the other team: its own index gives the friend colour, an opposing team the
    // enemy colour, and team 0 the neutral one.
    EXPECT_EQ(one->GetTeamColor(1), Team::kFriendColor);
    EXPECT_EQ(one->GetTeamColor(2), Team::kEnemyColor);
    EXPECT_EQ(one->GetTeamColor(0), Team::kNeutralColor);
    ClearLocale();
    StopSoundFileThread();
    ASSERT_EQ(chdir(cwd), 0);
    PlatformFlushPathCache();
}

TEST_F(TeamTest, ClassesForBotsKeepAPlaceForHumansAndHeroes) {
    Team* one = Team::GetByIndex(1);
    GameObjectClass* rifle = Class("team_test_rifle");
    GameObjectClass* sniper = Class("team_test_sniper");
    GameObjectClass* hero = Class("team_test_hero");
    // The order of adding gives the class indices used below: rifle 0, sniper 1, hero 2.
    ASSERT_TRUE(one->AddClass(rifle, 0, 0x7FFFFFFF));
    ASSERT_TRUE(one->AddClassByName("team_test_sniper", 0, 1));
    ASSERT_TRUE(one->AddHeroClass(hero));
    EXPECT_FALSE(one->AddClassByName("no_such_class", 0, 1));
    EXPECT_EQ(one->FindClassIndex(sniper), 1);
    EXPECT_EQ(one->FindClassByName("team_test_hero"), hero);
    EXPECT_NE(hero->classFlags & GameObjectClass::kClassFlagHero, 0);
    Character* bot = one->AddMember(u"bot", -1);
    ASSERT_NE(bot, nullptr);
    // Within the first minute (the mission clock is not running: time 0) a
    // class of maximum 1 stays free for a human and the hero class for the hero.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(one->PickClassForAI(bot), 0);
    SetDesignatedHeroCharacter(1, bot->GetIndex());
    bool heroPicked = false;
    // The hero class is only one possible pick, so a single hit within twenty tries is enough.
    for (int i = 0; i < 20; ++i) heroPicked = heroPicked || one->PickClassForAI(bot) == 2;
    EXPECT_TRUE(heroPicked);
    Team* empty = Team::GetByIndex(4);
    // A team without classes answers -1.
    EXPECT_EQ(empty->PickClassForAI(bot), -1);
}

TEST_F(TeamTest, MembersJoinLeaveAndChooseTeams) {
    Team* two = Team::GetByIndex(2);
    // The last argument is the player index: -1 makes a bot, 0 or more a human.
    Character* a = two->AddMember(u"Alpha", -1);
    Character* b = two->AddMember(u"Bravo", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetTeamIndex(), 2);
    EXPECT_TRUE(two->HasHumanMember());
    EXPECT_TRUE(two->RemoveMember(a));
    // Removal closes the gap: Bravo moves from place 1 to place 0.
    EXPECT_EQ(two->GetMember(0), b);
    EXPECT_EQ(two->GetMember(1), nullptr);
    EXPECT_EQ(two->PickRandomMember(), nullptr);   // nobody has a unit
    // No rule has been forced yet, so either playable team is accepted.
    const int32_t team = ChooseTeamForNewPlayer();
    EXPECT_TRUE(team == 1 || team == 2);
    SetAmHost(true);
    SetForceHumansOntoTeam1(true);
    EXPECT_EQ(ChooseTeamForNewPlayer(), 1);
    SetForceHumansOntoTeam1(false);
    EXPECT_EQ(ChooseTeamForNewPlayer(), 2);   // 0 and 0: team 1 has as many
    // The launch override and the divisor of a network game.
    SetNetReinforcementOverride(1, 100);
    // 100 / 2 leaves 50 tickets, while the starting count keeps the undivided 100.
    SetReinforcementDivisor(2.0f);
    FinishTeamSetup();
    EXPECT_EQ(Team::GetByIndex(1)->GetReinforcements(), 50);
    EXPECT_EQ(Team::GetByIndex(1)->GetStartingReinforcements(), 100);
    // "Unlimited" is not divided; a tiny divisor stops at the largest count.
    SetNetReinforcementOverride(1, -1);
    // The override was set to -1 just above; the earlier 100 would otherwise replace this count in
    // FinishTeamSetup.
    Team::GetByIndex(1)->SetReinforcementCount(Team::kUnlimited);
    // 2000000000 / 0.5 is 4000000000, more than a 32-bit count can hold, so the result stops at
    // 2147483647.
    Team::GetByIndex(2)->SetReinforcementCount(2000000000);
    SetReinforcementDivisor(0.5f);
    FinishTeamSetup();
    EXPECT_EQ(Team::GetByIndex(1)->GetReinforcements(), Team::kUnlimited);
    EXPECT_EQ(Team::GetByIndex(2)->GetReinforcements(), INT32_MAX);
    // A divisor of 1 leaves counts unchanged for whatever runs next.
    SetReinforcementDivisor(1.0f);
    NetCloseShell(1);
}

}  // namespace
