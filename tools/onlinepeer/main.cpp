// onlinepeer: a user of the online service signed in through the game's
// online sign-in (the sign-in provider's persona, SK_SIGNIN_PERSONA; friends
// from SK_VELMORA_FRIENDS; the service's loopback port SK_VELMORA_LOOPBACK).
//   onlinepeer serve [--seconds S]
//       signs in, so holding the service when it is the first on the port,
//       prints `service port P` and serves until S seconds (default 60)
//       passed: the service games in online mode sign in to.
//   onlinepeer wait-join [--seconds S]
//       signs in, prints `signed in as "NAME" service port P`, then waits up
//       to S seconds (default 10) for a friend's game-join request and prints
//       `join request from "FRIEND": "CONNECTION"` once the friend list shows
//       the friend joinable.
//   onlinepeer send-join --to NAME --connect TEXT [--seconds S]
//       signs in and sends NAME a game-join request carrying TEXT; prints
//       `sent join request to "NAME"`.
//   onlinepeer host --game NAME [--mission M] [--limit N] [--seconds S]
//       signs in, hosts a session as a lobby through the session service and
//       prints `hosting "NAME" as lobby ID service port P` once the lobby is
//       entered; publishes its data until S seconds (default 30) passed.
//   onlinepeer find [--join] [--seconds S]
//       signs in, searches the lobbies through the session service and prints
//       `lobby "NAME" map MISSION players C/L` for each lobby read (default 5
//       seconds); with --join enters the first one and prints `joined lobby ID`.
//   onlinepeer lobby --game NAME [--name PLAYER] [--password WORD] [--launch] [--seconds S]
//       signs in and opens a host lobby with a local player (named by the
//       persona; PLAYER, default "host", without one), its lobby data
//       carrying WORD's digest; prints `hosting "NAME" as lobby ID service port P`, then
//       `joined S NAME online id ID` and `confirmed N` as joiners' game
//       packets arrive over the service (default 20 seconds).
//   onlinepeer join --game NAME [--name PLAYER] [--password WORD] [--launch] [--seconds S]
//       signs in, finds the lobby of that game, joins it as the shell's join
//       does (a WORD whose digest differs from the lobby's prints `refused
//       KEY`, the join error's key, before the host is asked) and asks the host for a slot over the
//       service's packets: `joined slot S after T online id ID` (and stays
//       1.5 s longer, then prints `host round trip R ms`, -1 when none was
//       measured) or `failed CODE` (default 10 seconds).
//   With --launch the host launches the mission once a joiner is confirmed and
//   both sides run the launch and the load steps of a mission load over the
//   service's packets, printing `launched`, the steps' log lines and `loaded`
//   (the joiner stays until then instead of leaving after 1.5 s).
// Exit status 0 on success, 1 on a time-out or a refused sign-in, 2 on usage.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Source/core/MissionSession.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetJoinGame.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "base/Log.h"
#include "online/SteamAuthProvider.h"
#include "online/TzOnline.h"
#include "platform/online/VelmoraLocalService.h"
#include "tools/common/SessionPeer.h"

namespace {

using Clock = std::chrono::steady_clock;

int Usage() {
    std::fprintf(stderr,
                 "usage: onlinepeer serve [--seconds S]\n"
                 "       onlinepeer wait-join [--seconds S]\n"
                 "       onlinepeer send-join --to NAME --connect TEXT [--seconds S]\n"
                 "       onlinepeer host --game NAME [--mission M] [--limit N] [--seconds S]\n"
                 "       onlinepeer find [--join] [--seconds S]\n"
                 "       onlinepeer lobby --game NAME [--name PLAYER] [--password WORD] [--launch] [--seconds S]\n"
                 "       onlinepeer join --game NAME [--name PLAYER] [--password WORD] [--launch] [--seconds S]\n");
    return 2;
}

bool Seconds(const char* text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != 0 || !(v > 0.0) || v > 3600.0) return false;
    *out = v;
    return true;
}

void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }

// The sign-in as the shell starts it; false when it is refused or times out.
bool SignIn(Clock::time_point until) {
    NetSetConnectionType(2);
    if (!tz::SteamAuthProvider::Init(0)) {
        std::fprintf(stderr, "onlinepeer: no sign-in provider (SK_SIGNIN_PERSONA)\n");
        return false;
    }
    StartOnlineSignIn(0);
    while (!IsOnlineSignInIdle()) {
        if (Clock::now() > until) break;
        Pause();
    }
    if (!IsOnlineSignedIn()) {
        std::fprintf(stderr, "onlinepeer: not signed in (error %d)\n", GetOnlineSignInError());
        return false;
    }
    return true;
}

int Serve(Clock::time_point until) {
    if (!SignIn(until)) return 1;
    std::printf("service port %u\n", static_cast<unsigned>(velmora::local::LoopbackServicePort()));
    std::fflush(stdout);
    while (Clock::now() < until) {
        PumpOnlineService();
        Pause();
    }
    return 0;
}

int WaitJoin(Clock::time_point until) {
    if (!SignIn(until)) return 1;
    std::printf("signed in as \"%s\" service port %u\n", GetOnlineLoginName(0),
                static_cast<unsigned>(velmora::local::LoopbackServicePort()));
    std::fflush(stdout);
    while (Clock::now() < until) {
        PumpOnlineService();
        for (unsigned i = 0; i < tz::friends::friendCount(); ++i) {
            if (!tz::friends::isJoinableByIndex(i)) continue;
            std::printf("join request from \"%s\": \"%s\"\n", tz::friends::friendNameByIndex(i),
                        tz::friends::connectionStringByIndex(i));
            return 0;
        }
        Pause();
    }
    std::fprintf(stderr, "onlinepeer: no join request\n");
    return 1;
}

int SendJoin(const char* to, const char* connect, Clock::time_point until) {
    if (!SignIn(until)) return 1;
    if (!velmora::local::SendGameJoinRequest(velmora::local::UserIdForPersona(to), connect)) {
        std::fprintf(stderr, "onlinepeer: the service took no request\n");
        return 1;
    }
    // The hub may be this process's: serve it a little longer.
    const auto serveUntil = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < serveUntil) {
        PumpOnlineService();
        Pause();
    }
    std::printf("sent join request to \"%s\"\n", to);
    return 0;
}

// Prints the hosted lobby once it is entered; false before.
bool ShowHostedLobby() {
    if (!IsInLobby() || GetCreatedLobbyId() == 0) return false;
    std::printf("hosting \"%s\" as lobby %llu service port %u\n", GetNetGameTag(),
                static_cast<unsigned long long>(GetCreatedLobbyId()),
                static_cast<unsigned>(velmora::local::LoopbackServicePort()));
    std::fflush(stdout);
    return true;
}

int Host(const char* game, const char* mission, int limit, Clock::time_point until) {
    if (!SignIn(until)) return 1;
    SetAmHost(true);
    SetNetGameName(game);
    SetSessionPlayerLimit(limit);
    SetMissionName(mission);
    SetPlayerSlotInUse(0, true);
    if (!StartSessionHosting()) {
        std::fprintf(stderr, "onlinepeer: the service created no lobby\n");
        return 1;
    }
    bool shown = false;
    while (Clock::now() < until) {
        ServeSessionRequests();
        if (!shown) shown = ShowHostedLobby();
        Pause();
    }
    StopSessionHosting();
    return shown ? 0 : 1;
}

int Find(bool join, Clock::time_point until) {
    if (!SignIn(until)) return 1;
    uint64_t first = 0;
    std::vector<uint64_t> shown;
    {
        CNetFindGame finder(0, nullptr);
        auto retry = Clock::now() + std::chrono::milliseconds(500);
        while (Clock::now() < until && first == 0) {
            finder.Update();
            // A lobby created after the list was asked for: ask again.
            if (shown.empty() && Clock::now() > retry) {
                finder.Restart();
                retry = Clock::now() + std::chrono::milliseconds(500);
            }
            for (int i = 0; const FinderEntry* e = finder.GetValidEntry(i); ++i) {
                const uint64_t lobby = e->address.onlineId;
                const OnlineLobbyDetails* read = GetOnlineLobbyDetails(lobby);
                if (read == nullptr || std::find(shown.begin(), shown.end(), lobby) != shown.end()) continue;
                shown.push_back(lobby);
                std::printf("lobby \"%s\" map %s players %d/%d\n", read->details.gameName,
                            read->details.missionName, read->details.players, read->details.playerLimit);
                std::fflush(stdout);
                if (join) first = lobby;
            }
            Pause();
        }
    }
    if (!join) return shown.empty() ? 1 : 0;
    if (first == 0) return 1;
    SessionAddress target;
    target.onlineId = first;
    JoinSession(target);
    int code = 0;
    while (Clock::now() < until) {
        const bool going = GetJoinSessionStatus(&code);
        if (!going) break;
        if (code == kJoinStatusDirect) {
            std::printf("joined lobby %llu\n", static_cast<unsigned long long>(GetCurrentLobbyId()));
            return 0;
        }
        Pause();
    }
    std::fprintf(stderr, "onlinepeer: not joined (code %d)\n", code);
    return 1;
}

void Tick() {
    NetAdvanceClock(false);
    PumpOnlineService();
    NetPump();
    Pause();
}

void LogLineToStdout(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}

// A mission load's launch and load steps (no world is loaded), their lines
// printed: true once every player has loaded.
bool LaunchAndLoad(Clock::time_point until) {
    std::printf("launched\n");
    std::fflush(stdout);
    LogSetCallback(LogLineToStdout);
    LogSetLevels(1u << 3, LOG_INFORM);
    NetLevelLoad(true);
    NetFinishLoad();
    while (Clock::now() < until) {
        Tick();
        if (NetLoadGameComplete()) {
            std::printf("loaded\n");
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

int HostLobby(const char* game, const char* name, const char* mission, const char* password, bool launch,
              Clock::time_point until) {
    if (!SignIn(until)) return 1;
    PrepareSessionPeer(true);
    SetSessionPassword(password);
    SetNetGameName(game);
    SetNetLoginName(0, name);
    SetSessionPlayerLimit(8);
    SetMissionName(mission);
    bool shown = false;
    int confirmed = 0;
    {
        CNetHostGame lobby;
        confirmed = lobby.GetConfirmedCount();
        bool wasActive[64] = {};
        while (Clock::now() < until) {
            Tick();
            ServeSessionRequests();
            lobby.Update();
            if (!shown) shown = ShowHostedLobby();
            for (int slot = 1; slot < 64; ++slot) {
                const bool active = NetIsPeerActive(slot);
                if (active && !wasActive[slot]) {
                    std::printf("joined %d %s online id %llu\n", slot, lobby.GetPlayerName(slot),
                                static_cast<unsigned long long>(GetPlayerOnlineId(slot)));
                    std::fflush(stdout);
                }
                wasActive[slot] = active;
            }
            if (lobby.GetConfirmedCount() != confirmed) {
                confirmed = lobby.GetConfirmedCount();
                std::printf("confirmed %d\n", confirmed);
                std::fflush(stdout);
            }
            if (launch && confirmed >= 2 && lobby.CanLaunch()) break;
        }
        // A launch keeps the connections: the lobby goes without leaving.
        if (!launch || confirmed < 2) lobby.BeginLeave();
    }
    if (launch) return confirmed >= 2 && LaunchAndLoad(until) ? 0 : 1;
    return shown ? 0 : 1;
}

int JoinLobby(const char* game, const char* name, const char* password, bool launch, Clock::time_point until) {
    if (!SignIn(until)) return 1;
    PrepareSessionPeer(false);
    SetNetLoginName(0, name);
    CNetFindGame* finder = new CNetFindGame(0, nullptr);
    CNetJoinGame* joiner = nullptr;
    float joinStart = 0.0f;
    bool joined = false;
    auto retry = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < until) {
        Tick();
        if (joiner == nullptr) {
            finder->Update();
            int index = -1;
            for (int i = 0; const FinderEntry* e = finder->GetValidEntry(i); ++i) {
                const OnlineLobbyDetails* read = GetOnlineLobbyDetails(e->address.onlineId);
                if (read != nullptr && std::strcmp(read->details.gameName, game) == 0) {
                    index = i;
                    break;
                }
            }
            if (index < 0 && Clock::now() > retry) {
                // A lobby created after the list was asked for: ask again.
                finder->Restart();
                retry = Clock::now() + std::chrono::milliseconds(500);
            }
            if (index < 0 || !finder->IsReady()) continue;
            finder->SelectFirst();
            finder->Step(index);
            joiner = static_cast<CNetJoinGame*>(BeginSessionJoin(finder, password));
            if (joiner == nullptr) {
                const char* key = nullptr;
                GetJoinErrorText(&key);
                std::printf("refused %s\n", key != nullptr ? key : "");
                delete finder;
                return 1;
            }
            joinStart = GetNetTime();
            continue;
        }
        joiner->Update();
        if (!joined && joiner->IsJoined()) {
            joined = true;
            std::printf("joined slot %d after %.2f online id %llu\n", GetLocalPlayerSlot(0), GetNetTime() - joinStart,
                        static_cast<unsigned long long>(GetLocalOnlineId()));
            std::fflush(stdout);
            // Long enough for the host to take the joiner infos that confirm the slot.
            if (!launch) until = std::min(until, Clock::now() + std::chrono::milliseconds(1500));
        }
        if (launch && joiner->IsLaunched()) {
            // Deleted without leaving: the connection to the host carries over to the launch.
            delete joiner;
            return LaunchAndLoad(until) ? 0 : 1;
        }
        if (joiner->HasFailed()) {
            std::printf("failed %d\n", joiner->GetFailCode());
            break;
        }
    }
    if (joiner == nullptr) {
        delete finder;
        std::fprintf(stderr, "onlinepeer: no lobby of \"%s\" found\n", game);
        return 1;
    }
    if (joined) {
        velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance();
        std::printf("host round trip %d ms\n", v != nullptr ? v->GetNetworking()->GetPingWith(GetCurrentLobbyId()) : -1);
    }
    joiner->BeginLeave();
    delete joiner;
    return joined ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    const char* to = nullptr;
    const char* connect = nullptr;
    const char* game = nullptr;
    const char* name = mode == "lobby" ? "host" : "guest";
    const char* mission = "tst1";
    const char* password = nullptr;
    double limit = 16;
    bool join = false;
    bool launch = false;
    double seconds = mode == "serve" ? 60.0 : mode == "host" ? 30.0 : mode == "find" ? 5.0 : mode == "lobby" ? 20.0 : 10.0;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--join") {
            join = true;
            continue;
        }
        if (a == "--launch") {
            launch = true;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        if (a == "--to") to = v;
        else if (a == "--connect") connect = v;
        else if (a == "--game") game = v;
        else if (a == "--name") name = v;
        else if (a == "--mission") mission = v;
        else if (a == "--password") password = v;
        else if (a == "--limit") {
            if (!Seconds(v, &limit) || limit < 1 || limit > 64) return Usage();
        } else if (a == "--seconds") {
            if (!Seconds(v, &seconds)) return Usage();
        } else {
            return Usage();
        }
    }
    const auto until = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000.0));
    int status = 2;
    if (mode == "serve") status = Serve(until);
    else if (mode == "wait-join") status = WaitJoin(until);
    else if (mode == "send-join" && to != nullptr && connect != nullptr) status = SendJoin(to, connect, until);
    else if (mode == "host" && game != nullptr) status = Host(game, mission, static_cast<int>(limit), until);
    else if (mode == "find") status = Find(join, until);
    else if (mode == "lobby" && game != nullptr) status = HostLobby(game, name, mission, password, launch, until);
    else if (mode == "join" && game != nullptr) status = JoinLobby(game, name, password, launch, until);
    else return Usage();
    tz::deinitialize();
    return status;
}
