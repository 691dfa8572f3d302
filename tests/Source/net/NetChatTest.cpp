// The network chat: the host takes a client's line under the sender's own
// slot, limits floods and drops malformed fields whole; each accepted line
// reaches every connected player once, a team line only the sender's team;
// secrets never reach the chat log; a client shows what the host sends.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FakeSocketIo.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/net/AdminCommands.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetChat.h"
#include "Source/net/NetChatLog.h"
#include "Source/net/NetClientUpdate.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/PlayerInput.h"
#include "Source/objects/Character.h"
#include "support/FuzzSeedFiles.h"

namespace {

// A raw field: the 4-byte mark with n, then the bytes.
void WriteRawField(BitStream& s, uint32_t mark, const std::vector<uint8_t>& bytes) {
    uint8_t m[4] = {static_cast<uint8_t>(mark), static_cast<uint8_t>(mark >> 8), static_cast<uint8_t>(mark >> 16),
                    static_cast<uint8_t>(mark >> 24)};
    s.WriteBytes(m, 4);
    if (!bytes.empty()) s.WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
}

std::vector<uint8_t> RecordBytes(int32_t slot, int32_t teamOnly, int32_t preset, const std::u16string& text,
                                 bool terminated = true) {
    std::vector<uint8_t> b;
    for (int32_t v : {slot, teamOnly, 0, 0, preset})
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    for (char16_t c : text) {
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    if (terminated) b.insert(b.end(), {0, 0});
    return b;
}

class NetChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateCharacters(64);
        for (int i = 0; i < 8; ++i) Character::TakeFreeRecord()->playerIndex = i;
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).ResetForLoad(true);
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(true);
        SetDedicated(true);
        NetSetLocalSlot(0, -1);
        NetSetSlotCount(8);
        NetSetTickRate(20, 1);
        SetNetHostTick(100);
        for (int slot : {1, 2, 3}) SetPlayerSlotInUse(slot, true);
        SetConnectedPlayersMask(0b1110, 0b1110);
        SetNetPlayerTeam(1, 1);
        SetNetPlayerTeam(2, 1);
        SetNetPlayerTeam(3, 2);
        SetNetPlayerName(1, "tst_trooper");
        ClearChatQueues();
    }
    void TearDown() override {
        ClearChatQueues();
        for (int slot : {1, 2, 3}) SetPlayerSlotInUse(slot, false);
        SetConnectedPlayersMask(0, 0);
        SetDedicated(false);
        NetSetAmHost(false);
        SetNetGameActive(false);
        SetNetGamePending(false);
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).ResetForLoad(true);
        CreateCharacters(64);
    }
    // The host reads one client update's chat field from `sender`.
    static void HostReads(int sender, const std::vector<uint8_t>& record, uint32_t trailer = 0xA5u) {
        BitStream s;
        s.BeginWrite();
        WriteRawField(s, 0xFFFF0000u + static_cast<uint32_t>(record.size()), record);
        s.WriteBits(trailer, 8);
        s.EndWrite();
        s.BeginRead();
        ReadClientChat(s, sender);
        EXPECT_EQ(s.ReadBits(8), trailer) << "the reader stays aligned";
        s.FreePackets();
    }
    // The host's field for destination d, read back (false: no line).
    static bool HostWritesFor(int d, ChatRecord* out) {
        BitStream s;
        s.BeginWrite();
        WriteHostChat(s, d);
        s.EndWrite();
        s.BeginRead();
        uint8_t mark[4];
        s.ReadBytes(mark, 4);
        const uint32_t n = mark[0] | mark[1] << 8;
        bool got = false;
        if (n != 0) {
            uint8_t bytes[kChatRecordBytes] = {};
            s.ReadBytes(bytes, static_cast<int>(n));
            std::memcpy(&out->slot, bytes, 4);
            std::memcpy(&out->teamOnly, bytes + 4, 4);
            std::memcpy(&out->deliveredLo, bytes + 8, 4);
            std::memcpy(&out->deliveredHi, bytes + 12, 4);
            std::memcpy(&out->preset, bytes + 16, 4);
            for (uint32_t i = 0; i < (n - 20) / 2 && i < kChatTextLength; ++i)
                out->text[i] = static_cast<char16_t>(bytes[20 + 2 * i] | bytes[21 + 2 * i] << 8);
            got = true;
        }
        s.FreePackets();
        return got;
    }
};

// A sender never speaks as another player or as the administrator; its
// partner slot is its own; a preset outside -1..7 is no line.
TEST_F(NetChatTest, TheHostTakesTheSendersOwnSlotAndDropsABadPreset) {
    GetNetPlayer(2).partnerSlot_ = 4;
    struct Case {
        int32_t claimed, preset;
        bool queued;
        int32_t slot;
    } cases[] = {{2, -1, true, 2}, {3, -1, true, 2}, {kChatAdminSlot, -1, true, 2}, {4, -1, true, 4},
                 {-7, 5, true, 2},  {2, 8, false, 0}, {2, -2, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claimed);
        ClearChatQueues();
        HostReads(2, RecordBytes(c.claimed, 0, c.preset, u"hi"));
        ASSERT_EQ(GetChatQueueCount(true), c.queued ? 1 : 0);
        if (c.queued) EXPECT_EQ(GetChatQueueHead(true)->slot, c.slot);
    }
}

// A field longer than the record, without a terminator, with a wrong mark or
// n = 0 carries no line, and the reader skips exactly its bytes.
TEST_F(NetChatTest, MalformedFieldsAreDroppedWholeAndTheStreamStaysAligned) {
    std::vector<uint8_t> tooLong = RecordBytes(1, 0, -1, std::u16string(200, u'x'));
    std::vector<uint8_t> unterminated = RecordBytes(1, 0, -1, u"abc", false);
    const std::vector<uint8_t> cases[] = {tooLong, unterminated, {}};
    for (const std::vector<uint8_t>& bytes : cases) HostReads(1, bytes);
    EXPECT_EQ(GetChatQueueCount(true), 0);
    // A wrong high half: the 4 bytes only.
    BitStream s;
    s.BeginWrite();
    WriteRawField(s, 0x12340006u, {});
    s.WriteBits(0x5A, 8);
    s.EndWrite();
    s.BeginRead();
    ReadClientChat(s, 1);
    EXPECT_EQ(s.ReadBits(8), 0x5Au);
    s.FreePackets();
    EXPECT_EQ(GetChatQueueCount(true), 0);
}

// With 20 ticks a second the limit is 30 ticks: a second line within it is dropped.
TEST_F(NetChatTest, ASecondLineWithinOneAndAHalfSecondsIsDropped) {
    struct Step {
        uint32_t tick;
        int queued;
    } steps[] = {{100, 1}, {120, 1}, {130, 1}, {131, 2}, {161, 2}, {162, 3}};
    for (const Step& st : steps) {
        SetNetHostTick(st.tick);
        HostReads(1, RecordBytes(1, 0, -1, u"again"));
        EXPECT_EQ(GetChatQueueCount(true), st.queued) << st.tick;
    }
}

// Three clients and two lines: each gets line 1, then line 2; the queue empties.
// A team line is owed only to the sender's team.
TEST_F(NetChatTest, EachLineReachesEveryConnectedPlayerOnceAndATeamLineOnlyItsTeam) {
    QueueChatMessage(true, kChatAdminSlot, 0, 0, -1, u"one", 0);
    QueueChatMessage(true, kChatAdminSlot, 0, 0, -1, u"two", 0);
    // One update per destination and round; a line is repeated until its update is reported heard.
    uint32_t tick = 100;
    for (const char16_t* expected : {u"one", u"two"}) {
        for (int d : {1, 2, 3}) {
            ChatRecord r;
            ASSERT_TRUE(HostWritesFor(d, &r)) << d;
            EXPECT_EQ(std::u16string(r.text), expected);
        }
        SetNetHostTick(++tick);
        ChatRecord r;
        ASSERT_TRUE(HostWritesFor(2, &r));
        EXPECT_EQ(std::u16string(r.text), expected) << "not heard yet: the same line again";
        for (int d : {1, 2, 3}) GetNetPlayer(d).hostTickHeard_ = tick - 1;
    }
    for (int d : {1, 2, 3}) {
        ChatRecord r;
        EXPECT_FALSE(HostWritesFor(d, &r)) << d;
    }
    EXPECT_EQ(GetChatQueueCount(true), 0);

    HostReads(1, RecordBytes(1, 1, -1, u"team"));
    ChatRecord r;
    EXPECT_FALSE(HostWritesFor(3, &r)) << "team 2 is never sent team 1's line";
    ASSERT_TRUE(HostWritesFor(2, &r));
    EXPECT_EQ(r.teamOnly, 1);
    EXPECT_EQ(std::u16string(r.text), u"team");
    ASSERT_TRUE(HostWritesFor(1, &r));
    SetNetHostTick(++tick);
    for (int d : {1, 2}) GetNetPlayer(d).hostTickHeard_ = tick;
    for (int d : {1, 2}) EXPECT_FALSE(HostWritesFor(d, &r)) << d;
    EXPECT_EQ(GetChatQueueCount(true), 0);
}

// A burst of lines reaches a client that reads only the newest of the updates
// waiting (here one in three, a tick late in reporting it) and loses some
// updates on the way: every line arrives once, in order.
TEST_F(NetChatTest, ABurstReachesAClientReadingOnlyItsNewestUpdateWholeAndInOrder) {
    constexpr int kLines = 40;
    for (int i = 0; i < kLines; ++i) {
        const std::u16string text = u"line " + std::u16string(1, static_cast<char16_t>(u'A' + i / 10)) +
                                    std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
        QueueChatMessage(true, kChatAdminSlot, 0, 0, -1, text.c_str(), 0);
    }
    std::vector<std::u16string> shown;
    BitStream newest;
    uint32_t newestTick = 0;
    uint32_t reported = 0;
    for (uint32_t tick = 200; tick < 600 && shown.size() < kLines; ++tick) {
        SetNetHostTick(tick);
        for (int d : {1, 3}) {
            ChatRecord r;
            HostWritesFor(d, &r);
            GetNetPlayer(d).hostTickHeard_ = tick;
        }
        // Destination 2's update: one in seven is lost, the others wait; the client takes the newest.
        BitStream s;
        s.BeginWrite();
        WriteHostChat(s, 2);
        s.EndWrite();
        if (tick % 7 == 3) {
            s.FreePackets();
        } else {
            newest.FreePackets();
            while (NetPacket* p = s.PopFront()) newest.PushBack(p);
            newestTick = tick;
        }
        GetNetPlayer(2).hostTickHeard_ = reported;
        if (tick % 3 != 0 || newest.Front() == nullptr) continue;
        NetSetAmHost(false);
        const uint32_t before = GetChatLinesShown();
        newest.BeginRead();
        ReadHostChat(newest);
        newest.FreePackets();
        NetSetAmHost(true);
        if (GetChatLinesShown() != before) shown.emplace_back(GetLastShownChat());
        reported = newestTick;   // in the client's next update
    }
    ASSERT_EQ(shown.size(), static_cast<size_t>(kLines));
    GetNetPlayer(2).hostTickHeard_ = reported;
    ChatRecord after;
    EXPECT_FALSE(HostWritesFor(2, &after)) << "the last line heard, nothing more to send";
    for (int i = 0; i < kLines; ++i) {
        const std::u16string text = u"Admin: line " + std::u16string(1, static_cast<char16_t>(u'A' + i / 10)) +
                                    std::u16string(1, static_cast<char16_t>(u'0' + i % 10));
        EXPECT_EQ(shown[static_cast<size_t>(i)], text) << i;
    }
    EXPECT_EQ(GetChatQueueCount(true), 0) << "every destination has every line";
}

TEST_F(NetChatTest, TheQueueKeepsSixtyFourLinesAndTheOldestGivesWay) {
    const uint32_t dropped = GetChatLinesDropped();
    for (int i = 0; i < kChatQueueCapacity + 1; ++i) {
        const std::u16string text = u"line" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        QueueChatMessage(true, kChatAdminSlot, 0, 0, -1, text.c_str(), 0);
    }
    EXPECT_EQ(GetChatQueueCount(true), kChatQueueCapacity);
    EXPECT_EQ(GetChatLinesDropped(), dropped + 1);
    EXPECT_EQ(std::u16string(GetChatQueueHead(true)->text), u"lineB");
}

TEST(NetChatSecrets, TheWordAfterALogInCommandIsMasked) {
    struct Case {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {{u"/login hunter2", u"/login ***"},
                 {u"/admin /LOGIN  s3cret now", u"/admin /LOGIN  *** now"},
                 {u"/adminpw abc /password def", u"/adminpw *** /password ***"},
                 {u"/loginx keep", u"/loginx keep"},
                 {u"say /login", u"say /login"},
                 {u"plain words", u"plain words"}};
    for (const Case& c : cases) {
        char16_t out[kChatTextLength];
        MaskChatSecrets(c.in, out, kChatTextLength);
        EXPECT_EQ(std::u16string(out), std::u16string(c.out));
    }
}

// Every line the host hears goes to the chat log with its secrets masked and
// without control characters.
TEST_F(NetChatTest, TheChatLogHoldsNoPassword) {
    char folder[] = "/tmp/chatlogXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char previous[512];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    NetOpenChatLog();
    HostReads(1, RecordBytes(1, 0, -1, u"/admin\x07 /login hunter2"));
    NetCloseChatLog();
    std::ifstream in("chat1.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "tst_trooper: /admin  /login ***\n");
    std::remove("chat1.txt");
    ASSERT_EQ(chdir(previous), 0);
    rmdir(folder);
}

// A client shows the host's line under the sender's name; the administrator is
// "Admin"; a team line of another team, and presets 1 and 3 for a hero, are not shown.
TEST_F(NetChatTest, AClientShowsTheHostsLineOnMessageDisplayZero) {
    NetSetAmHost(false);
    SetDedicated(false);
    NetSetLocalSlot(0, 2);
    SetLocalPlayerCount(1);
    MessageDisplay::ResetAll();
    Character::Get(1)->SetName(u"tst_trooper");
    Character::Get(1)->team = 1;
    Character::Get(2)->team = 1;
    Character::Get(3)->team = 2;
    struct Case {
        int32_t slot, teamOnly, preset;
        const char16_t* text;
        const char16_t* shown;   // null: not shown
    } cases[] = {{1, 0, -1, u"hello", u"tst_trooper: hello"},
                 {kChatAdminSlot, 1, -1, u"server", u"Admin: server"},
                 {3, 1, -1, u"secret plan", nullptr},
                 {1, 1, -1, u"our plan", u"tst_trooper: our plan"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::u16string(c.text).size());
        const uint32_t shown = GetChatLinesShown();
        BitStream s;
        s.BeginWrite();
        const std::vector<uint8_t> bytes = RecordBytes(c.slot, c.teamOnly, c.preset, c.text);
        WriteRawField(s, 0xFFFF0000u + static_cast<uint32_t>(bytes.size()), bytes);
        s.EndWrite();
        s.BeginRead();
        ReadHostChat(s);
        s.FreePackets();
        if (c.shown == nullptr) {
            EXPECT_EQ(GetChatLinesShown(), shown);
            continue;
        }
        EXPECT_EQ(GetChatLinesShown(), shown + 1);
        MessageDisplay* d = MessageDisplay::GetInstance(0, 0);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetLastText(), std::u16string(c.shown));
        EXPECT_EQ(d->GetLastColour(), kChatColour);
    }
    DestroyMessageDisplays();
    SetLocalPlayerCount(0);
}

// A client's typed line leaves in its next client update, one line per update.
TEST_F(NetChatTest, AClientSendsOneQueuedLinePerUpdate) {
    NetSetAmHost(false);
    SetDedicated(false);
    NetSetLocalSlot(0, 2);
    NetSendChat(0, 1, -1, u"first");
    NetSendChat(0, 0, 3, u"");
    ASSERT_EQ(GetChatQueueCount(false), 2);
    NetSetAmHost(true);
    SetDedicated(true);
    SetNetHostTick(200);
    for (int update = 0; update < 3; ++update) {
        BitStream s;
        s.BeginWrite();
        NetSetAmHost(false);
        WriteClientChat(s);
        NetSetAmHost(true);
        s.EndWrite();
        s.BeginRead();
        SetNetHostTick(200 + 40 * update);
        ReadClientChat(s, 2);
        s.FreePackets();
    }
    ASSERT_EQ(GetChatQueueCount(true), 2);
    EXPECT_EQ(GetChatQueueHead(true)->teamOnly, 1);
    EXPECT_EQ(std::u16string(GetChatQueueHead(true)->text), u"first");
    EXPECT_EQ(GetChatQueueCount(false), 0);
}

// An option line runs on the client; its reply is shown there at once, and
// a line typed after it still goes to the host in the next update.
TEST_F(NetChatTest, AnOptionLinesReplyIsShownAndTheNextTypedLineStillLeaves) {
    NetSetAmHost(false);
    SetDedicated(false);
    NetSetLocalSlot(0, 2);
    NetSendChat(0, 0, -1, u"/option /droplateupdate");
    NetSendChat(0, 0, -1, u"after the option");
    ASSERT_EQ(GetChatQueueCount(false), 2);
    const uint32_t shown = GetChatLinesShown();
    std::vector<std::u16string> sent;
    for (int update = 0; update < 2; ++update) {
        BitStream s;
        s.BeginWrite();
        NetSetAmHost(false);
        WriteClientChat(s);
        NetSetAmHost(true);
        SetDedicated(true);
        s.EndWrite();
        s.BeginRead();
        SetNetHostTick(300 + 60 * update);
        const int before = GetChatQueueCount(true);
        ReadClientChat(s, 2);
        s.FreePackets();
        if (GetChatQueueCount(true) > before) sent.emplace_back(GetChatQueueHead(true)->text);
        SetDedicated(false);
    }
    EXPECT_EQ(GetChatLinesShown(), shown + 1);
    EXPECT_NE(std::u16string(GetLastShownChat()).find(u"client will drop late updates"), std::u16string::npos);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], u"after the option");
    EXPECT_EQ(GetChatQueueCount(false), 0);
    NetSetAmHost(false);
    ExecuteOptionCommand(u"/option /nodroplateupdate", true);
    ClearChatQueues();
}

}  // namespace

namespace {

uint64_t s_seedMicros = 1000000;
uint64_t SeedClock() { return s_seedMicros; }

// The net_tick fuzz target's seed with a chat field: a client update of
// slot 0 carrying one typed line, as the transport sends it to the host.
TEST(NetTickFuzzSeed, AClientUpdateCarriesItsChatLine) {
    s_inbound.clear();
    s_sent.clear();
    NetCloseShell(1);
    NetSetConnectionType(0);
    NetSetSocketIo({FakeReceive, FakeSend});
    NetSetClockCounter(SeedClock, 1000000);
    NetAdvanceClock(false);
    ResetNetPlayerTable();
    NetResetTransport(false);
    NetResetTickClocks();
    SetNetGameActive(true);
    SetNetGamePending(true);
    NetSetTickRate(20, 1);
    NetSetSlotCount(2);
    NetSetAmHost(false);
    SetDedicated(false);
    SetHostEndpointIndex(-1);
    NetSetLocalSlot(0, 0);
    NetAddress host;
    NetAddressSetIpPort(host, htonl(0x7F000001u), 40000);
    NetSetPeerAddress(kNetHostPeer, host);
    if (float* at = NetGetPeerLastHeardRef(kNetHostPeer)) *at = GetNetTime();
    ClearChatQueues();
    NetSendChat(0, 0, -1, u"tst_trooper says hi");
    SetLocalNetTick(41);
    SetNetLastTickSent(40);
    NetClientSendUpdate();
    ASSERT_EQ(s_sent.size(), 1u);
    EXPECT_EQ(GetChatQueueCount(false), 0) << "the line left with the update";
    std::vector<uint8_t> seed = {1};   // the host side of the target
    ASSERT_LT(s_sent[0].bytes.size(), 256u);
    seed.push_back(static_cast<uint8_t>(s_sent[0].bytes.size()));
    seed.insert(seed.end(), s_sent[0].bytes.begin(), s_sent[0].bytes.end());
    CheckFuzzSeedFiles({{"net_tick", "client_chat.bin", seed}});
    s_sent.clear();
    NetFreeReceivedPackets();
    NetSetSocketIo({});
    NetSetClockCounter(nullptr, 0);
    ResetNetPlayerTable();
    NetResetTransport(false);
    NetResetTickClocks();
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetSetLocalSlot(0, -1);
}

}  // namespace
