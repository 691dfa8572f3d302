// netlan: a LAN session offered, looked for or joined through the session
// service and the session steps, one process per side.
//   netlan host --game NAME [--limit N] [--mission NAME] [--seconds S]
//       hosts NAME, prints `hosting "NAME" on port P`, answers session
//       queries and details requests until S seconds (default 30) passed.
//   netlan find [--seconds S]
//       runs a session finder for S seconds (default 3) and prints
//       `session "NAME" map MISSION at A:P players C/L` for every listed
//       session each time details replies were read.
//   netlan lobby --game NAME [--name PLAYER] [--password P] [--boot] [--send FILE] [--seconds S]
//       opens a host lobby with a local player PLAYER (default "host") and
//       prints `lobby port P`, `joined S NAME`, `confirmed N`, `dropped S after T`
//       (seconds of silence); with --boot the first joiner confirmed is booted;
//       with --send each joiner is sent FILE (it arrives as dl_NAME).
//   netlan join --game NAME --name PLAYER [--password P] [--accept-files] [--seconds S]
//       finds NAME, prints `listed NAME mode M details D` and joins it:
//       `joined slot S after T` (seconds since the join began) or `failed CODE`;
//       `files done` once the host has nothing more to send (files are taken
//       only with --accept-files).
// All use the discovery broadcast address of SK_NET_BROADCAST when set.
#include <arpa/inet.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Source/core/MissionSession.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetFileReceiver.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetJoinGame.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "tools/common/SessionPeer.h"

namespace {

using Clock = std::chrono::steady_clock;

int Usage() {
    std::fprintf(stderr,
                 "usage: netlan host --game NAME [--limit N] [--mission NAME] [--seconds S]\n"
                 "       netlan find [--seconds S]\n"
                 "       netlan lobby --game NAME [--name PLAYER] [--password P] [--boot] [--send FILE] [--seconds S]\n"
                 "       netlan join --game NAME --name PLAYER [--password P] [--accept-files] [--seconds S]\n");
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
    NetSetConnectionType(0);
    PrepareSessionPeer(host);
}

void Tick() {
    NetAdvanceClock(false);
    NetPump();
    usleep(2000);
}

void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

std::string AddressText(uint32_t ip) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = ip;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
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
    Print("hosting \"%s\" on port %u\n", GetNetGameTag(), static_cast<unsigned>(NetGetGamePort()));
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
    CNetFindGame finder(0, nullptr);
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        Tick();
        finder.Update();
        if (!finder.GetRepliesRead()) continue;
        for (int i = 0; const FinderEntry* e = finder.GetValidEntry(i); ++i) {
            if (!e->hasDetails) continue;
            Print("session \"%s\" map %s at %s:%u players %d/%d\n", e->name, e->mapName, AddressText(e->address.ip).c_str(),
                  static_cast<unsigned>(e->address.port), e->playerCount, e->playerLimit);
        }
    }
    return 0;
}

int Lobby(const char* game, const char* name, const char* password, bool boot, const char* send, double seconds) {
    Prepare(true);
    SetLobbyFileToSend(send);
    SetNetGameName(game);
    SetNetLoginName(0, name);
    SetSessionPassword(password);
    SetSessionPlayerLimit(16);
    SetMissionName("tst1");
    CNetHostGame lobby;
    Print("lobby port %u\n", static_cast<unsigned>(NetGetGamePort()));
    bool wasActive[64] = {};
    float lastHeard[64] = {};
    int confirmed = lobby.GetConfirmedCount();
    bool booted = false;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        Tick();
        ServeSessionRequests();
        lobby.Update();
        const float now = GetNetTime();
        for (int slot = 1; slot < 64; ++slot) {
            const bool active = NetIsPeerActive(slot);
            if (active && !wasActive[slot]) Print("joined %d %s\n", slot, lobby.GetPlayerName(slot));
            if (!active && wasActive[slot]) Print("dropped %d after %.1f\n", slot, now - lastHeard[slot]);
            if (active) lastHeard[slot] = NetGetPeerLastHeard(slot);
            wasActive[slot] = active;
        }
        if (lobby.GetConfirmedCount() != confirmed) {
            confirmed = lobby.GetConfirmedCount();
            Print("confirmed %d\n", confirmed);
            for (int n = 0; n < confirmed; ++n) {
                const int slot = lobby.GetConfirmedSlot(n);
                Print("player %d %s\n", slot, lobby.GetPlayerName(slot));
            }
        }
        if (boot && !booted && confirmed >= 2) {
            booted = true;
            lobby.BootPlayer(lobby.GetConfirmedSlot(1));
            Print("booting %d\n", lobby.GetConfirmedSlot(1));
        }
    }
    lobby.BeginLeave();
    return 0;
}

int Join(const char* game, const char* name, const char* password, double seconds) {
    Prepare(false);
    SetNetLoginName(0, name);
    SetSessionPassword(password);
    CNetFindGame* finder = new CNetFindGame(0, nullptr);
    CNetJoinGame* joiner = nullptr;
    float joinStart = 0.0f;
    bool joined = false;
    bool filesDone = false;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        Tick();
        if (joiner == nullptr) {
            finder->Update();
            // The session of that name (others may be on the network).
            const FinderEntry* e = nullptr;
            int index = 0;
            for (int i = 0; const FinderEntry* c = finder->GetValidEntry(i); ++i)
                if (c->hasDetails && std::strcmp(c->name, game) == 0) {
                    e = c;
                    index = i;
                    break;
                }
            if (e == nullptr || !finder->IsReady()) continue;
            finder->SelectFirst();
            finder->Step(index);
            Print("listed %s mode %d details %s\n", e->name, finder->GetMode(), e->detailsOk ? "ok" : "no");
            joiner = new CNetJoinGame(finder);
            joinStart = GetNetTime();
            continue;
        }
        joiner->Update();
        if (!joined && joiner->IsJoined()) {
            joined = true;
            Print("joined slot %d after %.2f\n", GetLocalPlayerSlot(0), GetNetTime() - joinStart);
        }
        if (!filesDone && joiner->GetFileReceiver().IsFinished()) {
            filesDone = true;
            Print("files done\n");
        }
        if (joiner->HasFailed()) {
            Print("failed %d\n", joiner->GetFailCode());
            break;
        }
    }
    if (joiner == nullptr) {
        delete finder;
        return 1;
    }
    joiner->BeginLeave();
    delete joiner;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    std::string game;
    std::string mission = "tst1";
    std::string name = mode == "lobby" ? "host" : "";
    std::string password;
    std::string send;
    bool boot = false;
    double limit = 16;
    double seconds = mode == "host" ? 30.0 : (mode == "find" ? 3.0 : 20.0);
    const bool session = mode == "lobby" || mode == "join";
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--accept-files" && mode == "join") {
            SetFileTransfersAccepted(true);
            continue;
        }
        if (option == "--boot" && mode == "lobby") {
            boot = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (option == "--game" && (mode == "host" || session)) {
            game = value;
        } else if (option == "--mission" && mode == "host") {
            mission = value;
        } else if (option == "--limit" && mode == "host") {
            if (!Number(value, &limit) || limit < 1 || limit > 64) return Usage();
        } else if (option == "--name" && session) {
            name = value;
        } else if (option == "--password" && session) {
            password = value;
        } else if (option == "--send" && mode == "lobby") {
            send = value;
        } else if (option == "--seconds") {
            if (!Number(value, &seconds)) return Usage();
        } else {
            return Usage();
        }
    }
    if (mode == "host") return game.empty() ? Usage() : Host(game.c_str(), static_cast<int>(limit), mission.c_str(), seconds);
    if (mode == "find") return Find(seconds);
    if (mode == "lobby") return game.empty() ? Usage() : Lobby(game.c_str(), name.c_str(), password.c_str(), boot, send.c_str(), seconds);
    if (mode == "join") return game.empty() || name.empty() ? Usage() : Join(game.c_str(), name.c_str(), password.c_str(), seconds);
    return Usage();
}
