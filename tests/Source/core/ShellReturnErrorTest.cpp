// A join error that ends a mission returns to the shell with its message:
// through the online code's hook, as the game installs it.
#include <gtest/gtest.h>

#include "Source/core/ShellReturnError.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionService.h"
#include "base/NameHash.h"

namespace {

class ShellReturnErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetOnlineReturnToShellHook(&ReturnToShellWithError);
        ClearShellReturnError();
        NetLevelLoad(true);
    }
    void TearDown() override {
        StopSessionHosting();
        ClearNetQuit();
        ClearJoinError();
        ClearNetError();
        ClearShellReturnError();
        NetLevelLoad(false);
        SetOnlineReturnToShellHook(nullptr);
    }
};

TEST_F(ShellReturnErrorTest, AJoinErrorInAMissionCarriesItsCodeAndKeyAndStopsTheHostedSession) {
    ASSERT_FALSE(IsInShell());
    NetSetConnectionType(0);
    StartSessionHosting();
    SetNetError("tst.errors.lost", 3);
    SetJoinError("ifs.mp.joinerrors.booted", 6);
    int code = 0;
    uint32_t key = 0;
    ASSERT_TRUE(GetShellReturnError(&code, &key));
    EXPECT_EQ(code, 6);
    EXPECT_EQ(key, HashName("ifs.mp.joinerrors.booted"));
    EXPECT_TRUE(IsNetQuitPending());
    EXPECT_FALSE(IsSessionHosting());
    EXPECT_EQ(GetPendingJoinError(nullptr), nullptr) << "the error went with the return";
    EXPECT_NE(GetNetErrorState(nullptr), nullptr) << "codes up to 7 keep the online state";

    // Above 7 the online state is reset; a null key carries the lost-connection text.
    SetJoinError(nullptr, 8);
    ASSERT_TRUE(GetShellReturnError(&code, &key));
    EXPECT_EQ(code, 8);
    EXPECT_EQ(key, HashName("ifs.mp.joinerrors.connectlost"));
    EXPECT_EQ(GetNetErrorState(nullptr), nullptr);

    // Below 6, or in the shell, nothing returns.
    ClearShellReturnError();
    SetJoinError("ifs.mp.joinerrors.full", 5);
    EXPECT_FALSE(GetShellReturnError(nullptr, nullptr));
    NetLevelLoad(false);
    SetJoinError("ifs.mp.joinerrors.full", 6);
    EXPECT_FALSE(GetShellReturnError(nullptr, nullptr));
}

}  // namespace
