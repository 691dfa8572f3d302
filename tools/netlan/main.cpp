// netlan: a LAN session offered or looked for through the session service.
//   netlan host --game NAME [--limit N] [--mission NAME] [--seconds S]
//       hosts NAME, prints `hosting "NAME" on port P`, answers session
//       queries and details requests until S seconds (default 30) passed.
//   netlan find [--seconds S]
//       searches for S seconds (default 3); for every session found asks its
//       details and prints `session "NAME" map MISSION at A:P players C/L`
//       once per details reply read.
// Both use the discovery broadcast address of SK_NET_BROADCAST when set.
#include <arpa/inet.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Source/core/MissionSession.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"

namespace {

using Clock = std::chrono::steady_clock;

int Usage() {
    std::fprintf(stderr,
                 "usage: netlan host --game NAME [--limit N] [--mission NAME] [--seconds S]\n"
                 "       netlan find [--seconds S]\n");
    return 2;
}

bool Number(const char* text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != 0 || !(v >= 0.0) || v > 86400.0) return false;
    *out = v;
    return true;
}

void Prepare(bool host) {
    NetStartup();
    NetSetConnectionType(0);
    NetResetTransport(false);
    SeedSessionRandom(static_cast<uint32_t>(getpid()) * 2654435761u ^
                      static_cast<uint32_t>(Clock::now().time_since_epoch().count()));
    SetAmHost(host);
    NetSetLocalSlot(0, 0);
    NetSetLocalSlot(1, -1);
}

void Tick() {
    NetAdvanceClock(false);
    NetPump();
    usleep(2000);
}

int Host(const char* game, int limit, const char* mission, double seconds) {
    Prepare(true);
    SetNetGameName(game);
    SetSessionPlayerLimit(limit);
    SetMissionName(mission);
    SetPlayerSlotInUse(0, true);
    if (!StartSessionHosting()) {
        std::fprintf(stderr, "netlan: no game socket or address to host on\n");
        return 1;
    }
    std::printf("hosting \"%s\" on port %u\n", GetNetGameTag(), static_cast<unsigned>(NetGetGamePort()));
    std::fflush(stdout);
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        Tick();
        ServeSessionRequests();
    }
    StopSessionHosting();
    return 0;
}

int Find(double seconds) {
    Prepare(false);
    ClearFinderSessions();
    StartSessionSearch();
    std::vector<float> asked;
    uint32_t nonce = 0x5EED0000u;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        Tick();
        PollSessionSearch();
        // Ask each new session's details, again every second.
        for (int i = 0; i < GetFinderSessionCount(); ++i) {
            if (static_cast<int>(asked.size()) <= i) asked.push_back(-10.0f);
            if (GetNetTime() - asked[static_cast<size_t>(i)] < 1.0f) continue;
            asked[static_cast<size_t>(i)] = GetNetTime();
            const FoundSession* found = GetFinderSession(i);
            const int peer = NetFindTempSender(found->address.ToNetAddress());
            if (peer < 0) continue;
            BitStream request;
            request.BeginWrite();
            WriteDetailsRequest(request, nonce + static_cast<uint32_t>(i), 0);
            request.EndWrite();
            NetSendMessage(peer, 2, request);
        }
        BitStream reply;
        while (NetReceiveMessage(reply, 3)) {
            const NetAddress* from = NetGetPeerAddress(reply.Front()->peer_);
            reply.BeginRead();
            SessionDetails d;
            ReadDetailsReply(reply, &d);
            reply.FreePackets();
            if (from == nullptr || d.nonce - nonce >= static_cast<uint32_t>(GetFinderSessionCount())) continue;
            const auto [ip, port] = NetAddressGetIpPort(*from);
            char text[INET_ADDRSTRLEN] = {};
            in_addr a{};
            a.s_addr = ip;
            inet_ntop(AF_INET, &a, text, sizeof text);
            std::printf("session \"%s\" map %s at %s:%u players %d/%d\n", d.gameName, d.missionName, text,
                        static_cast<unsigned>(port), d.players, d.playerLimit);
            std::fflush(stdout);
        }
    }
    StopSessionSearch(true);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    std::string game;
    std::string mission = "tst1";
    double limit = 16;
    double seconds = mode == "host" ? 30.0 : 3.0;
    for (int i = 2; i < argc; i += 2) {
        if (i + 1 >= argc) return Usage();
        const std::string option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--game" && mode == "host") {
            game = value;
        } else if (option == "--mission" && mode == "host") {
            mission = value;
        } else if (option == "--limit" && mode == "host") {
            if (!Number(value, &limit) || limit < 1 || limit > 64) return Usage();
        } else if (option == "--seconds") {
            if (!Number(value, &seconds)) return Usage();
        } else {
            return Usage();
        }
    }
    if (mode == "host") return game.empty() ? Usage() : Host(game.c_str(), static_cast<int>(limit), mission.c_str(), seconds);
    if (mode == "find") return Find(seconds);
    return Usage();
}
