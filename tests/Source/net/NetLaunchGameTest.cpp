// The launch and load steps on the game socket against a plain UDP socket on
// 127.0.0.1 that plays the other side: resends, acknowledgements, time-outs,
// and what a launch info and a load info tell a client.
#include <gtest/gtest.h>

#include <memory>

#include "LobbyWire.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetJoinGame.h"
#include "Source/net/NetLaunchGame.h"
#include "Source/net/NetLoadGame.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetSessionGlue.h"
#include "base/KtlString.h"
#include "support/CapturedLog.h"

namespace {

// Runs the launch and load objects in this process while wire_ stands for the remote machine.
// Messages from wire_ go to the game port, and the tests then read back what it received. Reading
// takes messages out, so each count covers what arrived since the previous one.
class NetLaunchGameTest : public LobbyTest {
protected:
    void TearDown() override {
        // The mission name and the launch messages outlive a single test, so both are cleared
        // before the base fixture takes down the rest.
        SetMissionName(nullptr);
        ResetLaunchMessages();
        LobbyTest::TearDown();
    }
    // A host lobby with its own player in slot 0 that admitted the wire in
    // slot 1, deleted as the shell does at a launch (connections stay).
    void HostWithJoiner() {
        SetAmHost(true);
        SetNetLoginName(0, "hostp");
        SetSessionPlayerLimit(8);
        SetMissionName("tst1");
        auto lobby = std::make_unique<CNetHostGame>();
        JoinRequest r;
        StringCopy(r.name, "alice", sizeof r.name);
        r.ownAddress = wire_.Address();
        // The request waits on the socket until the lobby's Update reads it and admits the wire.
        wire_.Send(NetGetGamePort(), 4, [&](BitStream& s) { WriteJoinRequest(s, r); });
        lobby->Update();
        // A failed ASSERT in a helper returns from the helper alone; the calling test runs on, so
        // its later failures may stem from this one.
        ASSERT_TRUE(NetIsPeerActive(1));
        // Empties the wire of the lobby's session states, so that later reads start with the
        // launch traffic.
        wire_.TakeMessages(6);
        lobby.reset();
    }
    // This machine a client in slot 1 of the wire's session.
    void ClientOfWire() {
        SetAmHost(false);
        if (!IsGameSocketOpen()) {
            ASSERT_NE(OpenGameSocket(false), 0);
        }
        // Local player 0 takes slot 1, and the host peer's address is the wire's, so that messages
        // from wire_ count as the host's.
        NetSetLocalSlot(0, 1);
        NetSetHostEndpointCount(1);
        NetSetPeerAddress(kNetHostPeer, wire_.Address().ToNetAddress());
        NetSetSlotCount(2);
    }
    // A launch info can arrive in several parts, so the parts of each message are loaded into one
    // stream before it is decoded. The stream's packets are freed before the next message.
    std::vector<LaunchInfo> LaunchInfos() {
        std::vector<LaunchInfo> infos;
        for (const auto& parts : wire_.TakeMessages(kLaunchInfoType, 0)) {
            BitStream in;
            LoadParts(in, parts);
            LaunchInfo info;
            ReadLaunchInfo(in, &info);
            in.FreePackets();
            infos.push_back(info);
        }
        return infos;
    }
    // Counts the waiting messages of one type and removes them, so a second call straight
    // afterwards gives 0 unless more have arrived.
    int Signals(int type) { return static_cast<int>(wire_.Take(type, 0).size()); }
    void SendSignal(int type) {
        // The message type carries the meaning; the body is a single false bit.
        wire_.Send(NetGetGamePort(), type, [](BitStream& s) { s.WriteBool(false); });
    }
    LobbyWire wire_;
};

TEST_F(NetLaunchGameTest, TheHostResendsTheLaunchUntilAcknowledgedThenLingersHalfASecond) {
    HostWithJoiner();
    MissionList::Clear();
    // The values 250 and 240 given here are the ones expected back as the two team values in the
    // launch info.
    MissionList::Add("tst1", 1, nullptr, nullptr, 250, 240);
    MissionList::Advance();
    // Slot 1 spectates slot 0. Slots without an entry travel as -1, as the check on slot 2 shows.
    SetSpectatedSlot(1, 0);
    CapturedLog log;
    CNetLaunchGame launch(true);
    EXPECT_TRUE(IsInNetGame());
    EXPECT_TRUE(NetWasHost());
    launch.Update();
    EXPECT_TRUE(launch.IsAcknowledged(0)) << "the host's own player acknowledged through the host endpoint";
    auto infos = LaunchInfos();
    ASSERT_EQ(infos.size(), 1u);
    const LaunchInfo& first = infos[0];
    EXPECT_FALSE(first.acknowledged);
    // Bits 0 and 1 stand for the host's own player and the joiner.
    EXPECT_EQ(first.players, 0x3u);
    EXPECT_STREQ(first.missionName, "tst1");
    EXPECT_EQ(first.teamValues[0], 250u);
    EXPECT_EQ(first.teamValues[1], 240u);
    EXPECT_EQ(first.spectating[1], 0);
    EXPECT_EQ(first.spectating[2], -1);
    EXPECT_FALSE(first.servesEndpoint);
    EXPECT_EQ(first.endpoint, 0);

    // Every 0.2 s while unacknowledged.
    int sent = 0;
    Advance(1.0f, [&] {
        launch.Update();
        sent += static_cast<int>(LaunchInfos().size());
    });
    // One second holds five intervals of 0.2 s. The last may fall just past the end, depending on
    // how the steps line up, hence four or five.
    EXPECT_GE(sent, 4);
    EXPECT_LE(sent, 5);
    EXPECT_FALSE(launch.IsAllAcknowledged());

    // It comes from the joiner's address, so it counts for slot 1, the one player still
    // outstanding.
    SendSignal(kLaunchAckType);
    launch.Update();
    EXPECT_TRUE(launch.IsAllAcknowledged());
    EXPECT_TRUE(log.Contains("launch: every player acknowledged"));
    EXPECT_FALSE(launch.IsDone());
    // The host goes on sending for 0.5 s, now with the acknowledged bit.
    bool acknowledgedSeen = false;
    // Stops short of the 0.5 s linger; the further 0.15 s below brings the total to 0.55 s and
    // ends it.
    Advance(0.4f, [&] {
        launch.Update();
        for (const LaunchInfo& info : LaunchInfos()) acknowledgedSeen = acknowledgedSeen || info.acknowledged;
    });
    EXPECT_TRUE(acknowledgedSeen);
    EXPECT_FALSE(launch.IsDone());
    Advance(0.15f);
    launch.Update();
    EXPECT_TRUE(launch.IsDone());
}

TEST_F(NetLaunchGameTest, AnUnheardPlayerHoldsTheHostFifteenSecondsAndADedicatedHostAloneNone) {
    HostWithJoiner();
    {
        CNetLaunchGame launch(true);
        // The two steps end at 14.75 s and 15.25 s, one on each side of the 15 s limit. The half
        // second after that is the same linger as follows a real acknowledgement.
        Advance(14.75f, [&] { launch.Update(); });
        EXPECT_FALSE(launch.IsAllAcknowledged());
        Advance(0.5f, [&] { launch.Update(); });
        EXPECT_TRUE(launch.IsAllAcknowledged()) << "15 s: the host waits no longer";
        Advance(0.5f, [&] { launch.Update(); });
        EXPECT_TRUE(launch.IsDone());
        EXPECT_FALSE(launch.IsAcknowledged(1));
        EXPECT_TRUE(NetIsPeerActive(1)) << "not removed at this point";
    }
    // With both peers reset and no local player, the dedicated host has nobody to wait for, and
    // its first update already counts as fully acknowledged.
    NetResetPeer(1);
    NetResetPeer(0);
    NetSetLocalSlot(0, -1);
    SetDedicated(true);
    CNetLaunchGame alone(true);
    alone.Update();
    EXPECT_TRUE(alone.IsAllAcknowledged());
    // The checks fall at 0.25 s and 0.55 s after the first update, around the 0.5 s linger.
    Advance(0.25f);
    alone.Update();
    EXPECT_FALSE(alone.IsDone());
    Advance(0.3f);
    alone.Update();
    EXPECT_TRUE(alone.IsDone()) << "0.5 s after its first update";
    EXPECT_TRUE(NetWasDedicated());
}

TEST_F(NetLaunchGameTest, AClientAcknowledgesTakesTheLaunchOverAndEndsOnItsAcknowledgement) {
    ClientOfWire();
    CNetLaunchGame launch(false);
    EXPECT_TRUE(NetWasClient());
    // Sent by the constructor, since Update has not run yet.
    EXPECT_EQ(Signals(kLaunchAckType), 1) << "one acknowledgement at once";
    LaunchInfo info;
    // Bits 0 to 2 are set, so the client ends up with a slot count of 3, up from the 2 set by
    // ClientOfWire.
    info.players = 0x7;
    StringCopy(info.missionName, "tst2", sizeof info.missionName);
    // The settings from here on differ from one another, so a field applied to the wrong setting
    // would show up in the checks below.
    info.sessionId[0] = 0x5A;
    info.heroes = true;
    info.heroUnlock = 3;
    info.heroUnlockValue = 300;
    info.teamDamage = false;
    info.spawnInvincibility = 7;
    info.teamValues[0] = 123;
    info.spectating[2] = 0;
    info.destination = 1;
    wire_.Send(NetGetGamePort(), kLaunchInfoType, [&](BitStream& s) { WriteLaunchInfo(s, info); });
    launch.Update();
    EXPECT_FALSE(launch.IsDone());
    EXPECT_EQ(Signals(kLaunchAckType), 1) << "each launch info is acknowledged";
    EXPECT_STREQ(GetMissionName(), "tst2");
    uint8_t id[8] = {};
    GetPreviousSessionId(id);
    EXPECT_EQ(id[0], 0x5A);
    EXPECT_TRUE(GetNetSettings().heroes);
    EXPECT_EQ(GetNetSettings().heroUnlock, 3);
    EXPECT_EQ(GetNetSettings().heroUnlockValue, 300);
    EXPECT_FALSE(GetNetTeamDamage());
    EXPECT_EQ(GetNetSpawnInvincibility(), 7);
    EXPECT_EQ(GetLaunchTeamValue(0), 123u);
    EXPECT_EQ(GetSpectatedSlot(2), 0);
    EXPECT_EQ(GetSpectatedSlot(1), -1);
    EXPECT_EQ(NetGetSlotCount(), 3);
    // The same launch info with this one bit set is what ends the client's wait; the copy without
    // it was taken over and acknowledged but left the launch running.
    info.acknowledged = true;
    wire_.Send(NetGetGamePort(), kLaunchInfoType, [&](BitStream& s) { WriteLaunchInfo(s, info); });
    launch.Update();
    EXPECT_TRUE(launch.IsDone());
    // Taking over the launch changed these two settings, so they are set again here for the tests
    // that follow.
    SetNetTeamDamage(true);
    SetNetSpawnInvincibility(0);
}

TEST_F(NetLaunchGameTest, AClientStopsWaitingAfterFiveSecondsOrAtTheFirstGameUpdate) {
    ClientOfWire();
    {
        CNetLaunchGame launch(false);
        // No message is sent, so the two steps end just before and right at the 5 s limit.
        Advance(4.75f, [&] { launch.Update(); });
        EXPECT_FALSE(launch.IsDone());
        Advance(0.25f, [&] { launch.Update(); });
        EXPECT_TRUE(launch.IsDone()) << "5 s without a launch info";
    }
    // A second launch object starts its own wait, so what ends it here is the game update and not
    // the time-out of the first.
    CNetLaunchGame launch(false);
    launch.Update();
    EXPECT_FALSE(launch.IsDone());
    wire_.Send(NetGetGamePort(), 12, [](BitStream& s) { s.WriteBits(0, 32); });
    launch.Update();
    EXPECT_TRUE(launch.IsDone()) << "a game update ends the wait at once";
}

TEST_F(NetLaunchGameTest, AJoinerInTheLobbyTakesTheLaunchAndAcknowledgesIt) {
    SetAmHost(false);
    SetNetLoginName(0, "alice");
    CNetJoinGame joiner(FinderListing(wire_));
    joiner.Update();
    SessionStateMessage m;
    // The session state tells the joiner which slot it holds. The same message is sent again at
    // the end to take back the launch.
    m.slot = 1;
    m.slots[0].inUse = m.slots[1].inUse = true;
    wire_.Send(NetGetGamePort(), 6, [&](BitStream& s) { WriteSessionState(s, m); });
    joiner.Update();
    ASSERT_TRUE(joiner.IsJoined());
    EXPECT_FALSE(joiner.IsLaunched());
    // Removes the joiner info already sent, so the later counts begin from an empty wire.
    wire_.Take(7, 0);
    LaunchInfo info;
    info.players = 0x3;
    StringCopy(info.missionName, "tst1", sizeof info.missionName);
    wire_.Send(NetGetGamePort(), kLaunchInfoType, [&](BitStream& s) { WriteLaunchInfo(s, info); });
    Advance(0.05f);
    joiner.Update();
    EXPECT_TRUE(joiner.IsLaunched());
    wire_.Take(7, 0);   // the update's joiner info went before the launch info was read
    EXPECT_STREQ(GetMissionName(), "tst1");
    // Launch acknowledgements every 0.2 s take the joiner infos' place.
    int acks = 0;
    int infos = 0;
    Advance(1.0f, [&] {
        joiner.Update();
        acks += Signals(kLaunchAckType);
        infos += static_cast<int>(wire_.Take(7, 0).size());
    });
    // The lower bound leaves room for where the 0.2 s intervals fall, but no joiner info at all
    // may appear in that second.
    EXPECT_GE(acks, 3);
    EXPECT_EQ(infos, 0);
    // A session state after the launch info clears the launched flag.
    wire_.Send(NetGetGamePort(), 6, [&](BitStream& s) { WriteSessionState(s, m); });
    joiner.Update();
    EXPECT_FALSE(joiner.IsLaunched());
    // Ends the joined session explicitly before the joiner is destroyed.
    joiner.BeginLeave();
}

TEST_F(NetLaunchGameTest, TheHostRepeatsLoadInfosUntilEveryoneLoadedAndDropsAStragglerAt60s) {
    HostWithJoiner();
    // The joiner's slot has to be in use for the load to wait for it; its bit is the one missing
    // from the mask until it reports.
    SetPlayerSlotInUse(0, true);
    SetPlayerSlotInUse(1, true);
    {
        CNetLoadGame load(true);
        load.Update();
        // The first update sends the host's own report and the second reads it from the socket,
        // which is why the mask needs two.
        load.Update();   // the host's own loaded message came back
        EXPECT_EQ(load.GetLoadedMask(), 0x1u);
        std::vector<LoadInfo> infos;
        // Appends to infos, so the vector's size is a running total over the steps and not the
        // count of the latest one.
        auto take = [&] {
            for (const auto& payload : wire_.Take(kLoadInfoType, 0)) {
                BitStream in;
                LoadPayload(in, payload);
                LoadInfo info;
                ReadLoadInfo(in, &info);
                in.FreePackets();
                infos.push_back(info);
            }
        };
        Advance(0.25f, [&] {
            load.Update();
            take();
        });
        ASSERT_EQ(infos.size(), 1u) << "the first 0.2 s after the load";
        EXPECT_EQ(infos[0].playerCount, 2);
        EXPECT_EQ(infos[0].players, 0x3u);
        EXPECT_EQ(infos[0].loaded, 0x1u);
        EXPECT_EQ(infos[0].assaultScoreLimit, 180);
        Advance(1.0f, [&] {
            load.Update();
            take();
        });
        EXPECT_GE(infos.size(), 5u);
        SendSignal(kLoadedType);
        SendSignal(kLoadedType);   // twice changes nothing
        load.Update();
        EXPECT_EQ(load.GetLoadedMask(), 0x3u);
        EXPECT_TRUE(load.IsAllLoaded());
        // The two steps end at 0.2 s and 0.35 s after everyone loaded, around the 0.3 s linger.
        Advance(0.2f, [&] { load.Update(); });
        EXPECT_FALSE(load.IsDone());
        Advance(0.15f, [&] { load.Update(); });
        EXPECT_TRUE(load.IsDone()) << "0.3 s after everyone loaded";
    }
    // Slot 1 never loads: dropped once the network clock passes 60 s.
    CapturedLog log;
    CNetLoadGame load(true);
    Advance(60.5f, [&] {
        load.Update();
        // Discards the repeated load infos as they come, so they do not pile up on the wire's
        // socket during the simulated minute.
        wire_.Take(kLoadInfoType, 0);
    });
    EXPECT_TRUE(load.IsDone());
    EXPECT_FALSE(NetIsPeerActive(1));
    // Both the connection and the player's place in the game must go, or the game would start with
    // a slot nobody answers for.
    EXPECT_FALSE(IsSlotInHostMask(1)) << "dropped from the game";
    EXPECT_TRUE(log.Contains("load: slot 1 did not load within 60 s"));
}

TEST_F(NetLaunchGameTest, AClientIsDoneWhenALoadInfoShowsEveryoneLoadedOrGivesUpAt60s) {
    ClientOfWire();
    {
        CNetLoadGame load(false);
        load.Update();
        EXPECT_GE(Signals(kLoadedType), 1) << "this machine holds a slot: it reports loaded";
        LoadInfo info;
        info.playerCount = 2;
        info.players = 0x3;
        // Bit 1, this client's own, is missing from the loaded mask, so the first info is noted
        // without ending the load.
        info.loaded = 0x1;
        info.tick = 100;
        info.assaultScoreLimit = 90;
        wire_.Send(NetGetGamePort(), kLoadInfoType, [&](BitStream& s) { WriteLoadInfo(s, info); });
        load.Update();
        EXPECT_TRUE(load.WasLoadInfoSeen());
        EXPECT_FALSE(load.IsDone());
        info.loaded = 0x3;
        wire_.Send(NetGetGamePort(), kLoadInfoType, [&](BitStream& s) { WriteLoadInfo(s, info); });
        load.Update();
        EXPECT_TRUE(load.IsDone());
        // Tick 100 in the load info plus four gives 104.
        EXPECT_EQ(GetLocalNetTick(), 104u) << "the game starts four ticks after the host's";
        EXPECT_EQ(GetNetSettings().assaultScoreLimit, 90);
    }
    // A fresh load that gets no answer from the wire: it has to end by time alone, without having
    // seen a load info.
    CNetLoadGame load(false);
    Advance(60.5f, [&] {
        load.Update();
        wire_.Take(kLoadedType, 0);
    });
    EXPECT_TRUE(load.IsDone());
    EXPECT_FALSE(load.WasLoadInfoSeen());
    EXPECT_FALSE(NetIsPeerActive(kNetHostPeer)) << "it gives up on the host";
}

}  // namespace
