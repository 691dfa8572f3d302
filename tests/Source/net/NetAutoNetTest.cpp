// The autonet driver's cable check: reports of no connection in the shell,
// a return to the shell with error 9 in a mission.
#include <gtest/gtest.h>

#include <cstring>

#include "Source/net/NetAutoNet.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"

namespace {

bool NoCable() { return false; }

int s_returnCode = 0;
const char* s_returnKey = nullptr;
void RecordReturn(int code, const char* key) {
    s_returnCode = code;
    s_returnKey = key;
}

class NetAutoNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetSetConnectionType(0);
        ClearNetError();
        ResetAutoNetDriver();
    }
    void TearDown() override {
        SetOnlineReturnToShellHook(nullptr);
        SetAutoNetCableCheck(false);
        ClearNetError();
        ClearNetQuit();
        ResetNetSessionFlow();
    }
};

TEST_F(NetAutoNetTest, WithoutACableTheShellReportsNoConnectionAndAMissionQuitsWithError9) {
    UpdateAutoNet();
    EXPECT_EQ(GetNetErrorState(nullptr), nullptr) << "no cable check: nothing";
    SetAutoNetCableCheck(true, NoCable);
    int code = 0;
    for (int frame = 1; frame <= 4; ++frame) UpdateAutoNet();
    EXPECT_EQ(GetNetErrorState(&code), nullptr) << "four reports are not yet an error";
    UpdateAutoNet();
    ASSERT_NE(GetNetErrorState(&code), nullptr);
    EXPECT_STREQ(GetNetErrorState(&code), "xlive.errors.nocable_syslink");
    EXPECT_EQ(code, 9);
    EXPECT_FALSE(IsNetQuitPending()) << "the shell stays";

    // In a mission: the quit at the current tick, and the shell's message with error 9.
    SetOnlineReturnToShellHook(RecordReturn);
    NetLevelLoad(true);
    ASSERT_FALSE(IsInShell());
    UpdateAutoNet();
    EXPECT_TRUE(IsNetQuitPending());
    EXPECT_EQ(s_returnCode, 9);
    EXPECT_STREQ(s_returnKey, "xlive.errors.nocable_syslink");
    EXPECT_EQ(GetNetErrorState(&code), nullptr) << "a code above 7 clears the online error state";
    NetLevelLoad(false);
}

}  // namespace
