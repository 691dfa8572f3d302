// One instance's end of the local online service's loopback channel: its own
// UDP socket on 127.0.0.1 and the service's hub port. The first instance to
// start on a port opens the hub there itself (port 0: the hub takes a free
// port). Once a user is signed in the link greets the hub until it answers;
// every other message names the user it goes to.
//
//   LoopbackLink link; link.Start(port); link.SetUser(id, "tst_trooper");
//   ... each ProcessData: link.Poll([](wire::Reader& r) { ... });
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/online/VelmoraLoopbackHubLocal.h"
#include "platform/online/VelmoraLoopbackWireLocal.h"

namespace velmora::local {

class LoopbackLink {
public:
    LoopbackLink() = default;
    ~LoopbackLink();
    LoopbackLink(const LoopbackLink&) = delete;
    LoopbackLink& operator=(const LoopbackLink&) = delete;

    bool Start(uint16_t servicePort);
    void Stop();
    bool IsStarted() const { return fd_ >= 0; }
    uint16_t ServicePort() const { return servicePort_; }
    bool HostsHub() const { return hub_.IsOpen(); }
    // The hub answered this user's greeting.
    bool IsWelcomed() const { return welcomed_; }
    void SetUser(uint64_t id, const std::string& persona);
    bool Send(const std::vector<uint8_t>& bytes) const;
    // Serves the hub when this instance holds it, greets when due, and hands
    // every well-formed message but the hub's answer to the handler.
    void Poll(const std::function<void(wire::Reader&)>& handler);

private:
    static constexpr std::chrono::milliseconds kGreetEvery{200};
    int fd_ = -1;
    uint16_t servicePort_ = 0;
    LoopbackHub hub_;
    uint64_t user_ = 0;
    std::string persona_;
    bool welcomed_ = false;
    std::chrono::steady_clock::time_point nextGreeting_{};
};

}  // namespace velmora::local
