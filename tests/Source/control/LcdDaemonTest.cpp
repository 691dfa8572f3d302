// The keyboard LCD over a loopback stand-in for the LCD daemon: the title
// frame arrives as a pixel buffer, and connecting keeps our SIGSEGV action.
#include <gtest/gtest.h>

#include "Source/control/RedLogitechLCD.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kDaemonPort = 15550;
constexpr int kFrameBytes = 160 * 43;

bool ReadAll(int fd, char* buffer, int size, std::chrono::steady_clock::time_point deadline) {
    int got = 0;
    while (got < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        const ssize_t n = recv(fd, buffer + got, static_cast<size_t>(size - got), 0);
        if (n <= 0) return false;
        got += static_cast<int>(n);
    }
    return true;
}

void OurSegvHandler(int) {}

TEST(LcdDaemon, TitleFrameReachesTheDaemonAndSigsegvStaysOurs) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kDaemonPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener, 1) != 0) {
        close(listener);
        GTEST_SKIP() << "the LCD daemon port is taken";
    }
    std::vector<char> frame(kFrameBytes);
    std::atomic<bool> greeted{false}, gotFrame{false};
    std::thread daemon([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) return;
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0) return;
        send(client, "G15 daemon HELLO", 16, 0);
        char type[4];
        if (ReadAll(client, type, 4, deadline) && std::memcmp(type, "GBUF", 4) == 0) greeted = true;
        while (greeted && !gotFrame && ReadAll(client, frame.data(), kFrameBytes, deadline)) {
            for (char c : frame)
                if (c != 0) gotFrame = true;
        }
        close(client);
    });

    struct sigaction ours {};
    ours.sa_handler = OurSegvHandler;
    sigemptyset(&ours.sa_mask);
    struct sigaction saved {};
    sigaction(SIGSEGV, &ours, &saved);
    {
        RedLogitechLCD lcd;
        lcd.Init(0);
        struct sigaction now {};
        sigaction(SIGSEGV, nullptr, &now);
        EXPECT_EQ(now.sa_handler, &OurSegvHandler);
        EXPECT_TRUE(lcd.IsConnected());
        lcd.Open();
        EXPECT_TRUE(lcd.IsOpened());
        lcd.DrawText("Halvorix", 55, 4);
        lcd.DrawText("Skirmora II", 50, 20);
        lcd.Show();
        for (int i = 0; i < 200 && !gotFrame; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lcd.Close();
        lcd.Shutdown();
    }
    sigaction(SIGSEGV, &saved, nullptr);
    daemon.join();
    close(listener);
    EXPECT_TRUE(greeted);
    ASSERT_TRUE(gotFrame);
    // The title's pixels lie where it was drawn.
    int inside = 0, outside = 0;
    for (int y = 0; y < 43; ++y)
        for (int x = 0; x < 160; ++x)
            if (frame[static_cast<size_t>(y) * 160 + x]) ++(x >= 45 && y >= 2 && y < 36 ? inside : outside);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST(LcdDaemon, WithoutADaemonTheLcdStaysUnconnectedAndDrawsNothing) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kDaemonPort);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool listening = connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(probe);
    if (listening) GTEST_SKIP() << "an LCD daemon is running";
    RedLogitechLCD lcd;
    lcd.Init(0);
    lcd.Open();
    EXPECT_FALSE(lcd.IsConnected());
    EXPECT_FALSE(lcd.IsOpened());
    lcd.DrawText("x", 0, 0);
    lcd.Update(0.1f);
}

}  // namespace
