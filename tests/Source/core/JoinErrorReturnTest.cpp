// A join error that ends a mission returns to the shell with its message:
// through the online code's hook, filled with the shell's message as the game fills it.
#include <gtest/gtest.h>

#include <string>

#include "Source/core/Shell.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionService.h"

namespace {

class JoinErrorReturnTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetOnlineReturnToShellHook([](int code, const char* key) {
            ++returns;
            lastCode = code;
            lastKey = key != nullptr ? key : "";
            ShowShellMessageWhenSettled(code, key);
        });
        returns = 0;
        NetLevelLoad(true);
    }
    void TearDown() override {
        StopSessionHosting();
        ClearNetQuit();
        ClearJoinError();
        ClearNetError();
        NetLevelLoad(false);
        SetOnlineReturnToShellHook(nullptr);
    }
    static inline int returns = 0;
    static inline int lastCode = 0;
    static inline std::string lastKey;
};

TEST_F(JoinErrorReturnTest, AJoinErrorInAMissionCarriesItsCodeAndKeyAndStopsTheHostedSession) {
    ASSERT_FALSE(IsInShell());
    NetSetConnectionType(0);
    StartSessionHosting();
    SetNetError("tst.errors.lost", 3);
    SetJoinError("ifs.mp.joinerrors.booted", 6);
    ASSERT_EQ(returns, 1);
    EXPECT_EQ(lastCode, 6);
    EXPECT_EQ(lastKey, "ifs.mp.joinerrors.booted");
    EXPECT_TRUE(IsNetQuitPending());
    EXPECT_FALSE(IsSessionHosting());
    EXPECT_EQ(GetPendingJoinError(nullptr), nullptr) << "the error went with the return";
    EXPECT_NE(GetNetErrorState(nullptr), nullptr) << "codes up to 7 keep the online state";

    // Above 7 the online state is reset; a null key carries the lost-connection text.
    SetJoinError(nullptr, 8);
    ASSERT_EQ(returns, 2);
    EXPECT_EQ(lastCode, 8);
    EXPECT_EQ(GetNetErrorState(nullptr), nullptr);

    // Below 6, or in the shell, nothing returns.
    SetJoinError("ifs.mp.joinerrors.full", 5);
    EXPECT_EQ(returns, 2);
    NetLevelLoad(false);
    SetJoinError("ifs.mp.joinerrors.full", 6);
    EXPECT_EQ(returns, 2);
}

}  // namespace
