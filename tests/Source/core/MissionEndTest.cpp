// The end of a mission through the game's path: a mission loaded from a
// temporary data folder, decided by its script, its score line, the results
// leading to the list's next mission or the shell, and the dedicated
// server's status and idle.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Graphics/scene/RenderViews.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/core/DedicatedDisplay.h"
#include "Source/core/GameState.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/hud/EndDisplay.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetGameStateBlocks.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/Team.h"
#include "Source/script/LuaRuntime.h"
#include "Source/shell/PauseMenu.h"
#include "base/ChunkWriter.h"
#include "base/Log.h"
#include "base/TerrainChunkWriter.h"
#include "sound/SoundFileThread.h"
#include "support/TempFolder.h"

namespace {

std::vector<std::string> s_log;
void Collect(const char* line) { s_log.emplace_back(line); }

int CountLines(const char* text) {
    int n = 0;
    for (const std::string& line : s_log) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Team 1 "orusene" of the local player and a bot, unlimited; team 2 "ulm" of three bots, 25 reinforcements.
const char* const kScript =
    "function ScriptInit()\n"
    "  SetTeamName(1, 'orusene') SetUnitCount(1, 2) SetReinforcementCount(1, -1)\n"
    "  SetTeamName(2, 'ulm') SetUnitCount(2, 3) SetReinforcementCount(2, 25)\n"
    "end\n"
    "function ScriptPostLoad() print('loaded') end\n";

void WriteMissions(const std::vector<const char*>& names) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("lvl_");
    for (const char* name : names) {
        w.BeginSection(name);
        w.Begin("scr_");
        w.StringChunk("NAME", name);
        w.Chunk("BODY", kScript, std::strlen(kScript));
        w.End();
        TerrainChunkWriter t(w);
        t.Begin({});
        t.Heights(std::vector<uint8_t>(256, 2));
        t.End();
        w.End();
    }
    w.End();
    w.End();
    ASSERT_TRUE(w.SaveTo("data/_lvl_pc/mission.lvl"));
}

int64_t FakeClock() { return 1709647629;   /* 2024-03-05 14:07:09 UTC */ }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void RunLua(const char* code) {
    lua_State* L = GetLuaState();
    ASSERT_NE(L, nullptr);
    ASSERT_EQ(luaL_dostring(L, code), 0) << lua_tostring(L, -1);
}

class MissionEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Entered());
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
        setenv("TZ", "UTC", 1);
        tzset();
        g_startupOptions.headless = true;
        g_startupOptions.soundOff = true;
        g_startupOptions.fixedFrameRate = 10.0f;
        g_startupOptions.noPresentPause = true;
        g_startupOptions.finalScoreLog = true;
        SetScoreLogClock(FakeClock);
        SetScoreLogPath(nullptr);
        AIDifficulty::Reset();   // the mission's AI set-up: medium, friendly 11, enemy 14
        MissionList::Clear();
        MissionList::SetLoop(false);
        SetMissionName("bar1");
        s_log.clear();
        LogSetCallback(Collect);
        LogSetLevels(1u << 3, 0);
    }
    void TearDown() override {
        LogSetLevels(1u << 3, LOG_SILENT);
        LogSetCallback(nullptr);
        PauseMenu::SetPlayerPaused(0, false);
        // The state left (a mission unloads).
        GameState::SetState(0);
        GameState::Frame();
        GameState::ResetStateMachine();
        StopSoundFileThread();
        g_startupOptions.fixedFrameRate = 0.0f;
        g_startupOptions.noPresentPause = false;
        g_startupOptions.finalScoreLog = false;
        SetScoreLogClock(nullptr);
        SetScoreLogPath(nullptr);
        AIDifficulty::Reset();
        MissionList::Clear();
        SetDedicated(false);
        SetPlayerSlotInUse(0, true);
        NetCloseShell(1);
    }
    // Enters the mission and plays until the mission clock reaches `seconds`.
    void PlayUntil(float seconds) {
        GameState::SetState(GameState::kMissionId);
        ASSERT_TRUE(GameState::Frame());
        ASSERT_EQ(CountLines("loaded"), 1);
        for (int i = 0; i < 2000 && GetMissionTime() < seconds; ++i) ASSERT_TRUE(GameState::Frame());
        ASSERT_GE(GetMissionTime(), seconds);
    }
    TempFolder folder_{"sk_missionend", TempFolder::kEnterAsLevelRoot};
};

TEST_F(MissionEnd, TheScoreLineIsWrittenOnceWhileThePauseMenuHoldsTheEnd) {
    WriteMissions({"bar1"});
    PlayUntil(37.0f);
    Team::GetByIndex(2)->SetPoints(12);
    RunLua("MissionVictory(2)");
    EXPECT_EQ(GetWinnerMask(), 4u);
    ASSERT_TRUE(GameState::Frame());   // the world's step decides the end (a paused game takes none)
    // The pause menu holds the results screen for ten frames after the end display is done.
    PauseMenu::SetPlayerPaused(0, true);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(GameState::Frame());   // 10 s: the banner's 7.6 s, the 1 s fade and more
    EXPECT_TRUE(GetEndDisplay()->IsDone());
    EXPECT_FALSE(IsEndScreenShown());
    EXPECT_EQ(CountLines("mission over: winner mask 0x00000004"), 1);
    const std::string expected = "03/05/24 14:07:09\tbar1\t  37s\tL=Oru\t2u@11P\t -1r\t 0p\tW=Ulm\t3u@14 \t 25r\t12p\n";
    EXPECT_EQ(ReadFile("finalscore.log"), expected);
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(ReadFile("finalscore.log"), expected);
    // The menu closes: the results come up, then (no list) the shell.
    PauseMenu::SetPlayerPaused(0, false);
    ASSERT_TRUE(GameState::Frame());
    EXPECT_TRUE(IsEndScreenShown());
    EXPECT_EQ(GetLastBattleVictory(), 2);
    EXPECT_EQ(CountLines("statistics of character "), 5);
    ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(CountLines("no next mission: back to the shell"), 1);
    EXPECT_EQ(ReadFile("finalscore.log"), expected);
}

TEST_F(MissionEnd, AnUnopenableLogGetsOneWarningAndTheLineIsLost) {
    WriteMissions({"bar1"});
    ASSERT_EQ(mkdir("finalscore.log", 0755), 0);
    PlayUntil(1.0f);
    RunLua("MissionDefeat(1)");
    EXPECT_EQ(GetWinnerMask(), 0xFFFFFFFDu);
    ASSERT_TRUE(GameState::Frame());   // the world's step decides the end
    PauseMenu::SetPlayerPaused(0, true);
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(CountLines("score log \"finalscore.log\" cannot be opened: Is a directory"), 1);
}

TEST_F(MissionEnd, ScriptResultsAndTheNextMissionOfTheList) {
    WriteMissions({"bar1", "bar2"});
    MissionList::Add("bar1", 1, nullptr, nullptr, 0, 0);
    MissionList::Add("bar2", 1, nullptr, nullptr, 0, 0);
    ASSERT_TRUE(MissionList::Advance());
    PlayUntil(1.0f);
    struct Case {
        const char* call;
        uint32_t mask;
    } cases[] = {{"MissionVictory({1, 3})", 0x0000000Au}, {"MissionDefeat(1)", 0xFFFFFFFDu},
                 {"MissionVictory('2')", 0u},         {"MissionDefeat('x')", 0u},
                 {"MissionVictory(0/0)", 0u},         {"MissionVictory({2, 'a', 0/0})", 4u}};
    for (const Case& c : cases) {
        RunLua(c.call);
        EXPECT_EQ(GetWinnerMask(), c.mask) << c.call;
    }
    // Sides without a tag, and a mission name with a tab, keep the line's fields.
    Team::GetByIndex(1)->SetSideId(6);
    SetMissionName("bar\t1");
    char line[512];
    FormatScoreLine(line, sizeof line);
    EXPECT_NE(std::string(line).find("\tbar?1\t"), std::string::npos) << line;
    EXPECT_NE(std::string(line).find("\tL=---\t"), std::string::npos) << line;
    SetMissionName("bar1");
    RunLua("MissionVictory(1)");
    for (int i = 0; i < 100 && std::strcmp(GetMissionName(), "bar1") == 0; ++i) ASSERT_TRUE(GameState::Frame());
    EXPECT_STREQ(GetMissionName(), "bar2");
    EXPECT_EQ(CountLines("next mission: bar2"), 1);
    ASSERT_TRUE(GameState::Frame());   // bar2 loads
    EXPECT_EQ(GameState::GetCurrentId(), GameState::kMissionId);
    EXPECT_EQ(CountLines("loaded"), 2);
    EXPECT_FALSE(IsMissionOver());
    // The end of a list that does not loop: the shell.
    RunLua("MissionVictory(2)");
    for (int i = 0; i < 100 && CountLines("no next mission") == 0; ++i) ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(CountLines("no next mission: back to the shell"), 1);
}

TEST_F(MissionEnd, ADedicatedServerPrintsItsStatusWhenItChangesAndEveryMinute) {
    WriteMissions({"bar1"});
    SetAmHost(true);   // the host of a network game
    SetDedicated(true);
    testing::internal::CaptureStdout();
    GameState::SetState(GameState::kMissionId);
    ASSERT_TRUE(GameState::Frame());
    testing::internal::GetCapturedStdout();
    // The server plays no one itself; its status starts anew, with no reinforcements left.
    SetPlayerSlotInUse(0, false);
    Team::GetByIndex(1)->SetReinforcementCount(0);
    Team::GetByIndex(2)->SetReinforcementCount(0);
    ResetDedicatedStatus();
    testing::internal::CaptureStdout();
    ASSERT_TRUE(GameState::Frame());
    ASSERT_TRUE(GameState::Frame());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Game: HXSK2\nMission: bar1\nTeams: "), std::string::npos) << "the session name: " << out;
    EXPECT_NE(out.find(" vs "), std::string::npos) << out;
    EXPECT_NE(out.find("Score: 0 to 0\nTime: "), std::string::npos) << out;
    EXPECT_NE(out.find("Players: { } (0)\n"), std::string::npos) << "[" << out << "]";
    EXPECT_EQ(GetDedicatedStatusPrints(), 1u);
    // Frames without a change print nothing; a score does (a mission without
    // flags or assault counts reinforcements).
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(GetDedicatedStatusPrints(), 1u);
    testing::internal::CaptureStdout();
    Team::GetByIndex(2)->SetReinforcementCount(12);
    ASSERT_TRUE(GameState::Frame());
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Score: 0 to 12\n"), std::string::npos) << out;
    EXPECT_EQ(GetDedicatedStatusPrints(), 2u);
    // A minute later the status comes again, unchanged.
    for (int i = 0; i < 605; ++i) ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(GetDedicatedStatusPrints(), 3u);
}

// The game socket of a network game behind the socket seam: what the host
// sends is kept, what a test delivers is received.
struct Datagram {
    std::vector<uint8_t> bytes;
    NetAddress peer;   // to (sent) or from (delivered)
};
std::vector<Datagram> s_sent;
std::deque<Datagram> s_inbound;

int SeamReceive(uint8_t* buffer, int capacity, NetAddress* sender) {
    if (s_inbound.empty()) return -1;
    const Datagram d = s_inbound.front();
    s_inbound.pop_front();
    const int n = std::min(static_cast<int>(d.bytes.size()), capacity);
    std::memcpy(buffer, d.bytes.data(), static_cast<size_t>(n));
    *sender = d.peer;
    return n;
}

int SeamSend(const uint8_t* bytes, int length, const NetAddress& to) {
    s_sent.push_back({std::vector<uint8_t>(bytes, bytes + length), to});
    return length;
}

NetAddress Loopback(uint16_t port) {
    NetAddress a{};
    NetAddressSetIpPort(a, htonl(0x7F000001u), port);
    return a;
}

std::vector<std::vector<uint32_t>> RecordsOfAll() {
    std::vector<std::vector<uint32_t>> all;
    for (int32_t i = 0; i < Character::GetCount(); ++i) {
        EndOfGameRecord r;
        GetCharacter(i)->GetStats()->GetEndOfGameRecord(r);
        all.emplace_back();
        ForEachEndOfGameField(r, [&](uint32_t v, int) { all.back().push_back(v); });
    }
    return all;
}

// A network game hosted here with a client in slot 1: once the mission is
// over, the host's game updates carry every character's statistics; the same
// process then plays that client, receives the newest update and applies it.
TEST_F(MissionEnd, TheHostsGameUpdatesHandTheEndOfGameStatisticsToItsClient) {
    WriteMissions({"bar1"});
    s_sent.clear();
    s_inbound.clear();
    // No pre-game countdown: the statistics below are recorded at once.
    SetNoCountdown(true);
    NetSetConnectionType(0);
    NetSetSocketIo({SeamReceive, SeamSend});
    SetAmHost(true);
    // The local slots a host session's start gives (a shell's load left slot 1 to a second local player).
    NetSetLocalSlot(0, 0);
    NetSetLocalSlot(1, -1);
    GameState::SetState(GameState::kMissionId);
    ASSERT_TRUE(GameState::Frame());
    ASSERT_TRUE(IsNetworkGame());
    NetSetSlotCount(2);
    NetSetPeerAddress(1, Loopback(4001));
    SetPlayerSlotInUse(1, true);
    // Slot 1 reports its mission loaded: the host's load step ends 0.3 s after everyone has.
    s_inbound.push_back({{kLoadedType, 0, 0, 0, 1, 0, 0, 0, 0}, Loopback(4001)});
    for (int i = 0; i < 1000 && NetHasLoadGame(); ++i) {
        ASSERT_TRUE(GameState::Frame());
        usleep(1000);
    }
    ASSERT_FALSE(NetHasLoadGame());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(GameState::Frame());
    EXPECT_GT(GetNetHostTick(), 0u) << "a network host runs its ticks";
    // While the mission runs the updates carry no statistics (the team scores,
    // markers and clock the client has not confirmed yet are much smaller).
    ASSERT_FALSE(s_sent.empty());
    for (const Datagram& d : s_sent) {
        if (d.bytes[0] == kLoadInfoType) continue;   // the load step's
        EXPECT_EQ(d.bytes[0], kNetGameUpdateType);
        EXPECT_LT(d.bytes.size(), 64u);
    }
    ASSERT_GE(Character::GetCount(), 5);
    CharacterStats* s0 = GetCharacter(0)->GetStats();
    s0->RecordKill(GetCharacter(2), nullptr, 1.0f);
    s0->RecordKill(GetCharacter(2), nullptr, 2.0f);
    s0->RecordShot();
    GetCharacter(2)->GetStats()->RecordDeath();
    GetCharacter(3)->GetStats()->RecordKill(GetCharacter(0), nullptr, 3.0f);
    Team::GetByIndex(2)->SetPoints(12);
    RunLua("MissionVictory(2)");
    ASSERT_TRUE(GameState::Frame());
    ASSERT_TRUE(IsMissionOver());
    // Two updates (paced by the client's round trips), each with every record.
    s_sent.clear();
    for (int i = 0; i < 2000 && s_sent.size() < 2u; ++i) {
        ASSERT_TRUE(GameState::Frame());
        usleep(1000);
    }
    ASSERT_GE(s_sent.size(), 2u);
    EXPECT_FALSE(IsStatsRecordingEnabled()) << "the statistics were sent";
    for (const Datagram& d : s_sent) EXPECT_TRUE(NetAddressSameIpPort(d.peer, Loopback(4001)));
    const auto sent = RecordsOfAll();
    EXPECT_EQ(s0->GetMostKilled(false), 2);
    EXPECT_EQ(s0->GetMostKilledCount(false), 2);
    const std::vector<Datagram> withStatistics = s_sent;
    for (const Datagram& d : withStatistics) EXPECT_GT(d.bytes.size(), 64u) << "every record travels";
    // Once the client reports an update sent after the change, the block is left out.
    GetNetPlayer(1).hostTickHeard_ = GetNetHostTick();
    s_sent.clear();
    for (int i = 0; i < 2000 && s_sent.empty(); ++i) {
        ASSERT_TRUE(GameState::Frame());
        usleep(1000);
    }
    ASSERT_FALSE(s_sent.empty());
    for (const Datagram& d : s_sent) EXPECT_LT(d.bytes.size(), 48u);
    EXPECT_TRUE(IsMissionOverConfirmed());
    s_sent = withStatistics;

    // This machine becomes the client in slot 1; its own records differ.
    NetSetAmHost(false);
    ASSERT_FALSE(IsNetParticipant());
    NetSetLocalSlot(0, 1);
    NetSetPeerAddress(kNetHostPeer, Loopback(4064));
    // A client has heard no update yet (the host side followed its own ticks).
    NetSetLastHostTickHeard(0);
    for (int32_t i = 0; i < Character::GetCount(); ++i) GetCharacter(i)->GetStats()->Reset();
    SetStatsRecordingEnabled(true);
    SetStatsReceived(false);
    GetCharacter(4)->GetStats()->RecordDeath();
    ASSERT_NE(RecordsOfAll(), sent);
    const uint32_t readBefore = GetNetGameUpdatesRead();
    for (const Datagram& d : s_sent) s_inbound.push_back({d.bytes, Loopback(4064)});
    for (int i = 0; i < 10 && !IsStatsReceived(); ++i) ASSERT_TRUE(GameState::Frame());
    EXPECT_TRUE(IsStatsReceived());
    EXPECT_TRUE(HasReceivedMissionOver());
    EXPECT_EQ(GetNetGameUpdatesRead(), readBefore + 1) << "only the newest update of a frame is read";
    EXPECT_EQ(RecordsOfAll(), sent);
    EXPECT_EQ(s0->GetNemesis(false), 3);
    EXPECT_FALSE(IsStatsRecordingEnabled());
    // The same update again is not newer than the one applied: ignored.
    s0->Reset();
    for (const Datagram& d : s_sent) s_inbound.push_back({d.bytes, Loopback(4064)});
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(GetNetGameUpdatesRead(), readBefore + 1);
    EXPECT_NE(RecordsOfAll(), sent);

    NetSetSocketIo({});
    NetResetPeer(1);
    NetResetPeer(kNetHostPeer);
    SetPlayerSlotInUse(1, false);
    NetSetLocalSlot(0, 0);
    NetSetAmHost(true);
    SetNoCountdown(false);
}

TEST(DedicatedStatus, NamesAreBoundedAndTheirControlCharactersReplaced) {
    SetMissionName("bar\t1\x1b");
    char text[2048];
    const size_t n = FormatDedicatedStatus(text, sizeof text);
    EXPECT_LE(n, 1023u);
    EXPECT_NE(std::string(text).find("Mission: bar?1?\n"), std::string::npos) << text;
    char small[24];
    EXPECT_EQ(FormatDedicatedStatus(small, sizeof small), 23u);
    SetMissionName(nullptr);
}

// A dedicated frame sleeps its whole wait once; a player's frame keeps the limiter.
uint64_t s_now = 0;
int s_sleeps = 0;
uint32_t s_slept = 0;
uint64_t Counter() { return s_now; }
void Sleep(uint32_t ms) {
    ++s_sleeps;
    s_slept += ms;
    s_now += static_cast<uint64_t>(ms) * 1000;
}

TEST(DedicatedIdle, ADedicatedFrameSleepsOnceAndFramesAreASixtiethApart) {
    const uint64_t frequency = GameState::GetFrameFrequency();
    GameState::SetTimingHooks(Counter, Sleep);
    GameState::SetFrameFrequency(1000000);
    const float rate = g_startupOptions.fixedFrameRate;
    g_startupOptions.fixedFrameRate = 0.0f;
    SetDedicated(true);
    GameState::FrameStep();   // the first frame after the reset waits for nothing
    for (int i = 0; i < 3; ++i) {
        s_sleeps = 0;
        s_slept = 0;
        s_now += 2000;   // 2 ms of work
        GameState::FrameStep();
        EXPECT_EQ(s_sleeps, 1);
        EXPECT_EQ(s_slept, 15u);   // 16.67 ms less the 2 ms, rounded up
        EXPECT_NEAR(GameState::GetRealDt(), 0.017f, 0.0005f);
    }
    SetDedicated(false);
    g_startupOptions.fixedFrameRate = rate;
    GameState::SetTimingHooks(nullptr, nullptr);
    GameState::SetFrameFrequency(frequency);
}

// The result's banner over each local view, the fade the banner time later,
// and the score line only once the views are black and the banners gone.
TEST_F(MissionEnd, TheSidesBannerThenTheFadeToBlackLetTheMissionEnd) {
    WriteMissions({"bar1"});
    struct Case {
        const char* call;
        uint32_t tint;
        float vTop;
    } cases[] = {{"MissionVictory(1)", EndDisplay::kVictoryTint, 0.0f}, {"MissionDefeat(1)", EndDisplay::kDefeatTint, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        s_log.clear();
        std::remove("finalscore.log");
        PlayUntil(1.0f);
        ASSERT_NE(GetLocalPlayerCharacter(0), nullptr);
        EXPECT_EQ(GetLocalPlayerCharacter(0)->GetTeamIndex(), 1);
        RunLua("SetVictoryMusic(1, 'tst_no_such_track') SetVictoryMusic(3, 'x') SetDefeatMusic(0, 'x')");
        RunLua(c.call);
        ASSERT_TRUE(GameState::Frame());
        PauseMenu::SetPlayerPaused(0, true);
        const EndDisplay* end = GetEndDisplay();
        ASSERT_NE(end, nullptr);
        ASSERT_TRUE(end->IsBannerVisible(0));
        EXPECT_EQ(end->GetBanner(0)->GetColor(), c.tint);
        float uL = -1, vT = -1, uR = -1, vB = -1;
        end->GetBanner(0)->GetTexCoords(&uL, &vT, &uR, &vB);
        EXPECT_FLOAT_EQ(vT, c.vTop);
        EXPECT_FLOAT_EQ(vB, c.vTop + 0.5f);
        EXPECT_FALSE(end->IsDoneAndBannersHidden());
        int fadeAt = -1, blackAt = -1, loggedAt = -1;
        for (int i = 1; i <= 150 && loggedAt < 0; ++i) {
            ASSERT_TRUE(GameState::Frame());
            if (fadeAt < 0 && (end->GetFlags() & EndDisplay::kFadeStarted) != 0) fadeAt = i;
            if (blackAt < 0 && (end->GetFlags() & EndDisplay::kBlack) != 0) blackAt = i;
            if (!ReadFile("finalscore.log").empty()) loggedAt = i;
            if (loggedAt < 0) {
                EXPECT_TRUE(end->IsBannerVisible(0) || blackAt >= 0) << i;
            }
        }
        // 0.1 s frames: the banner's 7.6 s (its first 0.1 s ran in the deciding frame), then 1 s of fade.
        EXPECT_NEAR(fadeAt, 75, 1);
        EXPECT_NEAR(blackAt - fadeAt, 11, 1) << "the 1 s cover and its hold";
        EXPECT_LE(loggedAt - blackAt, 1);
        EXPECT_FALSE(end->IsBannerVisible(0));
        EXPECT_EQ(GetViewOverlay(0)->overlayColor, 0u) << "the finish clears the black";
        EXPECT_EQ(GetLastBattleVictory(), c.tint == EndDisplay::kVictoryTint ? 1 : 2);
        // The results close: the shell, and the display goes with the mission.
        PauseMenu::SetPlayerPaused(0, false);
        for (int i = 0; i < 5 && CountLines("no next mission") == 0; ++i) ASSERT_TRUE(GameState::Frame());
        ASSERT_EQ(CountLines("no next mission"), 1);
        GameState::SetState(0);
        GameState::Frame();
        EXPECT_EQ(GetEndDisplay(), nullptr);
    }
}

}  // namespace
