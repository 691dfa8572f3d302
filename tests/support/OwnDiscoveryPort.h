// A LAN discovery port of the test's own for the scope's life: SK_NET_DISCOVERY_PORT
// names a loopback UDP port no socket held (the system's pick), so the games the
// test starts (they inherit the environment) neither see nor answer the sessions
// of games of other tests running beside it. The variable is removed at the end.
//   OwnDiscoveryPort lan;   // then start the host and its clients
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class OwnDiscoveryPort {
public:
    OwnDiscoveryPort() {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (fd < 0) return;
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        if (bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) == 0)
            port_ = ntohs(at.sin_port);
        close(fd);
        if (port_ != 0) setenv("SK_NET_DISCOVERY_PORT", std::to_string(port_).c_str(), 1);
    }
    ~OwnDiscoveryPort() { unsetenv("SK_NET_DISCOVERY_PORT"); }
    OwnDiscoveryPort(const OwnDiscoveryPort&) = delete;
    OwnDiscoveryPort& operator=(const OwnDiscoveryPort&) = delete;
    int Port() const { return port_; }

private:
    int port_ = 0;
};
