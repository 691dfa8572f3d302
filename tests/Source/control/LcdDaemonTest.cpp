// The keyboard LCD over a loopback stand-in for the LCD daemon on a port of
// its own: the title frame arrives as a pixel buffer, signal actions stay
// ours, and a daemon that is absent, silent, talks garbage or closes leaves
// the LCD unconnected within the connect deadline.
#include <gtest/gtest.h>

#include "Source/control/RedLogitechLCD.h"
#include "tests/support/FakeLcdDaemon.h"

#include <signal.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

void OurSegvHandler(int) {}

TEST(LcdDaemon, TitleFrameReachesTheDaemonAndSigsegvStaysOurs) {
    FakeLcdDaemon daemon(FakeLcdDaemon::Mode::kGreet);
    ASSERT_TRUE(daemon.Listening());
    ScopedLcdDaemonPort port(daemon.Port());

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
        for (int i = 0; i < 500 && !daemon.GotFrame(); ++i) std::this_thread::sleep_for(10ms);
        lcd.Close();
        lcd.Shutdown();
    }
    sigaction(SIGSEGV, &saved, nullptr);
    EXPECT_TRUE(daemon.Greeted());
    ASSERT_TRUE(daemon.GotFrame());
    // The title's pixels lie where it was drawn.
    const std::vector<char> frame = daemon.Frame();
    int inside = 0, outside = 0;
    for (int y = 0; y < 43; ++y)
        for (int x = 0; x < 160; ++x)
            if (frame[static_cast<size_t>(y) * 160 + x]) ++(x >= 45 && y >= 2 && y < 36 ? inside : outside);
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

TEST(LcdDaemon, WithoutADaemonTheLcdStaysUnconnectedAndDrawsNothing) {
    int free = 0;
    const int bound = FakeLcdDaemon::BoundSocket(&free);
    ASSERT_GE(bound, 0);
    ScopedLcdDaemonPort port(free);
    RedLogitechLCD lcd;
    lcd.Init(0);
    lcd.Open();
    EXPECT_FALSE(lcd.IsConnected());
    EXPECT_FALSE(lcd.IsOpened());
    lcd.DrawText("x", 0, 0);
    lcd.Update(0.1f);
    close(bound);
}

// A daemon that accepts and then fails the hello costs at most the connect
// deadline (a second); the bound here only tells a hang from the deadline.
TEST(LcdDaemon, ADaemonThatIsSilentTalksGarbageOrClosesLeavesTheLcdUnconnected) {
    for (FakeLcdDaemon::Mode mode :
         {FakeLcdDaemon::Mode::kSilent, FakeLcdDaemon::Mode::kGarbage, FakeLcdDaemon::Mode::kClose}) {
        SCOPED_TRACE(static_cast<int>(mode));
        FakeLcdDaemon daemon(mode);
        ASSERT_TRUE(daemon.Listening());
        ScopedLcdDaemonPort port(daemon.Port());
        const auto start = std::chrono::steady_clock::now();
        RedLogitechLCD lcd;
        lcd.Init(0);
        lcd.Open();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
        EXPECT_EQ(daemon.Accepted(), 1);
        EXPECT_FALSE(lcd.IsConnected());
        EXPECT_FALSE(lcd.IsOpened());
        lcd.DrawText("x", 0, 0);
        lcd.Update(0.1f);
        lcd.Close();
        lcd.Shutdown();
        // A later attempt connects afresh: the failed one left nothing behind.
        RedLogitechLCD again;
        again.Init(0);
        EXPECT_FALSE(again.IsConnected());
        EXPECT_EQ(daemon.Accepted(), 2);
    }
}

}  // namespace
