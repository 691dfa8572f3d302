// The network quality display's lines on a client and on a host, refreshed
// once a second while a network game runs, shown with the console's toggle.
#include <gtest/gtest.h>

#include <string>

#include "Source/core/StaticRegistration.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTransport.h"
#include "Source/net/QOSDisplayThread.h"
#include "Source/net/QosTextSwitch.h"
#include "base/ConsoleEntry.h"

namespace {

// Checks the quality display's text by calling Run by hand with chosen time steps, first as a
// client and then as a host. Open creates the thread once a network game is pending and running,
// and Close removes it again. The role, game flags and text switch are global, so TearDown puts
// them back.
class QOSDisplayThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStaticObjects();
        NetResetTransport(false);
        NetSetTickRate(20, 1);
    }
    void TearDown() override {
        QOSDisplayThread::Close();
        SetNetGameRunning(false);
        SetNetGamePending(false);
        NetSetAmHost(false);
        // The switch is flipped, not set, so it is toggled only while on; toggling without the
        // test would turn it on for the next test.
        if (QosTextSwitch() != 0) ToggleQOSDisplay();
    }
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    static bool Starts(const char* text, const char* prefix) { return std::string(text).rfind(prefix, 0) == 0; }
};

TEST_F(QOSDisplayThreadTest, AClientAndAHostShowTheirOwnLinesOnceASecond) {
    QOSDisplayThread::Open();
    EXPECT_EQ(QOSDisplayThread::Get(), nullptr) << "only in a network game";
    SetNetGamePending(true);
    SetNetGameRunning(true);
    NetSetAmHost(false);
    NetSetLocalSlot(0, 0);
    NetSetPeerPing(0, 37);
    QOSDisplayThread::Open();
    ASSERT_NE(QOSDisplayThread::Get(), nullptr);
    EXPECT_TRUE(QOSDisplayThread::Get()->IsRunning());
    EXPECT_EQ(QOSDisplayThread::GetLagThreshold(), 8) << "8 x 0.05 s at 20 ticks a second";
    EXPECT_EQ(ConsoleExecute(nullptr, "net.toggleqostext"), 1);
    ASSERT_NE(QosTextSwitch(), 0);
    QOSDisplayThread::Get()->Run(0.1f);
    // 37 is the ping set for peer 0 above.
    EXPECT_TRUE(Starts(QOSDisplayThread::GetLine(0), "P-37, IO-0/0, L-")) << QOSDisplayThread::GetLine(0);
    EXPECT_TRUE(Starts(QOSDisplayThread::GetLine(1), "U-0, L-")) << QOSDisplayThread::GetLine(1);
    EXPECT_NE(std::string(QOSDisplayThread::GetLine(1)).find(", TS-"), std::string::npos);
    EXPECT_FALSE(QOSDisplayThread::IsWarningShown()) << "never within the first 48 updates";

    NetSetAmHost(true);
    // The role has changed, but just 0.5 s have passed since the last refresh, so the client's
    // line is still there. The next 0.5 s complete the second and bring the host's lines.
    QOSDisplayThread::Get()->Run(0.5f);
    EXPECT_TRUE(Starts(QOSDisplayThread::GetLine(0), "P-")) << "refreshed once a second only";
    QOSDisplayThread::Get()->Run(0.5f);
    EXPECT_TRUE(Starts(QOSDisplayThread::GetLine(0), "U-0, L-")) << QOSDisplayThread::GetLine(0);
    EXPECT_STREQ(QOSDisplayThread::GetLine(2), "U-0, IO-0K/0K");
    QOSDisplayThread::Close();
    EXPECT_EQ(QOSDisplayThread::Get(), nullptr);
}

}  // namespace
