/*
 * Exercises LAN session discovery from both ends: a search that broadcasts queries and filters the
 * replies, and a host that answers queries and serves details. Two paths carry the traffic.
 * Incoming datagrams are placed in a fake inbound queue and direct sends are caught in s_sent,
 * while discovery broadcasts leave through real sockets and are picked up on loopback by a
 * listener. A nonce ties each reply to its query, and the tests use distinct nonces to tell which
 * datagram was accepted or answered. Session state is shared by the whole process, so the fixture
 * resets it around each test.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "FakeSocketIo.h"

namespace {

// The address from inet_pton is in network byte order, while the port is passed in host order;
// NetAddressGetIpPort gives both back in the same form.
NetAddress From(const char* ip, uint16_t port) {
    NetAddress a{};
    in_addr in{};
    inet_pton(AF_INET, ip, &in);
    NetAddressSetIpPort(a, in.s_addr, port);
    return a;
}

// The datagram of a one-packet message: the 5-byte header and the stream's words.
std::vector<uint8_t> Datagram(int type, BitStream& s) {
    // The write has to be ended before the front packet is read. Only that packet is copied, so
    // the message must fit in one. Freeing the packets at the end lets the caller begin a new
    // message in the same stream, as the host test does with its queries.
    s.EndWrite();
    const NetPacket* p = s.Front();
    std::vector<uint8_t> d = {static_cast<uint8_t>(type), 0, 0, 0, 1};
    const uint8_t* payload = p->Buffer() + p->payloadStart_;
    d.insert(d.end(), payload, payload + s.GetWrittenBytes());
    s.FreePackets();
    return d;
}

// Uses up the stream's contents, queues the datagram as if it came from the given address, and
// runs the receive step at once, so a test can look at the effect right after the call.
void Arrive(int type, BitStream& s, const NetAddress& from) {
    s_inbound.push_back({Datagram(type, s), from});
    NetReceivePending();
}

// The fields must be written in the order the search reads them. The word 77 comes back as the
// entry's replyWord, and limit and count have six bits each, so they must stay within 0 to 63. The
// port is the one a joiner would use, separate from the port the datagram comes from.
std::vector<uint8_t> Reply(uint32_t nonce, const char* game, const char* session, uint16_t port, int limit, int count) {
    BitStream s;
    s.BeginWrite();
    WriteSessionQuery(s, nonce, kSessionProtocol, kSessionBuildKind);
    WriteNetString(s, game, 64);
    WriteNetString(s, session, 64);
    s.WriteBits(77, 32);
    s.WriteBits(0, 32);
    s.WriteBits(port, 16);
    s.WriteBits(static_cast<uint32_t>(limit), 6);
    s.WriteBits(static_cast<uint32_t>(count), 6);
    return Datagram(1, s);
}

// A socket on the discovery port (or the one given) that sees the session broadcasts on loopback.
class BroadcastListener {
public:
    explicit BroadcastListener(uint16_t port = kNetDiscoveryPort) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        int on = 1;
        // Address reuse lets this socket share the port with other listeners, such as a host in
        // the same process. The bind address is left at zero, meaning any interface, so broadcasts
        // are received too.
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    }
    ~BroadcastListener() { close(fd_); }
    // Payloads of datagrams of `type` whose first word is `nonce`; what
    // arrives within 0.3 s is kept for later calls.
    std::vector<std::vector<uint8_t>> Take(int type, uint32_t nonce) {
        pollfd p{fd_, POLLIN, 0};
        // The first wait is 300 ms and each one after a datagram is 50 ms, so the loop ends once
        // the port has gone quiet. A call that finds nothing still costs the full 300 ms.
        int wait = 300;
        while (poll(&p, 1, wait) > 0) {
            uint8_t buffer[2048];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            // Every datagram is kept whatever its type or nonce, because a test may ask for one
            // nonce first and another later. Matches are not removed either, so asking again for
            // the same nonce returns them again.
            if (n > 0) seen_.emplace_back(buffer, buffer + n);
            wait = 50;
        }
        std::vector<std::vector<uint8_t>> found;
        for (const std::vector<uint8_t>& d : seen_) {
            // Nine bytes are the 5-byte header plus the 4-byte nonce, so anything shorter cannot
            // match. The header is left out of the result, which makes it fit for Load.
            if (d.size() < 9 || d[0] != type) continue;
            uint32_t first;
            std::memcpy(&first, d.data() + 5, 4);
            if (first == nonce) found.emplace_back(d.begin() + 5, d.end());
        }
        return found;
    }

private:
    int fd_ = -1;
    std::vector<std::vector<uint8_t>> seen_;
};

class NetSessionServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The broadcast address lies in the loopback range, which keeps the discovery datagrams on
        // this machine. It is set before any test starts a search or a host.
        setenv("SK_NET_BROADCAST", "127.255.255.255", 1);
        s_inbound.clear();
        s_sent.clear();
        NetCloseShell(1);
        NetSetConnectionType(0);
        NetResetTransport(false);
        NetSetSocketIo({FakeReceive, FakeSend});
        ResetNetSessionFlow();
        ResetNetSettings();
        SeedSessionRandom(1234);
    }
    void TearDown() override {
        // Hosting and searching are stopped before the finder is deleted and before the fake
        // socket functions are taken out, so neither is still running when those go away.
        StopSessionHosting();
        StopSessionSearch(true);
        delete finder_;
        finder_ = nullptr;
        NetSetSocketIo({});
        ResetNetSessionFlow();
        ResetNetSettings();
        NetCloseShell(1);
        NetSetAmHost(false);
        unsetenv("SK_NET_BROADCAST");
        unsetenv("SK_NET_DISCOVERY_PORT");
    }
    // A session-list finder (it starts the search).
    CNetFindGame& NewFinder() {
        // Only one finder exists at a time. A reference returned by an earlier call is dead after
        // this line, so a test must finish with the old finder before asking for a new one.
        delete finder_;
        finder_ = new CNetFindGame(0, nullptr);
        return *finder_;
    }
    CNetFindGame* finder_ = nullptr;
};

// A received payload as a stream (the caller frees it).
void Load(BitStream& s, const std::vector<uint8_t>& payload) {
    NetPacket* p = AllocNetPacket(false);
    ASSERT_NE(p, nullptr);
    // The payload goes to the offset a received game packet uses, and the packet must be in the
    // stream before BeginRead, which sets up reading from it.
    p->PlaceReceived(payload.data(), static_cast<int>(payload.size()), NetPacket::kReceivedGameOffset);
    s.PushBack(p);
    s.BeginRead();
}

// Gives the stream's position in bits without ending the write: 3 whole bytes and 2 bits make 26.
// Taking the difference of two such values measures what one change adds to a message.
int Bits(const BitStream& s) {
    BitStream::Mark m;
    s.SavePosition(m);
    return m.bytes * 8 + m.bitPos;
}

// Returns the same stream so that the query can be built inside the call to Arrive, which then
// ends the write and frees the packets.
BitStream& Query(BitStream& s, uint32_t nonce, int protocol, int kind) {
    s.BeginWrite();
    WriteSessionQuery(s, nonce, protocol, kind);
    return s;
}

TEST_F(NetSessionServiceTest, ASearchKeepsOnlyRepliesToItsCurrentNonceFromPrivateSources) {
    SetAmHost(false);
    BroadcastListener listener;
    CNetFindGame& finder = NewFinder();
    const uint32_t first = GetSessionSearchNonce();
    // The two polls follow each other well within the 0.2 s interval, so only one of them may send
    // a query.
    PollSessionSearch();
    PollSessionSearch();
    EXPECT_EQ(GetSessionQueriesSent(), 1u) << "one query each 0.2 s";
    const auto queries = listener.Take(0, first);
    ASSERT_EQ(queries.size(), 1u);
    BitStream q;
    // The query is read back field by field: 32 bits of nonce, 12 of protocol and 2 of build kind.
    Load(q, queries[0]);
    EXPECT_EQ(q.ReadBits(32), first);
    EXPECT_EQ(q.ReadBits(12), 1u);
    EXPECT_EQ(q.ReadBits(2), 1u);
    q.FreePackets();

    const std::string forty(40, 'n');
    // Three replies differ in one respect each. The first is good, the second has the right nonce
    // but comes from a public address, and the third comes from a private address with a nonce one
    // too high. Their ports 3700 to 3702 show which of them was kept.
    s_inbound.push_back({Reply(first, "HXSK2", forty.c_str(), 3700, 16, 3), From("127.0.0.1", 40000)});
    s_inbound.push_back({Reply(first, "HXSK2", "far", 3701, 16, 3), From("8.8.8.8", 40000)});
    s_inbound.push_back({Reply(first + 1, "HXSK2", "other", 3702, 16, 3), From("192.168.1.9", 40000)});
    NetReceivePending();
    // A LAN host of a test running beside this one may answer the real broadcast: only the
    // replies made here (ports 3700-3704) count.
    const auto ours = [](CNetFindGame& f) {
        std::vector<const FinderEntry*> entries;
        for (int i = 0; i < f.GetSessionCount(); ++i)
            if (const FinderEntry* e = f.GetValidEntry(i); e != nullptr && e->address.port >= 3700u && e->address.port <= 3704u)
                entries.push_back(e);
        return entries;
    };
    const auto kept = ours(finder);
    ASSERT_EQ(kept.size(), 1u) << "the public source and the foreign nonce are dropped";
    const FinderEntry* found = kept[0];
    // The host name field keeps 31 characters, so the 40 sent are cut to that length.
    EXPECT_EQ(std::string(found->hostName), forty.substr(0, 31));
    EXPECT_STREQ(found->name, "HXSK2");
    EXPECT_STREQ(found->version, "1.1");
    EXPECT_EQ(found->replyWord, 77u);
    EXPECT_TRUE(found->address.IsDirect());
    // The entry joins two origins: the IP is that of the datagram's sender, while port 3700 comes
    // from the reply's contents, not the sending port 40000.
    EXPECT_EQ(found->address.ip, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(found->address.port, 3700u);
    EXPECT_EQ(found->playerCount, 3);
    EXPECT_EQ(found->playerLimit, 16);

    // A new finder starts a new search with a new nonce. The late reply comes from a private
    // address and is well formed, so only its old nonce can be the reason it is dropped.
    CNetFindGame& again = NewFinder();
    const uint32_t second = GetSessionSearchNonce();
    EXPECT_NE(second, first);
    s_inbound.push_back({Reply(first, "HXSK2", "late", 3703, 16, 1), From("10.0.0.7", 40000)});
    s_inbound.push_back({Reply(second, "HXSK2", "new", 3704, 16, 1), From("10.0.0.8", 40000)});
    NetReceivePending();
    const auto fresh = ours(again);
    ASSERT_EQ(fresh.size(), 1u) << "a reply to the old search is ignored";
    EXPECT_EQ(fresh[0]->address.port, 3704u);
}

TEST_F(NetSessionServiceTest, TheDiscoveryPortIsTheEnvironmentsWhenItNamesAPort) {
    // A value counts only if the whole text is a decimal number from 1 to 65535. Zero, 65536, a
    // minus sign, trailing letters and a number too large for any integer type all give the
    // default port.
    const struct {
        const char* text;
        uint16_t port;
    } cases[] = {{"", kNetDiscoveryPort},      {"4100", 4100},
                 {"65535", 65535},             {"0", kNetDiscoveryPort},
                 {"65536", kNetDiscoveryPort}, {"-4100", kNetDiscoveryPort},
                 {"41ab", kNetDiscoveryPort},  {"99999999999999999999", kNetDiscoveryPort}};
    EXPECT_EQ(NetGetDiscoveryPort(), kNetDiscoveryPort) << "unset";
    for (const auto& c : cases) {
        // The variable changes between calls and the result must follow, so the port has to be
        // looked up on each call, not remembered from the first.
        setenv("SK_NET_DISCOVERY_PORT", c.text, 1);
        EXPECT_EQ(NetGetDiscoveryPort(), c.port) << '"' << c.text << '"';
    }
}

TEST_F(NetSessionServiceTest, ASearchOnAnotherDiscoveryPortIsNotHeardOnTheDefaultOne) {
    // A free port of the machine for this run's discovery.
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    socklen_t length = sizeof at;
    // Binding to port 0 makes the system choose a free port, and getsockname tells which one it
    // was. The probe is closed afterwards so that the listener can take the port.
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&at), &length), 0);
    close(probe);
    const uint16_t port = ntohs(at.sin_port);
    setenv("SK_NET_DISCOVERY_PORT", std::to_string(port).c_str(), 1);
    SetAmHost(false);
    // Both listeners are bound before the search sends anything, since a datagram sent to a port
    // nobody has bound is lost.
    BroadcastListener standard, own(port);
    NewFinder();
    const uint32_t nonce = GetSessionSearchNonce();
    PollSessionSearch();
    PollSessionSearch();
    EXPECT_EQ(own.Take(0, nonce).size(), 1u) << "the query on port " << port;
    EXPECT_TRUE(standard.Take(0, nonce).empty()) << "the query on the default port";
}

TEST_F(NetSessionServiceTest, AHostAnswersProtocolOneQueriesAndServesDetails) {
    SetAmHost(true);
    SetNetGameName("tstlan");
    SetSessionPlayerLimit(8);
    ASSERT_TRUE(StartSessionHosting());
    EXPECT_TRUE(GetLocalSessionAddress().IsDirect());
    EXPECT_EQ(GetLocalSessionAddress().port, NetGetGamePort());
    BroadcastListener listener;
    BitStream s;
    // The three queries carry different nonces, so the listener can tell which one got a reply.
    // The first fails on protocol 2; the third matches the accepted second one in protocol and
    // build kind, and is refused only because the filter was set to 2 in between.
    Arrive(0, Query(s, 0xAAAA0001u, 2, 1), From("127.0.0.1", 40010));
    Arrive(0, Query(s, 0xAAAA0002u, 1, 1), From("127.0.0.1", 40010));
    SetDiscoveryFilter(2);
    Arrive(0, Query(s, 0xAAAA0003u, 1, 1), From("127.0.0.1", 40010));
    SetDiscoveryFilter(3);
    EXPECT_TRUE(listener.Take(1, 0xAAAA0001u).empty()) << "protocol 2 gets no reply";
    EXPECT_TRUE(listener.Take(1, 0xAAAA0003u).empty()) << "a build kind the filter refuses";
    // The reply is looked for on the discovery port, not at the querying port 40010: a host
    // broadcasts its answer, and the nonce tells the searcher that it is meant for it.
    const auto replies = listener.Take(1, 0xAAAA0002u);
    ASSERT_EQ(replies.size(), 1u);
    BitStream r;
    Load(r, replies[0]);
    EXPECT_EQ(r.ReadBits(32), 0xAAAA0002u);
    EXPECT_EQ(r.ReadBits(12), 1u);
    // The build kind is not checked here, but its two bits must be consumed or the names after it
    // would be read out of place. The two 32-bit words before the port are skipped for the same
    // reason.
    r.ReadBits(2);
    char game[64], session[32];
    ReadNetString(r, game, sizeof game);
    ReadNetString(r, session, sizeof session);
    EXPECT_STREQ(game, "tstlan");
    EXPECT_STREQ(session, "tstlan") << "no host name: the game tag";
    r.ReadBits(32);
    r.ReadBits(32);
    EXPECT_EQ(r.ReadBits(16), NetGetGamePort());
    EXPECT_EQ(r.ReadBits(6), 8u);
    r.FreePackets();

    // The lobby's own slot and a joiner: peers held, no slot in use yet.
    NetSetPeerAddress(0, From("127.0.0.1", 40030));
    NetSetPeerAddress(5, From("127.0.0.1", 40031));
    s.BeginWrite();
    WriteDetailsRequest(s, 0x77u, 3);
    Arrive(2, s, From("127.0.0.1", 40020));
    // The details request is answered when the pending requests are served. Unlike a discovery
    // reply, the answer goes straight to the asker at port 40020, so it turns up in s_sent and not
    // at the listener.
    ServeSessionRequests();
    ASSERT_EQ(s_sent.size(), 1u);
    EXPECT_EQ(s_sent[0].bytes[0], 3);
    EXPECT_EQ(NetAddressGetIpPort(s_sent[0].address).second, 40020);
    BitStream d;
    // The first five bytes are the datagram header, and the details start after them.
    Load(d, std::vector<uint8_t>(s_sent[0].bytes.begin() + 5, s_sent[0].bytes.end()));
    SessionDetails details;
    ReadDetailsReply(d, &details);
    d.FreePackets();
    EXPECT_EQ(details.nonce, 0x77u);
    EXPECT_EQ(details.attempt, 3);
    EXPECT_STREQ(details.gameName, "tstlan");
    EXPECT_EQ(details.players, 2);
    EXPECT_EQ(details.playerLimit, 8);
    EXPECT_EQ(details.serverType, 1);
    EXPECT_EQ(details.ticksPerSecond, GetNetTicksPerSecond());
    EXPECT_FALSE(details.heroes);

    // Hosting has not been stopped here; only the host role is given up, and that alone must
    // silence the answer to the second request.
    NetSetAmHost(false);
    s_sent.clear();
    s.BeginWrite();
    WriteDetailsRequest(s, 0x78u, 0);
    Arrive(2, s, From("127.0.0.1", 40021));
    ServeSessionRequests();
    EXPECT_TRUE(s_sent.empty()) << "only a participant answers";
}

TEST_F(NetSessionServiceTest, WithoutHeroesTheDetailsReplyEndsAfterTheHeroesBit) {
    BitStream s;
    s.BeginWrite();
    WriteDetailsReply(s, 1, 0);
    const int without = Bits(s);
    s.FreePackets();
    GetNetSettings().heroes = true;
    s.BeginWrite();
    WriteDetailsReply(s, 1, 0);
    // Both replies are written with the same arguments, so the difference is due to the heroes
    // setting alone: 31 further bits in six fields. Without heroes the message simply ends sooner,
    // and a reader must check the heroes bit before reading on.
    EXPECT_EQ(Bits(s) - without, 4 + 8 + 3 + 4 + 2 + 10);
    s.FreePackets();
}

TEST_F(NetSessionServiceTest, SessionAddressesTravelAsIdBlockFlagAddressAndPort) {
    SessionAddress a;
    a.onlineId = 0x1122334455667788ull;
    a.hasAddress = 1;
    a.ip = htonl(0x0A000001u);
    a.port = 3658;
    SessionAddress online;
    online.onlineId = 42;
    BitStream s;
    s.BeginWrite();
    WriteSessionAddress(s, a);
    WriteSessionAddress(s, online);
    s.EndWrite();
    s.BeginRead();
    SessionAddress r, o;
    ReadSessionAddress(s, &r);
    // The second address reads back correctly only if the first read consumed exactly the bits
    // written for it.
    ReadSessionAddress(s, &o);
    s.FreePackets();
    EXPECT_EQ(r.onlineId, a.onlineId);
    EXPECT_TRUE(r.IsDirect());
    EXPECT_EQ(r.ip, a.ip);
    EXPECT_EQ(r.port, 3658u);
    EXPECT_EQ(o.onlineId, 42u);
    EXPECT_FALSE(o.IsDirect());
    const auto [ip, port] = NetAddressGetIpPort(r.ToNetAddress());
    EXPECT_EQ(ip, a.ip);
    EXPECT_EQ(port, 3658);

    // The local record keeps a joiner's port until the session identity is made anew.
    NetSetGamePort(4321);
    JoinSession(a);
    EXPECT_EQ(GetLocalSessionAddress().port, 4321u);
    // Making the identity anew sets the recorded port to 0 but leaves the address direct, so
    // IsDirect does not depend on the port being set.
    ResetSessionIdentity();
    EXPECT_EQ(GetLocalSessionAddress().port, 0u);
    EXPECT_TRUE(GetLocalSessionAddress().IsDirect());
    // The game port is put back to 0 so that 4321 does not stay in force after this test.
    NetSetGamePort(0);
}

TEST_F(NetSessionServiceTest, LoopbackLinkLocalAndPrivateRangesArePrivate) {
    struct Case {
        const char* ip;
        bool isPrivate;
    };
    const Case cases[] = {{"10.1.2.3", true},    {"172.16.0.1", true}, {"172.31.255.255", true}, {"172.32.0.1", false},
                          {"192.168.0.1", true}, {"127.0.0.1", true},  {"169.254.3.4", true},    {"8.8.8.8", false}};
    for (const Case& c : cases) {
        in_addr a{};
        inet_pton(AF_INET, c.ip, &a);
        EXPECT_EQ(IsPrivateIPv4(a.s_addr), c.isPrivate) << c.ip;
    }
    // This check uses the real network setup of the machine running the test, not a fixed address.
    EXPECT_TRUE(IsPrivateIPv4(FindPrivateHostAddress())) << "the advertised address is this machine's own";
    EXPECT_STRNE(GetHostAddressText(), "");
}

}  // namespace
