// onlinepeer: a user of the online service signed in through the game's
// online sign-in (the sign-in provider's persona, SK_SIGNIN_PERSONA; friends
// from SK_VELMORA_FRIENDS; the service's loopback port SK_VELMORA_LOOPBACK).
//   onlinepeer wait-join [--seconds S]
//       signs in, prints `signed in as "NAME" service port P`, then waits up
//       to S seconds (default 10) for a friend's game-join request and prints
//       `join request from "FRIEND": "CONNECTION"` once the friend list shows
//       the friend joinable.
//   onlinepeer send-join --to NAME --connect TEXT [--seconds S]
//       signs in and sends NAME a game-join request carrying TEXT; prints
//       `sent join request to "NAME"`.
// Exit status 0 on success, 1 on a time-out or a refused sign-in, 2 on usage.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetRoles.h"
#include "online/SteamAuthProvider.h"
#include "online/TzOnline.h"
#include "platform/online/VelmoraLocalService.h"

namespace {

using Clock = std::chrono::steady_clock;

int Usage() {
    std::fprintf(stderr,
                 "usage: onlinepeer wait-join [--seconds S]\n"
                 "       onlinepeer send-join --to NAME --connect TEXT [--seconds S]\n");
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string mode = argv[1];
    const char* to = nullptr;
    const char* connect = nullptr;
    double seconds = 10.0;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* v = argv[++i];
        if (a == "--to") to = v;
        else if (a == "--connect") connect = v;
        else if (a == "--seconds") {
            if (!Seconds(v, &seconds)) return Usage();
        } else {
            return Usage();
        }
    }
    const auto until = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000.0));
    int status = 2;
    if (mode == "wait-join") status = WaitJoin(until);
    else if (mode == "send-join" && to != nullptr && connect != nullptr) status = SendJoin(to, connect, until);
    else return Usage();
    tz::deinitialize();
    return status;
}
