/*
 * Runs the online sign-in module and the net error flow against a local service whose users,
 * friends and failures the tests set. A sign-in test normally calls Provider, then
 * StartOnlineSignIn, then WaitIdle, and afterwards reads the signed-in flag, the error and the
 * ids; PumpOnlineService delivers what arrives later. The modules keep their state in process-wide
 * variables, so the fixture clears them before and after each test. The last two tests leave the
 * sign-in out and follow error keys with their codes instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Source/net/NetEntry.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "online/SteamAuthProvider.h"
#include "online/TzOnline.h"
#include "platform/online/VelmoraLocalService.h"
#include "platform/signin/SignInLocalProvider.h"

namespace {

using velmora::local::UserIdForPersona;

class NetOnlineSignInTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // Runs on both sides of a test, and in the middle of one that needs a fresh start. The closing
    // calls put the connection type back to 0 and take the online id from slot 0, which a finished
    // sign-in fills.
    static void Clean() {
        ResetOnlineModule();
        tz::deinitialize();
        tz::DestroySap();
        signin::local::Reset();
        velmora::local::Clear();
        velmora::api::VelmoraFactory::ResetInstance();
        SetOnlineReturnToShellHook(nullptr);
        ResetNetSessionFlow();
        NetSetConnectionType(0);
        NetCloseShell(1);
        SetPlayerOnlineId(0, 0);
    }
    // The provider runs with the persona; the connection is online.
    static void Provider(const char* persona) {
        signin::local::Current().persona = persona;
        // A failed ASSERT leaves only this helper: the connection type would stay 0 and the test
        // body would go on.
        ASSERT_TRUE(tz::SteamAuthProvider::Init(0));
        NetSetConnectionType(2);
    }
    static void WaitIdle() {
        // The body is empty because the polling call itself moves the sign-in on. After eight
        // polls the loop gives up without reporting it, so callers check the outcome themselves.
        for (int i = 0; i < 8 && !IsOnlineSignInIdle(); ++i) {
        }
    }
};

TEST_F(NetOnlineSignInTest, TheTicketSignInFinishesInItsListener) {
    Provider("tst_trooper");
    velmora::local::SetFriends({{0x11, "tst_pilot"}});
    EXPECT_TRUE(StartOnlineSignIn(0)) << "pending until the service answers";
    EXPECT_TRUE(tz::isInitialized());
    EXPECT_FALSE(IsOnlineSignedIn());
    // True means that a sign-in is under way, not that this call began one; the request count of 1
    // shows that the second call sent nothing.
    EXPECT_TRUE(StartOnlineSignIn(0)) << "a second start while pending";
    EXPECT_EQ(velmora::local::SignInRequestCount(), 1u) << "changes nothing";
    EXPECT_EQ(GetLocalOnlineId(), 0u);

    WaitIdle();
    ASSERT_TRUE(IsOnlineSignedIn());
    EXPECT_EQ(GetOnlineSignInError(), 0);
    EXPECT_EQ(GetLocalOnlineId(), UserIdForPersona("tst_trooper"));
    EXPECT_EQ(GetPlayerOnlineId(0), UserIdForPersona("tst_trooper")) << "slot 0 carries the local id";
    EXPECT_STREQ(GetOnlineLoginName(0), "tst_trooper");
    EXPECT_STREQ(GetOnlineLoginName(1), "");
    EXPECT_EQ(velmora::local::StatsRequestCount(), 1u);
    ASSERT_EQ(velmora::local::ClearedPresenceKeys().size(), 1u);
    EXPECT_EQ(velmora::local::ClearedPresenceKeys()[0], "connect");
    // The friend list arrives through the service pump, so the count is read only after this call.
    PumpOnlineService();
    EXPECT_EQ(tz::friends::friendCount(), 1u) << "the friend list was asked at the sign-in";

    // False covers both "already signed in" and "could not start"; IsOnlineSignedIn tells them
    // apart.
    EXPECT_FALSE(StartOnlineSignIn(0)) << "signed in already";
    EXPECT_EQ(velmora::local::SignInRequestCount(), 1u);
    // The loss is noticed at the next pump. It is no sign-in failure, so the error stays 0.
    velmora::local::LoseSignIn();
    PumpOnlineService();
    EXPECT_FALSE(IsOnlineSignedIn());
    EXPECT_EQ(GetOnlineSignInError(), 0);
    EXPECT_EQ(tz::friends::friendCount(), 0u) << "the list stops with the sign-in";
}

TEST_F(NetOnlineSignInTest, ARefusedOrImpossibleSignInEndsNotSignedIn) {
    Provider("tst_trooper");
    // The service's code comes out unchanged as the sign-in error: 5 here, 5 from
    // GetOnlineSignInError below.
    velmora::local::FailNextSignIn(5);
    StartOnlineSignIn(0);
    WaitIdle();
    EXPECT_FALSE(IsOnlineSignedIn());
    EXPECT_EQ(GetOnlineSignInError(), 5);
    EXPECT_EQ(GetLocalOnlineId(), 0u);
    EXPECT_EQ(velmora::local::StatsRequestCount(), 0u);

    // No ticket (the provider's user is not logged on): over at once, error 0.
    signin::local::Current().loggedOn = false;
    // The failure comes before any request: the count stays at the 1 of the refused attempt, and
    // the earlier error 5 gives way to 0.
    EXPECT_FALSE(StartOnlineSignIn(0));
    EXPECT_TRUE(IsOnlineSignInIdle());
    EXPECT_EQ(GetOnlineSignInError(), 0);
    EXPECT_EQ(velmora::local::SignInRequestCount(), 1u);

    // The user interface refuses the call.
    signin::local::Current().loggedOn = true;
    // Here the call itself fails, so no answer will ever come and the sign-in must not be left
    // pending.
    velmora::local::FailNextCall();
    EXPECT_FALSE(StartOnlineSignIn(0));
    EXPECT_FALSE(IsOnlineSignInPending());
}

// Connection type 2 alone is not enough: with no provider running, the start fails before the
// wrapper is initialised, and the persona name stays null.
TEST_F(NetOnlineSignInTest, WithoutTheProviderNothingStarts) {
    NetSetConnectionType(2);
    EXPECT_FALSE(StartOnlineSignIn(0));
    EXPECT_FALSE(tz::isInitialized());
    EXPECT_FALSE(PumpOnlineService());
    EXPECT_EQ(GetOnlinePersonaName(), nullptr);
}

TEST_F(NetOnlineSignInTest, ThePersonaNameShowsOnlyPlainLettersAndIsKeptForTheProcess) {
    struct Case {
        const char* persona;
        const char* shown;
    };
    // Each UTF-8 letter above 128 becomes one question mark, however many bytes it has: C3 B6 is 3
    // * 64 + 54 = 246, so two bytes give one mark. Bytes that form no valid letter give one mark
    // each. A hex escape swallows following hex digits, so the text after it must start with
    // another character.
    const Case cases[] = {
        {"tst_trooper", "tst_trooper"},
        {"tst_tr\xC3\xB6oper", "tst_tr?oper"},        // one letter above 128
        {"tst_\xE2\x82\xAC_pilot", "tst_?_pilot"},    // a three-byte letter
        {"tst_\xFF\xC3_scout", "tst_??_scout"},       // invalid bytes, a cut sequence
        {"tst_\xC0\xAF", "tst_??"},                   // an overlong form
        {"tst_\xC2\x80", "tst_\xC2\x80"},             // 128 itself stays
    };
    for (const Case& c : cases) {
        // The name is computed once and then kept, so without this reset each later case would see
        // the first one's name.
        Clean();
        Provider(c.persona);
        EXPECT_EQ(GetOnlinePersonaName(), nullptr) << "before the wrapper starts";
        StartOnlineSignIn(0);
        ASSERT_NE(GetOnlinePersonaName(), nullptr);
        EXPECT_STREQ(GetOnlinePersonaName(), c.shown) << c.persona;
        NetSetConnectionType(0);
        EXPECT_EQ(GetOnlinePersonaName(), nullptr) << "direct mode";
        NetSetConnectionType(2);
    }
    // The kept name is still that of the last case, even though the persona behind it has changed.
    signin::local::Current().persona = "tst_other";
    EXPECT_STREQ(GetOnlinePersonaName(), "tst_\xC2\x80") << "computed once";
    ResetOnlineModule();
    const std::string longName(300, 'a');
    Clean();
    Provider(longName.c_str());
    StartOnlineSignIn(0);
    // 300 letters are cut to 255.
    EXPECT_EQ(std::string(GetOnlinePersonaName()), std::string(255, 'a'));
}

TEST_F(NetOnlineSignInTest, AJoinErrorOutsideTheShellEndsTheGameWithItsMessage) {
    // Static, because the hook's lambda captures nothing and can still reach these.
    static int s_code = 0;
    static const char* s_key = nullptr;
    SetOnlineReturnToShellHook([](int code, const char* key) {
        s_code = code;
        s_key = key;
    });
    NetLevelLoad(false);   // the shell runs
    SetJoinError("ifs.mp.joinerrors.full", 6);
    int code = 0;
    EXPECT_STREQ(GetPendingJoinError(&code), "ifs.mp.joinerrors.full") << "the shell shows it";
    EXPECT_EQ(code, 6);
    EXPECT_FALSE(IsNetQuitPending());
    NetLevelLoad(true);    // a mission runs
    SetJoinError("ifs.mp.joinerrors.password", 5);
    EXPECT_STREQ(GetPendingJoinError(&code), "ifs.mp.joinerrors.password") << "below 6 only stored";
    EXPECT_FALSE(IsNetQuitPending());
    // Both conditions now hold, a running mission and a code of at least 6, so the error goes to
    // the hook and the quit is raised. Code 6 in the shell and code 5 in a mission were each only
    // stored.
    SetJoinError("ifs.mp.joinerrors.connectlost", 6);
    EXPECT_TRUE(IsNetQuitPending());
    EXPECT_EQ(s_code, 6);
    EXPECT_STREQ(s_key, "ifs.mp.joinerrors.connectlost");
    EXPECT_EQ(GetPendingJoinError(&code), nullptr) << "handed on and cleared";
    NetLevelLoad(false);
}

TEST_F(NetOnlineSignInTest, TheFifthNoConnectionReportSetsTheNoCableError) {
    for (const int type : {0, 2}) {
        ResetOnlineModule();
        ResetNetSessionFlow();
        NetSetConnectionType(type);
        // Four reports leave no trace; the fifth, below, sets code 9. The connection type picks
        // the key.
        for (int i = 0; i < 4; ++i) ReportNoConnection();
        int code = 0;
        EXPECT_EQ(GetNetErrorState(&code), nullptr);
        EXPECT_FALSE(IsErrorBoxSuppressed());
        ReportNoConnection();
        EXPECT_STREQ(GetNetErrorState(&code), type == 0 ? "xlive.errors.nocable_syslink" : "xlive.errors.nocable");
        EXPECT_EQ(code, 9);
        EXPECT_TRUE(IsErrorBoxSuppressed());
        // Code 10 outranks the 9 that a further report would set, so the sixth report changes
        // nothing.
        SetNetError("xlive.errors.other", 10);
        ReportNoConnection();
        EXPECT_STREQ(GetNetErrorState(&code), "xlive.errors.other") << "a graver error stays";
    }
}

}  // namespace
