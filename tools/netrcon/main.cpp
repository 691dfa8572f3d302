// netrcon: a remote administration tool for a host's game socket.
//   netrcon --server ADDR:PORT [--password-env VAR] [--listen S] COMMAND...
// Sends from a new ephemeral port: a hello, a keep-alive with the session
// byte of the hello's reply, then one command line "/admin [/login PASSWORD]
// COMMAND..." (the password from the environment variable VAR, never from the
// command line). Prints every reply line, control characters as "?"; with
// --listen it stays S seconds, keeping alive every 20 s, and prints the log
// lines the host pushes. Waits at most 3 s for each reply; exits 0 when the
// command was answered, 1 when no reply came, 2 on bad arguments.
// The password travels in the clear: use it on 127.0.0.1 or a trusted LAN only.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kReplyWaitMs = 3000;
constexpr int kKeepAliveSeconds = 20;
constexpr size_t kMaxCommand = 255;

int Usage() {
    std::fprintf(stderr, "usage: netrcon --server ADDR:PORT [--password-env VAR] [--listen S] COMMAND...\n");
    return 2;
}

struct Reply {
    uint8_t byte = 0;
    std::vector<std::string> lines;
};

class Link {
public:
    explicit Link(const sockaddr_in& to) : to_(to) {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        bind(fd_, reinterpret_cast<sockaddr*>(&any), sizeof any);
    }
    ~Link() {
        if (fd_ >= 0) close(fd_);
    }
    bool Ok() const { return fd_ >= 0; }

    void Send(char code, uint8_t byte, const std::string& text = {}) {
        std::vector<uint8_t> d = {28, static_cast<uint8_t>(sequence_), static_cast<uint8_t>(sequence_ >> 8), 0, 1,
                                  static_cast<uint8_t>(code), 0};
        ++sequence_;
        if (code != 's') d.push_back(byte);
        if (code == 'J') {
            d.push_back(static_cast<uint8_t>(text.size()));
            d.insert(d.end(), text.begin(), text.end());
        }
        sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
    }

    // The next type-29 reply from the server within waitMs; false when none came.
    bool Receive(Reply* out, int waitMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
            uint8_t b[2048];
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t n = recvfrom(fd_, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (n < 7 || b[0] != 29 || from.sin_addr.s_addr != to_.sin_addr.s_addr || from.sin_port != to_.sin_port)
                continue;
            if (Parse(b, static_cast<size_t>(n), out)) return true;
        }
    }

private:
    // Every length is checked against the datagram.
    static bool Parse(const uint8_t* b, size_t n, Reply* out) {
        out->lines.clear();
        size_t i = 5;
        out->byte = b[i++];
        while (i < n && b[i] == 1) {
            if (i + 1 >= n) return false;
            const size_t k = b[i + 1];
            if (i + 2 + k > n) return false;
            out->lines.emplace_back(reinterpret_cast<const char*>(b + i + 2), k);
            i += 2 + k;
        }
        return i < n && b[i] == 0;
    }

    int fd_ = -1;
    sockaddr_in to_{};
    uint16_t sequence_ = 0;
};

void Print(const std::string& line) {
    std::string shown = line;
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) == 127) c = '?';
    std::printf("%s\n", shown.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::string server;
    const char* passwordVar = nullptr;
    double listenSeconds = 0.0;
    std::string commands;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--server" && i + 1 < argc) {
            server = argv[++i];
        } else if (a == "--password-env" && i + 1 < argc) {
            passwordVar = argv[++i];
        } else if (a == "--listen" && i + 1 < argc) {
            listenSeconds = std::atof(argv[++i]);
        } else {
            if (!commands.empty()) commands += ' ';
            commands += a;
        }
    }
    const size_t colon = server.rfind(':');
    if (colon == std::string::npos) return Usage();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    const int port = std::atoi(server.c_str() + colon + 1);
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, server.substr(0, colon).c_str(), &to.sin_addr) != 1)
        return Usage();
    to.sin_port = htons(static_cast<uint16_t>(port));

    std::string line = "/admin";
    if (passwordVar != nullptr) {
        const char* password = std::getenv(passwordVar);
        if (password == nullptr) {
            std::fprintf(stderr, "netrcon: %s is not set\n", passwordVar);
            return 2;
        }
        line += " /login \"";
        line += password;
        line += '"';
    }
    if (!commands.empty()) line += " " + commands;
    if (line.size() > kMaxCommand) {
        std::fprintf(stderr, "netrcon: the command line is longer than %zu characters\n", kMaxCommand);
        return 2;
    }

    Link link(to);
    if (!link.Ok()) return 1;
    Reply r;
    link.Send('s', 0);
    if (!link.Receive(&r, kReplyWaitMs)) {
        std::fprintf(stderr, "netrcon: no reply from %s\n", server.c_str());
        return 1;
    }
    link.Send(')', r.byte);
    if (!link.Receive(&r, kReplyWaitMs)) {
        std::fprintf(stderr, "netrcon: no session from %s\n", server.c_str());
        return 1;
    }
    link.Send('J', r.byte, line);
    if (!link.Receive(&r, kReplyWaitMs)) {
        std::fprintf(stderr, "netrcon: no reply to the command\n");
        return 1;
    }
    for (const std::string& l : r.lines) Print(l);

    const auto start = std::chrono::steady_clock::now();
    auto lastAlive = start;
    uint8_t byte = r.byte;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        const double elapsed = std::chrono::duration<double>(now - start).count();
        if (elapsed >= listenSeconds) break;
        if (std::chrono::duration<double>(now - lastAlive).count() >= kKeepAliveSeconds) {
            link.Send(')', byte);
            lastAlive = now;
        }
        const int waitMs = static_cast<int>((listenSeconds - elapsed < 1.0 ? listenSeconds - elapsed : 1.0) * 1000.0) + 1;
        if (link.Receive(&r, waitMs)) {
            byte = r.byte;
            for (const std::string& l : r.lines) Print(l);
        }
    }
    return 0;
}
