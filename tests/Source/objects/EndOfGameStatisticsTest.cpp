#include <gtest/gtest.h>

#include "MissionRulesFixture.h"
#include "Source/core/PlayerProfile.h"
#include "Source/net/BitStream.h"
#include "Source/net/EndOfGameStatisticsMessage.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/EndOfGameStatistics.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponKindClasses.h"

namespace {

using EndStatsTest = MissionRulesTest;

bool SameRecord(const EndOfGameRecord& a, const EndOfGameRecord& b) {
    EndOfGameRecord x = a, y = b;
    std::vector<uint32_t> fa, fb;
    ForEachEndOfGameField(x, [&](uint32_t v, int) { fa.push_back(v); });
    ForEachEndOfGameField(y, [&](uint32_t v, int) { fb.push_back(v); });
    return fa == fb;
}

// Kills through the game's path: character 1 kills 3 twice, 3 kills 1 once.
TEST_F(EndStatsTest, RivalsFavouritesAndBestOfAll) {
    BeginMission(2, 1);
    CharacterStats* s1 = GetCharacter(1)->GetStats();
    const int last = Character::GetCount() - 1;
    // Without kills the rivals are the last character, 0.
    for (bool hero : {false, true}) {
        EXPECT_EQ(s1->GetMostKilled(hero), last);
        EXPECT_EQ(s1->GetMostKilledCount(hero), 0);
        EXPECT_EQ(s1->GetNemesis(hero), last);
        EXPECT_EQ(s1->GetNemesisCount(hero), 0);
    }
    EXPECT_EQ(s1->GetFavouriteUnitClass(), nullptr);
    EXPECT_EQ(s1->GetFavouriteUnitClassTime(), 0.0f);
    Frames(1.5f);
    ASSERT_NE(GetCharacter(3)->GetUnit(), nullptr);
    KillUnitOf(3, GetCharacter(1));
    Frames(6.0f);
    ASSERT_NE(GetCharacter(3)->GetUnit(), nullptr);
    KillUnitOf(3, GetCharacter(1));
    KillUnitOf(1, GetCharacter(3));
    EXPECT_EQ(s1->GetMostKilled(false), 3);
    EXPECT_EQ(s1->GetMostKilledCount(false), 2);
    EXPECT_EQ(GetCharacter(3)->GetStats()->GetNemesis(false), 1);
    EXPECT_EQ(GetCharacter(3)->GetStats()->GetNemesisCount(false), 2);
    EXPECT_EQ(s1->GetNemesis(false), 3);
    EXPECT_EQ(s1->GetNemesisCount(false), 1);
    // The unit's class is the favourite, with the seconds it was played.
    EXPECT_EQ(s1->GetFavouriteUnitClass(), troopers[1]);
    EXPECT_GT(s1->GetFavouriteUnitClassTime(), 5.0f);
    // Best of all: team 2's character 3 died twice (kind 6, in its side slot 1).
    const BestStat deaths = GetBestStat(6);
    EXPECT_EQ(deaths.value, 2);
    EXPECT_EQ(deaths.character, 3);
    EXPECT_EQ(deaths.side, 1);
    EXPECT_EQ(GetBestStatValue(99), 0);
    EXPECT_EQ(GetBestStatCharacter(99), 0);
    // A flag capture counts and awards code 28.
    SetPointGain(28, 7);
    const int32_t before = s1->GetPoints(true);
    EXPECT_EQ(s1->RecordFlagCapture(), before + 7);
    EXPECT_EQ(s1->GetFlagCaptures(0), 1);
}

TEST_F(EndStatsTest, CareerTotalsGoToTheLocalPlayersProfile) {
    GetProfile(0)->Reset(u"tst_trooper");
    BeginMission(1, 1);
    Frames(3.0f);
    Character* player = GetCharacter(0);
    ASSERT_NE(player->GetProfile(), nullptr);
    SetPointGain(1, 2);
    player->GetStats()->RecordKill(GetCharacter(2), nullptr, 1.0f);
    player->GetStats()->RecordDeath();
    player->GetStats()->RecordDeath();
    AddCareerTotals();
    const PlayerProfile* p = GetProfile(0);
    EXPECT_EQ(p->GetCareerKills(), 1u);
    EXPECT_EQ(p->GetCareerDeaths(), 2u);
    EXPECT_EQ(p->GetCareerPoints(), static_cast<uint32_t>(player->GetStats()->GetPoints(true)));
    EXPECT_TRUE(p->IsChecksumIntact()) << "the totals renew the checksum";
    ResetProfiles();
}

// 96 characters, each killing the next (i % 5 + 1 times), armed with a rifle
// and played for a while: the message hands every record over unchanged.
TEST_F(EndStatsTest, NinetySixRecordsRoundTripAndAClientSlotKeepsItsOwn) {
    WeaponCannonClass rifle(HashName("end_rifle"));
    ASSERT_EQ(FindWeaponClass(HashName("end_rifle")), &rifle);
    BeginMission(47, 48);
    const int n = Character::GetCount();
    ASSERT_EQ(n, 96);
    for (int i = 0; i < n; ++i) {
        CharacterStats* s = GetCharacter(i)->GetStats();
        for (int k = 0; k <= i % 5; ++k) s->RecordKill(GetCharacter((i + 1) % n), nullptr, 10.0f * k);
        for (int k = 0; k < i % 7; ++k) s->RecordShot();
        s->RecordWeaponTime(static_cast<const WeaponClass*>(&rifle), 3.5f + i);
        s->RecordUnitTime(troopers[GetCharacter(i)->GetTeamIndex() == 2 ? 2 : 1], 20.25f);
        s->SetCurrentPoints(-i);
    }
    std::vector<EndOfGameRecord> sent(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) GetCharacter(i)->GetStats()->GetEndOfGameRecord(sent[static_cast<size_t>(i)]);
    EXPECT_EQ(sent[3].mostKilled, 4u);
    EXPECT_EQ(sent[3].mostKilledCount, 4u);
    EXPECT_EQ(sent[4].nemesis, 3u);
    EXPECT_EQ(sent[4].weapon, HashName("end_rifle"));
    EXPECT_EQ(sent[4].weaponSeconds, 7u);
    EXPECT_EQ(static_cast<int16_t>(sent[5].points), -5);

    NetResetTransport(false);
    BitStream stream;
    stream.BeginWrite();
    WriteEndOfGameStatistics(stream);
    stream.WriteBits(0x5A5, 12);   // the next section stays in step
    stream.EndWrite();
    EXPECT_FALSE(IsStatsRecordingEnabled());
    auto read = [&] {
        stream.BeginRead();
        ReadEndOfGameStatistics(stream);
        EXPECT_EQ(stream.ReadBits(12), 0x5A5u);
    };

    // A machine holding a client slot consumes the records and keeps its own.
    SetStatsReceived(false);
    GetCharacter(7)->GetStats()->RecordDeath();   // not recording: nothing changes
    SetHostEndpointIndex(0);
    read();
    EXPECT_TRUE(IsStatsReceived());
    EXPECT_EQ(GetCharacter(7)->GetStats()->GetDeaths(-1, 0), 0);
    EndOfGameRecord own;
    GetCharacter(9)->GetStats()->GetEndOfGameRecord(own);
    EXPECT_TRUE(SameRecord(own, sent[9]));

    // Any other machine: every record reset, then each read into its character's.
    SetStatsRecordingEnabled(true);
    GetCharacter(9)->GetStats()->RecordDeath();
    SetHostEndpointIndex(-1);
    NetSetAmHost(false);
    ASSERT_FALSE(IsNetParticipant());
    read();
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        EndOfGameRecord got;
        GetCharacter(i)->GetStats()->GetEndOfGameRecord(got);
        EXPECT_TRUE(SameRecord(got, sent[static_cast<size_t>(i)]));
    }
    EXPECT_EQ(GetCharacter(9)->GetStats()->GetFavouriteWeapon(), static_cast<const WeaponClass*>(&rifle));
    stream.FreePackets();
    NetSetAmHost(true);
}

// Received values beyond the fields' targets saturate; rival indices outside
// the characters are dropped; an unknown class reads as none.
TEST_F(EndStatsTest, ReceivedRecordsAreCheckedAndSaturate) {
    BeginMission(1, 1);
    EndOfGameRecord r;
    r.mostKilled = 200;
    r.mostKilledCount = 9;
    r.nemesis = 250;
    r.nemesisCount = 9;
    r.cells[0].kills = 0xFFFF;
    r.sides[0].postsCaptured = 0xFFFF;
    r.weapon = HashName("end_unknown_weapon");
    r.weaponSeconds = 40;
    r.unitClass = HashName("rules_trooper_2");
    r.unitClassSeconds = 12;
    CharacterStats* s = GetCharacter(1)->GetStats();
    s->ApplyEndOfGameRecord(r, nullptr);
    EXPECT_EQ(s->GetRawKills(0, 0), 32767);
    EXPECT_EQ(s->GetPostsCaptured(0), 32767);
    EXPECT_EQ(s->GetVictimCount(0, 200), 0);
    EXPECT_EQ(s->GetFavouriteWeapon(), nullptr);
    EXPECT_EQ(s->GetFavouriteWeaponTime(), 0.0f);
    EXPECT_EQ(s->GetFavouriteUnitClass(), troopers[2]);
    EXPECT_EQ(s->GetFavouriteUnitClassTime(), 12.0f);
}

}  // namespace
