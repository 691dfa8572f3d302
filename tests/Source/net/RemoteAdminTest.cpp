// Remote administration through the transport: type 28 datagrams in on the
// socket seam, the host's receive step, type 29 replies out.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FakeSocketIo.h"
#include "support/CapturedLog.h"
#include "Source/core/MissionSession.h"
#include "Source/net/AdminCommands.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetTransport.h"
#include "Source/net/RemoteAdmin.h"

namespace {

// Plays an administration tool against the host: requests are built byte by byte, queued on the
// fake socket and taken through the host's step, and the replies are parsed back into a session
// byte and text lines. Serve is that round trip, and Open and Command build the handshake and the
// command text on it. Commands must carry a session byte the host accepts, so tests pass on the
// one Open returned. Time moves only through Advance, which crosses the one-minute limits in a
// single call. Lines the host sends unasked are read straight from s_sent.
uint64_t s_micros = 0;

NetAddress Tool(uint32_t ip, uint16_t port) {
    NetAddress a{};
    NetAddressSetIpPort(a, htonl(ip), port);
    return a;
}

std::vector<uint8_t> Request(char code, uint8_t byte, const std::string& text = {}, int lengthByte = -1) {
    // A hello ends after these 7 bytes. Other codes add the session byte, and 'J' goes on with a
    // length byte and the text, so "/admin /version" with its 15 characters makes 24 bytes.
    std::vector<uint8_t> d = {28, 0, 0, 0, 1, static_cast<uint8_t>(code), 0};
    if (code == 's') return d;
    d.push_back(byte);
    if (code != 'J') return d;
    // Left at -1, lengthByte means the true text size; a value from 0 up is sent instead, so that
    // a request can claim 200 bytes while carrying 15.
    d.push_back(static_cast<uint8_t>(lengthByte >= 0 ? lengthByte : static_cast<int>(text.size())));
    d.insert(d.end(), text.begin(), text.end());
    return d;
}

struct Reply {
    uint8_t byte = 0;
    std::vector<std::string> lines;
};

class RemoteAdminTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_inbound.clear();
        s_sent.clear();
        s_micros = 1000000;
        NetCloseShell(1);
        NetSetConnectionType(0);
        NetSetSocketIo({FakeReceive, FakeSend});
        NetSetClockCounter([] { return s_micros; }, 1000000);
        NetGetSimulatorSettings() = NetSimulatorSettings{};
        NetResetSimulator();
        NetResetTransport(false);
        ResetNetPlayerTable();
        ResetRemoteAdmin();
        ResetAdminCommands();
        // A fixed seed makes the session's random draws the same in every run.
        SeedSessionRandom(77);
        // The capital matters: the tests log in with "right", so they also show that the password
        // is compared without regard to case.
        SetAdminPassword("Right");
        NetAdvanceClock(false);
    }
    void TearDown() override {
        NetSetSocketIo({});
        NetSetClockCounter(nullptr, 0);
        ResetRemoteAdmin();
        ResetAdminCommands();
        ResetNetPlayerTable();
        NetResetTransport(false);
    }
    static void Advance(float seconds) {
        // Moving the counter is not enough; NetAdvanceClock has to run for net time to take it
        // over.
        s_micros += static_cast<uint64_t>(seconds * 1e6f);
        NetAdvanceClock(false);
    }
    // The datagrams in, the host's step, the replies out; the replies sent to `to`.
    static std::vector<Reply> Serve(const NetAddress& to, std::vector<std::vector<uint8_t>> requests) {
        for (auto& r : requests) s_inbound.push_back({std::move(r), to});
        // Emptied first, so that whatever is found afterwards was sent by this step.
        s_sent.clear();
        // The order is fixed: receiving hands the datagrams to the request queue, processing
        // answers them, and flushing puts the answers on the socket. Without the flush s_sent
        // would not show the replies.
        NetReceivePending();
        RemoteAdminProcessRequests();
        NetFlushSendQueues();
        std::vector<Reply> replies;
        for (const FakeDatagram& d : s_sent) {
            // Passes over datagrams that are too short, of another type, or meant for another
            // address.
            if (d.bytes.size() < 7 || d.bytes[0] != 29 || !NetAddressSameIpPort(d.address, to)) continue;
            Reply r;
            // Byte 5 is the session byte and the lines start at 6, each as a 1, a length and the
            // text, with a 0 after the last. For the single line "1.1" that is 1 at 6, 3 at 7,
            // text at 8 to 10 and the 0 at 11.
            size_t i = 5;
            r.byte = d.bytes[i++];
            while (i < d.bytes.size() && d.bytes[i] == 1) {
                const size_t k = d.bytes[i + 1];
                r.lines.emplace_back(reinterpret_cast<const char*>(&d.bytes[i + 2]), k);
                i += 2 + k;
            }
            EXPECT_EQ(d.bytes[i], 0) << "the end marker";
            replies.push_back(r);
        }
        return replies;
    }
    static std::vector<Reply> Serve(const NetAddress& to, std::vector<uint8_t> request) {
        std::vector<std::vector<uint8_t>> one;
        one.push_back(std::move(request));
        return Serve(to, std::move(one));
    }
    // A tool's hello and keep-alive; the byte its requests carry.
    static uint8_t Open(const NetAddress& tool) {
        // The hello needs no session byte; its reply brings one, which the keep-alive must send
        // back. The byte returned is the one from the keep-alive's reply, or 0 if either step got
        // no answer.
        const auto hello = Serve(tool, Request('s', 0));
        EXPECT_EQ(hello.size(), 1u);
        if (hello.empty()) return 0;
        EXPECT_EQ(hello[0].lines, std::vector<std::string>{"hello"});
        const auto alive = Serve(tool, Request(')', hello[0].byte));
        EXPECT_EQ(alive.size(), 1u);
        return alive.empty() ? 0 : alive[0].byte;
    }
    static std::vector<std::string> Command(const NetAddress& tool, uint8_t byte, const std::string& text) {
        const auto r = Serve(tool, Request('J', byte, text));
        // Silence and more than one reply both give the marker, which no test expects as an
        // answer, so either makes the comparison fail.
        return r.size() == 1 ? r[0].lines : std::vector<std::string>{"<no reply>"};
    }
    static void Player(int slot, const char* name) {
        // The slot count has to cover the slot before its peer is touched. It is raised when too
        // small and not lowered: Player(3) on an empty host makes it 4.
        if (NetGetSlotCount() < slot + 1) NetSetSlotCount(slot + 1);
        NetGetPeer(slot)->active = true;
        NetSetPeerAddress(slot, Tool(0x0A000001u + static_cast<uint32_t>(slot), 3659));
        SetNetPlayerName(slot, name);
        SetPlayerSlotInUse(slot, true);
    }
};

TEST_F(RemoteAdminTest, AToolLogsInRunsCommandsAndHearsTheLogWhileItKeepsAlive) {
    SetNetGamePending(true);
    Player(0, "tst_trooper");
    const NetAddress tool = Tool(0x7F000001u, 50000);
    const uint8_t byte = Open(tool);
    EXPECT_EQ(Command(tool, byte, "/admin /players"), std::vector<std::string>{"not logged in"});
    // A failed login also stops the commands after it in the same text, so no player list comes
    // back.
    EXPECT_EQ(Command(tool, byte, "/admin /login wrong /players"), std::vector<std::string>{"not logged in"});
    // Commands in one text run from left to right, so the login already holds for /players. Slot 0
    // is listed as 1.
    EXPECT_EQ(Command(tool, byte, "/admin /login right /players"),
              (std::vector<std::string>{"logged in", "1 - 'tst_trooper'"}));
    EXPECT_EQ(Command(tool, byte, "/admin /version"), std::vector<std::string>{"1.1"}) << "the session stays logged in";

    Player(1, "tst_second");
    for (bool added : {true, false}) {
        s_sent.clear();
        added ? OnAdminPlayerAdded(1) : OnAdminPlayerRemoved(1);
        NetFlushSendQueues();
        ASSERT_EQ(s_sent.size(), 1u) << "pushed to the logged-in tool";
        // A pushed line has the layout of a reply: its length at byte 7, its text from byte 8.
        const std::string line(reinterpret_cast<const char*>(&s_sent[0].bytes[8]), s_sent[0].bytes[7]);
        EXPECT_EQ(line, added ? "added player tst_second\n" : "removed player tst_second\n");
    }

    // Just past the minute. The tool drops out of the pushed lines but keeps its login, as the
    // answer to /version below shows.
    Advance(61.0f);
    s_sent.clear();
    RemoteAdminBroadcastLog("game over");
    NetFlushSendQueues();
    EXPECT_TRUE(s_sent.empty()) << "not heard for a minute: no more log lines";
    EXPECT_EQ(Command(tool, byte, "/admin /version"), std::vector<std::string>{"1.1"}) << "commands still served";
    SetNetGamePending(false);
}

TEST_F(RemoteAdminTest, RequestsWithoutASessionOrWithABadByteOrLengthGetNoReply) {
    const NetAddress tool = Tool(0x7F000001u, 50001);
    // The byte is read from the host, so it is right, and the silence that follows can come only
    // from the missing keep-alive.
    const uint8_t first = GetRemoteAdminSessionByte();
    EXPECT_TRUE(Serve(tool, Request('J', first, "/admin /version")).empty()) << "no keep-alive yet";
    const uint8_t byte = Open(tool);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> secondByte = Request(')', byte);
    // Byte 6 is the 0 that follows the code.
    secondByte[6] = 1;
    // Each entry breaks a request in one place. XOR with a non-zero value cannot give the same
    // byte back, so the first is sure to be wrong; the last two are cut off at 7 and 8 bytes.
    const Case cases[] = {
        {"a wrong session byte", Request('J', static_cast<uint8_t>(byte ^ 0x55), "/admin /version")},
        {"a length past the datagram", Request('J', byte, "/admin /version", 200)},
        {"a second byte that is not 0", secondByte},
        {"an unknown code", Request('x', byte)},
        {"a keep-alive without its byte", std::vector<uint8_t>{28, 0, 0, 0, 1, ')', 0}},
        {"a command without its length", std::vector<uint8_t>{28, 0, 0, 0, 1, 'J', 0, byte}},
    };
    for (const Case& c : cases) EXPECT_TRUE(Serve(tool, c.bytes).empty()) << c.what;
    // The same tool is still answered, so the bad requests did not cost it its record.
    EXPECT_EQ(Command(tool, byte, "/admin /version"), std::vector<std::string>{"not logged in"}) << "answered";
}

TEST_F(RemoteAdminTest, ThePreviousByteStaysValidUntilTheNextRedraw) {
    const NetAddress tool = Tool(0x7F000001u, 50002);
    const uint8_t first = Open(tool);
    // After a minute the next keep-alive makes the host draw a new byte, which the reply carries.
    // The old one is still accepted: "not logged in" is an answer, whereas a refused byte gets
    // silence.
    Advance(61.0f);
    const auto alive = Serve(tool, Request(')', first));
    ASSERT_EQ(alive.size(), 1u);
    const uint8_t second = alive[0].byte;
    EXPECT_EQ(Command(tool, first, "/admin /version"), std::vector<std::string>{"not logged in"});
    EXPECT_EQ(Command(tool, second, "/admin /version"), std::vector<std::string>{"not logged in"});
    Advance(61.0f);
    ASSERT_EQ(Serve(tool, Request(')', second)).size(), 1u);
    // A random draw can give the first byte again, and then it would be valid, so the check is
    // made only if the bytes differ.
    if (first != GetRemoteAdminSessionByte())
        EXPECT_TRUE(Serve(tool, Request('J', first, "/admin /version")).empty()) << "two redraws ago";
}

// A fourth tool takes the record heard longest ago, never a logged-in one heard within the minute.
TEST_F(RemoteAdminTest, AFourthToolReplacesTheOldestButNeverALiveLoggedInOne) {
    const NetAddress tools[4] = {Tool(0x7F000001u, 51000), Tool(0x7F000001u, 51001), Tool(0x7F000001u, 51002),
                                 Tool(0x7F000001u, 51003)};
    uint8_t byte = 0;
    for (int i = 0; i < 3; ++i) {
        byte = Open(tools[i]);
        // A second between the tools gives each record its own age and makes tools[0] the oldest.
        Advance(1.0f);
    }
    // The fourth tool sends no hello: a keep-alive with the current byte is enough to get a
    // record.
    const auto fourth = Serve(tools[3], Request(')', byte));
    ASSERT_EQ(fourth.size(), 1u);
    byte = fourth[0].byte;
    EXPECT_TRUE(Serve(tools[0], Request('J', byte, "/admin /version")).empty()) << "the first tool's record went";
    EXPECT_EQ(Command(tools[1], byte, "/admin /version"), std::vector<std::string>{"not logged in"});

    // Logs in the three tools that hold records now, tools 1 to 3, all within the same minute.
    for (int i = 1; i < 4; ++i) {
        ASSERT_EQ(Serve(tools[i], Request(')', byte)).size(), 1u);
        EXPECT_EQ(Command(tools[i], byte, "/admin /login right"), std::vector<std::string>{"logged in"});
    }
    EXPECT_TRUE(Serve(tools[0], Request(')', byte)).empty()) << "three live logged-in tools keep their records";
    Advance(61.0f);
    EXPECT_EQ(Serve(tools[0], Request(')', byte)).size(), 1u) << "a minute later the oldest gives way";
}

TEST_F(RemoteAdminTest, FiveWrongPasswordsFromOneAddressShutItOutAndSecretsNeverReachAPushedLine) {
    const NetAddress tool = Tool(0x7F000001u, 52000);
    const NetAddress other = Tool(0x7F000001u, 52001);
    const uint8_t byte = Open(tool);
    // Failures are counted per IP address, whatever the port.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Command(tool, byte, "/admin /login wrong /version"), std::vector<std::string>{"not logged in"});
    const uint8_t otherByte = Open(other);
    EXPECT_EQ(Command(other, otherByte, "/admin /login right /version"), std::vector<std::string>{"not logged in"})
        << "the same address from a new port: refused unchecked";

    // A different IP address is not affected by the lockout.
    const NetAddress trusted = Tool(0x7F000002u, 52002);
    const uint8_t b = Open(trusted);
    EXPECT_EQ(Command(trusted, b, "/admin /login right"), std::vector<std::string>{"logged in"});
    Player(3, "tst_trooper");
    CapturedLog log;
    s_sent.clear();
    // Mixed case is still recognised as a login, and the quoted password counts as one word, space
    // included. The masked text must appear both in the pushed line and in the host's own log.
    RemoteAdminLogChat(3, u"/admin /LOGIN right /adminpw \"new one\" /password x /players");
    NetFlushSendQueues();
    ASSERT_EQ(s_sent.size(), 1u);
    const std::string line(reinterpret_cast<const char*>(&s_sent[0].bytes[8]), s_sent[0].bytes[7]);
    EXPECT_EQ(line, "tst_trooper: /admin /LOGIN *** /adminpw *** /password *** /players");
    EXPECT_FALSE(log.Contains("right"));
    EXPECT_FALSE(log.Contains("new one"));

    struct Case {
        const char* in;
        const char* out;
    };
    // With no word after the command there is nothing to mask and the spaces stay; a longer word
    // such as /loginx is not the command; and only the one word after the command is replaced.
    const Case cases[] = {
        {"/login", "/login"},
        {"/login   ", "/login   "},
        {"/loginx secret", "/loginx secret"},
        {"say /Password pw now", "say /Password *** now"},
    };
    for (const Case& c : cases) {
        char out[128];
        MaskAdminSecrets(c.in, out, sizeof out);
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

// Pushed lines of one host step to the tool at `to`.
std::vector<std::string> PushedLines() {
    // Takes the first text line of each type 29 datagram in s_sent. The size test comes first, so
    // bytes 6 to 8 exist when they are read.
    std::vector<std::string> pushed;
    for (const FakeDatagram& d : s_sent)
        if (d.bytes.size() > 8 && d.bytes[0] == 29 && d.bytes[6] == 1)
            pushed.emplace_back(reinterpret_cast<const char*>(&d.bytes[8]), d.bytes[7]);
    return pushed;
}

TEST_F(RemoteAdminTest, AGameStartAndTheScoreAreLoggedOnceUntilTheyChange) {
    SetMissionName("tst1");
    SetNetHostTick(4000);
    const NetAddress tool = Tool(0x7F000001u, 54000);
    const uint8_t byte = Open(tool);
    ASSERT_EQ(Command(tool, byte, "/admin /login right"), std::vector<std::string>{"logged in"});
    // The login ran at tick 4000, away from the start of a game. Forgetting what was logged and
    // going to tick 3 makes the next step report both the game and the score.
    ResetRemoteAdminLog();
    SetNetHostTick(3);
    s_sent.clear();
    RemoteAdminProcessRequests();
    NetFlushSendQueues();
    EXPECT_EQ(PushedLines(), (std::vector<std::string>{"game started: tst1", "score: Unknown(0) to Unknown(0)"}))
        << "the first tick of a game; teams without names";
    s_sent.clear();
    RemoteAdminProcessRequests();
    NetFlushSendQueues();
    EXPECT_TRUE(PushedLines().empty()) << "nothing changed";
    SetMissionName(nullptr);
    SetNetHostTick(0);
}

TEST_F(RemoteAdminTest, DetectBandwidthRaisesTheLimitForSixteenSecondsThenSetsTheMeasuredUpload) {
    SetNetGamePending(true);
    for (int slot = 0; slot < 4; ++slot) Player(slot, "p");
    NetSetPeerBandwidth(kNetHostPeer, 65536, 2);
    const NetAddress tool = Tool(0x7F000001u, 53000);
    const uint8_t byte = Open(tool);
    // The command itself adds no line to this reply; its result is pushed later, when the
    // measurement ends.
    EXPECT_EQ(Command(tool, byte, "/admin /login right /detectbandwidth"), std::vector<std::string>{"logged in"});
    int bandwidth = 0, window = 0;
    NetGetPeerBandwidth(kNetHostPeer, &bandwidth, &window);
    // The limit is raised from 65536 for the measurement, while the window keeps its 2.
    EXPECT_GE(bandwidth, 327680);
    EXPECT_EQ(window, 2);
    std::vector<std::string> pushed;
    // Seventeen steps of one second go past the sixteen the measurement lasts. s_sent is emptied
    // on each step, so the pushed lines are gathered here.
    for (int i = 0; i < 17; ++i) {
        Advance(1.0f);
        s_sent.clear();
        RemoteAdminProcessRequests();
        NetFlushSendQueues();
        for (const FakeDatagram& d : s_sent)
            if (d.bytes.size() > 8 && d.bytes[6] == 1) pushed.emplace_back(reinterpret_cast<const char*>(&d.bytes[8]), d.bytes[7]);
    }
    EXPECT_NE(std::find(pushed.begin(), pushed.end(), "detected and set bandwidth 32 kbps"), pushed.end());
    NetGetPeerBandwidth(kNetHostPeer, &bandwidth, &window);
    // The result replaces the raised limit and the earlier 65536 alike: 32 kbps is stored as
    // 32768.
    EXPECT_EQ(bandwidth, 32 * 1024) << "nothing was sent: the least measured figure";
    EXPECT_EQ(GetRemoteAdminMeasuredUpload(), 32);
    SetNetGamePending(false);
}

}  // namespace
