// A stand-in for the keyboard-LCD daemon on a loopback port of its own (the
// kernel picks it), for one client at a time:
//
//   FakeLcdDaemon daemon(FakeLcdDaemon::Mode::kSilent);
//   ScopedLcdDaemonPort port(daemon.Port());       // this process connects there
//   GameProcess game(args, dir, {daemon.PortSetting()});   // or a child does
//
// kGreet says the daemon's hello and keeps the newest non-blank pixel frame;
// kSilent accepts and never says a word; kGarbage sends 64 KiB of noise and
// then keeps silent; kClose accepts and closes at once. NoDaemonPort() is a
// port bound by nobody's listener for the lifetime of the returned socket.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

class FakeLcdDaemon {
public:
    enum class Mode { kGreet, kSilent, kGarbage, kClose };
    static constexpr int kFrameBytes = 160 * 43;

    explicit FakeLcdDaemon(Mode mode) : mode_(mode) {
        listener_ = BoundSocket(&port_);
        if (listener_ >= 0 && listen(listener_, 8) != 0) {
            close(listener_);
            listener_ = -1;
        }
        if (listener_ >= 0) thread_ = std::thread([this] { Serve(); });
    }
    ~FakeLcdDaemon() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
    }
    FakeLcdDaemon(const FakeLcdDaemon&) = delete;
    FakeLcdDaemon& operator=(const FakeLcdDaemon&) = delete;

    bool Listening() const { return listener_ >= 0; }
    int Port() const { return port_; }
    std::string PortSetting() const { return "SK_LCD_DAEMON_PORT=" + std::to_string(port_); }
    int Accepted() const { return accepted_; }
    bool Greeted() const { return greeted_; }
    bool GotFrame() const { return gotFrame_; }
    std::vector<char> Frame() {
        std::lock_guard<std::mutex> guard(lock_);
        return frame_;
    }

    // A loopback socket bound to a port of its own and not listening: connecting there is refused.
    static int BoundSocket(int* port) {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0) return -1;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = 0;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof addr;
        if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            getsockname(s, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
            close(s);
            return -1;
        }
        *port = ntohs(addr.sin_port);
        return s;
    }

private:
    void Serve() {
        std::vector<int> clients;
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                const int client = accept(listener_, nullptr, nullptr);
                if (client >= 0) {
                    ++accepted_;
                    Greet(client);
                    if (mode_ == Mode::kClose)
                        close(client);
                    else
                        clients.push_back(client);
                }
            }
            if (mode_ == Mode::kGreet)
                for (int client : clients) Read(client);
        }
        for (int client : clients) close(client);
    }
    void Greet(int client) {
        if (mode_ == Mode::kGreet) {
            send(client, "G15 daemon HELLO", 16, MSG_NOSIGNAL);
        } else if (mode_ == Mode::kGarbage) {
            std::vector<char> noise(64 * 1024);
            std::mt19937 random(7);
            for (char& c : noise) c = static_cast<char>(random());
            for (size_t sent = 0; sent < noise.size();) {
                const ssize_t n = send(client, noise.data() + sent, noise.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n <= 0) break;   // the client left or stopped reading: the rest is not needed
                sent += static_cast<size_t>(n);
            }
        }
    }
    // The screen type, then whole frames; the newest frame with a lit pixel is kept.
    void Read(int client) {
        pollfd p{client, POLLIN, 0};
        while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            char buffer[4096];
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            pending_.insert(pending_.end(), buffer, buffer + n);
            if (!greeted_ && pending_.size() >= 4) {
                greeted_ = std::memcmp(pending_.data(), "GBUF", 4) == 0;
                pending_.erase(pending_.begin(), pending_.begin() + 4);
            }
            while (greeted_ && pending_.size() >= static_cast<size_t>(kFrameBytes)) {
                std::vector<char> frame(pending_.begin(), pending_.begin() + kFrameBytes);
                pending_.erase(pending_.begin(), pending_.begin() + kFrameBytes);
                bool lit = false;
                for (char c : frame) lit = lit || c != 0;
                if (!lit) continue;
                std::lock_guard<std::mutex> guard(lock_);
                frame_ = std::move(frame);
                gotFrame_ = true;
            }
        }
    }

    Mode mode_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false}, greeted_{false}, gotFrame_{false};
    std::atomic<int> accepted_{0};
    std::mutex lock_;
    std::vector<char> frame_, pending_;
};

// Points this process's LCD connection at `port` for the scope's lifetime.
class ScopedLcdDaemonPort {
public:
    explicit ScopedLcdDaemonPort(int port) {
        const char* old = getenv("SK_LCD_DAEMON_PORT");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("SK_LCD_DAEMON_PORT", std::to_string(port).c_str(), 1);
    }
    ~ScopedLcdDaemonPort() {
        if (had_)
            setenv("SK_LCD_DAEMON_PORT", old_.c_str(), 1);
        else
            unsetenv("SK_LCD_DAEMON_PORT");
    }
    ScopedLcdDaemonPort(const ScopedLcdDaemonPort&) = delete;
    ScopedLcdDaemonPort& operator=(const ScopedLcdDaemonPort&) = delete;

private:
    bool had_ = false;
    std::string old_;
};
