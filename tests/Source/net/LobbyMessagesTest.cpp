// The lobby messages: golden bit counts, round trips, and the readers'
// guards on fields from the network.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <functional>
#include <string>

#include "Source/net/BitStream.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/LobbyMessages.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetPacket.h"
#include "base/KtlString.h"
#include "support/FuzzSeedFiles.h"

namespace {

// The ip is held in network byte order and the port in host order, which lets the tests compare
// ports with plain numbers such as 3700.
SessionAddress Direct(uint16_t port) {
    SessionAddress a;
    a.hasAddress = 1;
    a.ip = htonl(INADDR_LOOPBACK);
    a.port = port;
    return a;
}

// The 40-character name is longer than the 31 characters the message carries, so the bit counts
// and the round trip both go through the cut. Fields not set here go out with the defaults of
// JoinRequest, among them the reserved value that reads back as 3.
JoinRequest BaseRequest() {
    JoinRequest r;
    const std::string forty(40, 'n');
    StringCopy(r.name, forty.c_str(), sizeof r.name);
    r.ownAddress = Direct(3700);
    r.hostAddress = Direct(3658);
    return r;
}

// Returned by value, so each test edits its own copy. The plain message is the 827-bit baseline of
// the golden counts and also goes into the fuzz seeds, so a change here can reach both.
SessionStateMessage BaseState() {
    SessionStateMessage m;
    m.slot = 1;
    m.destination = Direct(3700);
    m.dedicated = true;
    m.hostPing = 33;
    m.hostBandwidth[0] = m.hostBandwidth[1] = 64;
    LobbySlotState& s = m.slots[1];
    s.inUse = true;
    s.ping = 20;
    s.bandwidth = 64;
    s.window = 64;
    StringCopy(s.name, "alice", sizeof s.name);
    s.address = Direct(3700);
    m.key = 0xCAFEF00Du;
    StringCopy(m.missionName, "tst1", sizeof m.missionName);
    m.teamNames[0] = 0x1111u;
    m.teamNames[1] = 0x2222u;
    m.echo = 7;
    return m;
}

JoinerInfo BaseInfo() {
    JoinerInfo j;
    StringCopy(j.name, "alice", sizeof j.name);
    StringCopy(j.sessionName, "tstlan", sizeof j.sessionName);
    StringCopy(j.missionName, "tst1", sizeof j.missionName);
    j.actionCounter = 3;
    // This value needs all 24 bits of the sequence field, so a narrower field would show in the
    // round trip.
    j.sequence = 0xABCDEF;
    j.slotCount = 1;
    j.slots[0] = 1;
    // Eight different bytes, so that a swapped or lost one shows.
    j.onlineId = 0x0102030405060708ull;
    return j;
}

// Writes, counts the bits, and leaves the stream ready for reading.
int Write(BitStream& s, const std::function<void(BitStream&)>& writer) {
    // The packets stay with the caller's stream after the return: the caller reads them and then
    // has to call FreePackets.
    s.BeginWrite();
    writer(s);
    const int bits = s.GetWrittenBits();
    s.EndWrite();
    s.BeginRead();
    return bits;
}

// A session state with no slot in use whose add-on list holds `words` words, then the rest.
void WriteAddOnState(BitStream& s, int words) {
    s.WriteBits(1, 6);
    s.WriteBits(0, 3);
    WriteSessionAddress(s, SessionAddress{});
    s.WriteBits(0, 2);       // simulator off, not dedicated
    s.WriteBits(1, 2);       // host kind
    s.WriteBits(0, 3);       // no host player, not booted, no leave state
    s.WriteBits(0, 10 + 24);
    // A slot that is not in use is a single false bit, so the 64 empty slots take 64 bits and
    // carry no name, address or other slot field.
    for (int i = 0; i < 64; ++i) s.WriteBool(false);
    s.WriteBits(0, 1 + 21);
    s.WriteBits(0, 32);
    s.WriteBits(0, 32);
    s.WriteBits(0, 32);
    WriteNetString(s, "tst1", 64);
    s.WriteBits(0, 32);
    s.WriteBits(0, 32);
    // No count goes ahead of the list: the zero word written after it marks its end. The words
    // therefore start at 0x77, because a zero among them would end the list early.
    for (int i = 0; i < words; ++i) s.WriteBits(0x77u + static_cast<uint32_t>(i), 32);
    s.WriteBits(0, 32);
    s.WriteBits(0, 32);      // echo
    s.WriteBits(20, 10);
    s.WriteBits(1, 3);
    s.WriteBool(true);
}

TEST(LobbyMessagesTest, GoldenBitCountsOfTheFourMessages) {
    // Byte blocks (online ids, addresses) start at a word boundary.
    struct Case {
        const char* what;
        std::function<void(BitStream&)> writer;
        int bits;
    };
    // The first sum is 49 + 8 + 248 = 305 bits, so 15 bits of padding bring the id to bit 320.
    // Because of such padding a new field can change a total by more or less than its own width,
    // and the numbers have to be worked out again from the first block behind it.
    const Case cases[] = {
        // 49 head, 8 + 31 x 8 name, id at 320, rejoin, crash bit, reserved, two addresses, spectator.
        {"join request, 40-character name, no password, no crash", [](BitStream& s) { WriteJoinRequest(s, BaseRequest()); }, 690},
        {"join request with a crash address", [](BitStream& s) {
             // The presence bit is already in the 690, so a crash address adds just its own 32
             // bits: 690 + 32 = 722. As a whole word it leaves the padding of the blocks behind it
             // unchanged.
             JoinRequest r = BaseRequest();
             r.crashPresent = true;
             r.crashAddress = 0x1234;
             WriteJoinRequest(s, r);
         }, 722},
        {"join answer", [](BitStream& s) { WriteJoinAnswer(s, 2); }, 4},
        {"session state: no extra slot, simulator off, no add-on", [](BitStream& s) { WriteSessionState(s, BaseState()); }, 827},
        {"session state with the simulator on", [](BitStream& s) {
             SessionStateMessage m = BaseState();
             m.simulatorOn = true;
             WriteSessionState(s, m);
         }, 859},  // 38 bits more, 6 of them lost in the padding before slot 1's id block
        {"session state with an extra slot", [](BitStream& s) {
             SessionStateMessage m = BaseState();
             m.extraCount = 1;
             m.extraSlot = 2;
             WriteSessionState(s, m);
         }, 859},  // the slot's 6 bits go in the padding before the destination; one more key
        {"joiner info", [](BitStream& s) { WriteJoinerInfo(s, BaseInfo()); }, 290},
    };
    for (const Case& c : cases) {
        BitStream s;
        EXPECT_EQ(Write(s, c.writer), c.bits) << c.what;
        s.FreePackets();
    }
}

TEST(LobbyMessagesTest, AJoinRequestRoundTripsWithItsNameCutTo31) {
    BitStream s;
    JoinRequest sent = BaseRequest();
    sent.key = 0;
    Write(s, [&](BitStream& b) { WriteJoinRequest(b, sent); });
    // Head fields in stream order.
    EXPECT_EQ(s.ReadBits(12), 1u);
    EXPECT_EQ(s.ReadBits(32), 0u) << "no password: key 0";
    EXPECT_EQ(s.ReadBits(3), 0u);
    // The raw reads above have used up 47 bits; starting the read again goes back to the first
    // bit, so that the reader gets the whole message.
    s.BeginRead();
    JoinRequest got;
    ASSERT_TRUE(ReadJoinRequest(s, &got));
    EXPECT_EQ(std::string(got.name), std::string(31, 'n'));
    EXPECT_FALSE(got.crashPresent);
    EXPECT_EQ(got.crashAddress, 0u);
    EXPECT_EQ(got.reserved, 3);
    EXPECT_EQ(got.ownAddress.port, 3700u);
    EXPECT_EQ(got.hostAddress.port, 3658u);
    // Being at the end shows that the reader took as many bits as the writer produced; a field
    // missing on one side would leave a remainder.
    EXPECT_TRUE(s.AtEnd());
    s.FreePackets();
}

TEST(LobbyMessagesTest, ASessionStateRoundTrips) {
    SessionStateMessage sent = BaseState();
    sent.extraCount = 1;
    sent.extraSlot = 2;
    sent.extraKey = 99;
    // The extra slot must be in use as well, since an unused slot sends none of its fields and the
    // owner and name set below would not arrive.
    sent.slots[2].inUse = true;
    sent.slots[2].hasOwner = true;
    sent.slots[2].owner = 1;
    StringCopy(sent.slots[2].name, "alice2", sizeof sent.slots[2].name);
    sent.addOnCount = 2;
    sent.addOns[0] = 0xA;
    sent.addOns[1] = 0xB;
    BitStream s;
    Write(s, [&](BitStream& b) { WriteSessionState(b, sent); });
    SessionStateMessage got;
    ASSERT_TRUE(ReadSessionState(s, &got));
    // The message has its own copies of the names and lists, so the packets can go before the
    // checks.
    s.FreePackets();
    EXPECT_EQ(got.slot, 1);
    EXPECT_EQ(got.extraCount, 1);
    EXPECT_EQ(got.extraSlot, 2);
    EXPECT_EQ(got.extraKey, 99u);
    EXPECT_EQ(got.key, 0xCAFEF00Du);
    EXPECT_TRUE(got.dedicated);
    EXPECT_FALSE(got.simulatorOn);
    EXPECT_STREQ(got.slots[1].name, "alice");
    EXPECT_EQ(got.slots[1].ping, 20);
    EXPECT_EQ(got.slots[1].address.port, 3700u);
    EXPECT_TRUE(got.slots[2].hasOwner);
    EXPECT_EQ(got.slots[2].owner, 1);
    EXPECT_FALSE(got.slots[3].inUse);
    EXPECT_STREQ(got.missionName, "tst1");
    EXPECT_EQ(got.teamNames[1], 0x2222u);
    ASSERT_EQ(got.addOnCount, 2);
    EXPECT_EQ(got.addOns[1], 0xBu);
    EXPECT_EQ(got.echo, 7u);
    EXPECT_EQ(got.tickRate, 20);
    EXPECT_TRUE(got.fileDone);
}

TEST(LobbyMessagesTest, AJoinerInfoRoundTrips) {
    BitStream s;
    JoinerInfo sent = BaseInfo();
    // Two slots are the longest list the tests see accepted; one of three is refused further down.
    // The online id is sent once, after the first slot.
    sent.slotCount = 2;
    sent.slots[1] = 2;
    sent.leaving = true;
    sent.ackComplete = false;
    sent.ackBase = 5;
    // The highest and the lowest bit are set, so a window cut or shifted at either end would not
    // come back equal.
    sent.ackWindow = 0x80000001u;
    Write(s, [&](BitStream& b) { WriteJoinerInfo(b, sent); });
    JoinerInfo got;
    ASSERT_TRUE(ReadJoinerInfo(s, &got));
    s.FreePackets();
    EXPECT_STREQ(got.name, "alice");
    EXPECT_TRUE(got.leaving);
    EXPECT_EQ(got.sequence, 0xABCDEFu);
    ASSERT_EQ(got.slotCount, 2);
    EXPECT_EQ(got.slots[1], 2);
    EXPECT_EQ(got.onlineId, 0x0102030405060708ull);
    EXPECT_FALSE(got.ackComplete);
    EXPECT_EQ(got.ackBase, 5u);
    EXPECT_EQ(got.ackWindow, 0x80000001u);
}

TEST(LobbyMessagesTest, ReadersClampDropAndStripWhatTheNetworkSends) {
    // The counter is shared by the whole process and is compared with an exact 4 at the end, so it
    // has to start from zero here. The clamped message that follows is accepted and must not add
    // to it.
    ResetDroppedLobbyMessages();
    // A host pushing simulator figures past the limits: clamped.
    {
        SessionStateMessage m = BaseState();
        m.simulatorOn = true;
        // Figures out of range are lowered, and the message is still taken: 4000 ms becomes 2000,
        // and 127 and 120 percent both become 100.
        m.simLatencyMs = 4000;
        m.simLossPercent = 127;
        m.simJitterPercent = 120;
        StringCopy(m.slots[1].name, "al\nice\x1b", sizeof m.slots[1].name);
        BitStream s;
        Write(s, [&](BitStream& b) { WriteSessionState(b, m); });
        SessionStateMessage got;
        ASSERT_TRUE(ReadSessionState(s, &got));
        s.FreePackets();
        EXPECT_EQ(got.simLatencyMs, 2000);
        EXPECT_EQ(got.simLossPercent, 100);
        EXPECT_EQ(got.simJitterPercent, 100);
        EXPECT_STREQ(got.slots[1].name, "alice") << "control characters are stripped";
    }
    struct Case {
        const char* what;
        std::function<void(BitStream&)> writer;
        std::function<bool(BitStream&)> reader;
    };
    const Case cases[] = {
        {"a session state announcing 2 extra slots", [](BitStream& s) {
             // Slot 1 in 6 bits, then an extra count of 2 in 3 bits. Nothing more is written,
             // because the count alone has to make the reader refuse.
             s.WriteBits(1, 6);
             s.WriteBits(2, 3);
         }, [](BitStream& s) { SessionStateMessage m; return ReadSessionState(s, &m); }},
        {"a session state of 64 add-ons", [](BitStream& s) { WriteAddOnState(s, 64); },
         [](BitStream& s) { SessionStateMessage m; return ReadSessionState(s, &m) && m.addOnCount == 64; }},
        {"a session state of 65 add-ons", [](BitStream& s) { WriteAddOnState(s, 65); },
         [](BitStream& s) { SessionStateMessage m; return ReadSessionState(s, &m); }},
        {"a joiner info listing three slots", [](BitStream& s) {
             JoinerInfo j = BaseInfo();
             j.slotCount = 0;
             WriteNetString(s, j.name, 32);
             s.WriteBits(0, 3);
             WriteNetString(s, "", 64);
             WriteNetString(s, "", 64);
             s.WriteBits(0, 16);
             s.WriteBits(0, 24);
             // Each entry is a true bit and a 6-bit slot, with the online id behind the first
             // entry only; a false bit closes the list. Writing it by hand gives the reader a
             // well-formed third entry to refuse.
             for (int i = 0; i < 3; ++i) {
                 s.WriteBool(true);
                 s.WriteBits(static_cast<uint32_t>(i), 6);
                 if (i == 0) WriteOnlineId(s, 0);
             }
             s.WriteBool(false);
         }, [](BitStream& s) { JoinerInfo j; return ReadJoinerInfo(s, &j); }},
        {"a join request announcing 2 extra players", [](BitStream& s) {
             JoinRequest r = BaseRequest();
             // The ordinary writer sends this count as it is set, so the refusal has to come from
             // the reader.
             r.extraPlayers = 2;
             WriteJoinRequest(s, r);
         }, [](BitStream& s) { JoinRequest r; return ReadJoinRequest(s, &r); }},
    };
    // Matched to the cases by position, so a new case needs its answer at the same place. Only the
    // list of 64 add-ons is accepted, and its reader also checks that all 64 were kept.
    const bool expected[] = {false, true, false, false, false};
    int i = 0;
    for (const Case& c : cases) {
        BitStream s;
        Write(s, c.writer);
        EXPECT_EQ(c.reader(s), expected[i]) << c.what;
        s.FreePackets();
        ++i;
    }
    // Each of the four refused messages counts once; the accepted one and the clamped one do not
    // count. A new refused case raises this number.
    EXPECT_EQ(GetDroppedLobbyMessages(), 4u);
}

// The net_lobby fuzz target's seeds: a side byte, then datagrams as a length
// byte and the datagram (the 5-byte header of a one-packet message, the payload).
void AddDatagram(std::vector<uint8_t>& seed, int type, const std::function<void(BitStream&)>& writer) {
    BitStream s;
    s.BeginWrite();
    writer(s);
    s.EndWrite();
    // The header is the type, a two-byte sequence number left at 0, the part index 0 and the part
    // count 1.
    std::vector<uint8_t> d = {static_cast<uint8_t>(type), 0, 0, 0, 1};
    const NetPacket* p = s.Front();
    // Only the front packet is copied, so the message has to fit in one packet. The copy must be
    // made before FreePackets, as the bytes belong to the stream's packet.
    d.insert(d.end(), p->Buffer() + p->payloadStart_, p->Buffer() + p->payloadStart_ + s.GetWrittenBytes());
    s.FreePackets();
    // The length has to fit the one byte in front of the datagram: a session state of 827 bits is
    // 104 bytes, 109 with its header. A failed ASSERT leaves only this helper, so the seed would
    // lack the datagram while the calling test went on.
    ASSERT_LT(d.size(), 256u);
    seed.push_back(static_cast<uint8_t>(d.size()));
    seed.insert(seed.end(), d.begin(), d.end());
}

TEST(LobbyMessagesTest, TheLobbyFuzzSeedsComeFromTheWriters) {
    // The side byte chooses who receives the datagrams: 0 the host, 1 a joiner, 2 the host's
    // launch and load steps, 3 the client's.
    std::vector<uint8_t> host = {0};
    AddDatagram(host, 4, [](BitStream& s) { WriteJoinRequest(s, BaseRequest()); });
    AddDatagram(host, 7, [](BitStream& s) { WriteJoinerInfo(s, BaseInfo()); });
    std::vector<uint8_t> joiner = {1};
    AddDatagram(joiner, 5, [](BitStream& s) { WriteJoinAnswer(s, 6); });
    AddDatagram(joiner, 6, [](BitStream& s) { WriteSessionState(s, BaseState()); });
    std::vector<uint8_t> refused = {1};
    AddDatagram(refused, 5, [](BitStream& s) { WriteJoinAnswer(s, 2); });
    // A joiner given its slot, then the host's launch.
    std::vector<uint8_t> launched = {1};
    AddDatagram(launched, 6, [](BitStream& s) { WriteSessionState(s, BaseState()); });
    AddDatagram(launched, 8, [](BitStream& s) {
        LaunchInfo info;
        // One bit for each slot: 0x3 is slots 0 and 1.
        info.players = 0x3;
        StringCopy(info.missionName, "tst1", sizeof info.missionName);
        info.heroes = true;
        info.spectating[1] = 0;
        WriteLaunchInfo(s, info);
    });
    // A host's launch and load steps hear slot 0 acknowledge and load.
    std::vector<uint8_t> hostSteps = {2};
    AddDatagram(hostSteps, kLaunchAckType, [](BitStream& s) { s.WriteBool(false); });
    AddDatagram(hostSteps, kLoadedType, [](BitStream& s) { s.WriteBool(false); });
    // A client's launch step takes the launch, its load step a load info with everybody loaded.
    std::vector<uint8_t> clientSteps = {3};
    AddDatagram(clientSteps, 8, [](BitStream& s) {
        LaunchInfo info;
        info.players = 0x3;
        info.acknowledged = true;
        StringCopy(info.missionName, "tst1", sizeof info.missionName);
        WriteLaunchInfo(s, info);
    });
    AddDatagram(clientSteps, kLoadInfoType, [](BitStream& s) {
        LoadInfo info;
        info.playerCount = 2;
        // Everybody has loaded when the two masks are equal: 0x3 has two bits set, which agrees
        // with the player count of 2.
        info.players = info.loaded = 0x3;
        info.tick = 400;
        info.assaultScoreLimit = 180;
        WriteLoadInfo(s, info);
    });
    // The seeds are built by the same writers the game messages use, so a change to a message's
    // layout, or to the base messages above, changes the bytes handed over here.
    CheckFuzzSeedFiles({{"net_lobby", "host_join.bin", host}, {"net_lobby", "joiner_state.bin", joiner},
                        {"net_lobby", "joiner_refused.bin", refused}, {"net_lobby", "joiner_launched.bin", launched},
                        {"net_lobby", "host_launch_load.bin", hostSteps},
                        {"net_lobby", "client_launch_load.bin", clientSteps}});
}

}  // namespace
