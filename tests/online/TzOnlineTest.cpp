/*
 * Drives the online wrapper and its sign-in provider through local replacements for both services,
 * all in one process. A test sets what the replacements will answer (persona, ticket, sign-in,
 * friends, failures), starts the provider and then the wrapper, and pumps ProcessData so that
 * queued answers reach the wrapper's listeners. The order matters: the wrapper refuses to start
 * without the provider, and the friend list refuses to start before the user is signed in. This
 * state is process-wide, so the fixture wipes it on both sides of each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "online/SteamAuthProvider.h"
#include "online/TzOnline.h"
#include "platform/online/VelmoraLocalService.h"
#include "platform/online/VelmoraSdk.h"
#include "platform/signin/SignInLocalProvider.h"

namespace {

using velmora::api::VelmoraFactory;

class TzOnlineTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    // Stops the wrapper before the provider it was started on and resets the factory last. SetUp
    // calls this before anything has been started, so each step has to accept that state.
    static void Clean() {
        tz::deinitialize();
        tz::DestroySap();
        // Puts back the wait that the silent-provider test measures as at least five seconds.
        tz::SetTicketWaitLimit(5000);
        signin::local::Reset();
        velmora::local::Clear();
        VelmoraFactory::ResetInstance();
        // A persona left in the environment would let a later test's Init succeed where it expects
        // a failure.
        unsetenv("SK_SIGNIN_PERSONA");
    }
    // The provider and the wrapper started, the user signed in with two friends.
    static void StartSignedIn() {
        // Init fails without a persona, so this has to come first.
        signin::local::Current().persona = "tst_trooper";
        ASSERT_TRUE(tz::SteamAuthProvider::Init(0));
        ASSERT_TRUE(tz::initialize());
        velmora::local::SetSignedIn(true);
        velmora::local::SetFriends({{0x11, "tst_pilot"}, {0x22, "tst_scout"}});
    }
    // There is no instance before initialize or after deinitialize, so this may only run between
    // the two.
    static void Process() { VelmoraFactory::GetInstance()->ProcessData(); }
};

// Where a text must be understood, the fallback is the opposite of the expected value: "1" with
// false, "0" with true. A parser that just returned its fallback would fail there.
TEST_F(TzOnlineTest, TextConversionsTakeOnlyTheirOwnForms) {
    EXPECT_FALSE(tz::utils::FromString("true", false));
    EXPECT_TRUE(tz::utils::FromString("1", false));
    EXPECT_FALSE(tz::utils::FromString("0", true));
    EXPECT_TRUE(tz::utils::FromString("10", true));
    EXPECT_FALSE(tz::utils::FromString(static_cast<const char*>(nullptr), false));
    struct Case {
        const char* text;
        int fallback;
        int value;
    };
    // Leading digits are enough ("42x" gives 42), while a text without any keeps its fallback (7
    // for "abc", 3 for the empty one).
    for (const Case c : {Case{"abc", 7, 7}, Case{"-12", 7, -12}, Case{"42x", 0, 42}, Case{"", 3, 3}})
        EXPECT_EQ(tz::utils::FromString(c.text, c.fallback), c.value) << c.text;
    // The value is above 2147483647, so the unsigned form cannot go through a signed 32-bit int.
    EXPECT_EQ(tz::utils::FromString("4000000000", 1u), 4000000000u);
    EXPECT_STREQ(tz::utils::ToString(true), "1");
    EXPECT_STREQ(tz::utils::ToString(-5), "-5");
    EXPECT_STREQ(tz::utils::ToString(7u), "7");
}

TEST_F(TzOnlineTest, WithoutTheProviderTheServiceDoesNotStart) {
    EXPECT_FALSE(tz::SteamAuthProvider::Init(0)) << "no persona: no provider";
    EXPECT_FALSE(tz::initialize());
    EXPECT_FALSE(tz::isInitialized());
    EXPECT_EQ(velmora::local::RegisteredListenerCount(velmora::api::kListenerFriendList), 0u);
    EXPECT_EQ(VelmoraFactory::GetInstance(), nullptr);
    // The settings still hold no persona, so the name has to come from the environment.
    setenv("SK_SIGNIN_PERSONA", "tst_trooper", 1);
    EXPECT_TRUE(tz::SteamAuthProvider::Init(0));
    EXPECT_STREQ(tz::_sap()->GetPersonaName(), "tst_trooper");
    // The provider is up by now, which leaves the service's own error as the reason for the
    // failure.
    velmora::local::FailNextCall();
    EXPECT_FALSE(tz::initialize()) << "the service reported an error at start";
}

TEST_F(TzOnlineTest, TheFriendListArrivesAtItsListenerAndJoinRequestsMakeFriendsJoinable) {
    StartSignedIn();
    EXPECT_EQ(velmora::local::RegisteredListenerCount(velmora::api::kListenerFriendList), 1u);
    EXPECT_EQ(velmora::local::RegisteredListenerCount(velmora::api::kListenerGameJoinRequested), 1u);
    EXPECT_EQ(tz::friends::friendByIndex(0), 0u) << "before the list";
    EXPECT_STREQ(tz::friends::friendNameByIndex(0), "");
    ASSERT_TRUE(tz::friends::start());
    EXPECT_EQ(tz::friends::friendCount(), 0u) << "the list arrives inside ProcessData";
    Process();
    EXPECT_TRUE(tz::friends::getAndResetDirty());
    // Reading the flag clears it, so one arrival is reported once.
    EXPECT_FALSE(tz::friends::getAndResetDirty());
    ASSERT_EQ(tz::friends::friendCount(), 2u);
    EXPECT_STREQ(tz::friends::friendNameByIndex(1), "tst_scout");
    EXPECT_TRUE(tz::friends::isFriend(0x22));
    EXPECT_FALSE(tz::friends::isFriend(0x33));
    EXPECT_FALSE(tz::friends::isJoinableByIndex(1));
    EXPECT_EQ(tz::friends::connectionStringByIndex(1), nullptr);

    velmora::local::InjectGameJoinRequest(0x22, "127.0.0.1:3658");
    velmora::local::InjectGameJoinRequest(0x11, nullptr);
    Process();
    EXPECT_TRUE(tz::friends::isJoinableByIndex(1));
    EXPECT_FALSE(tz::friends::isJoinableByIndex(0)) << "a request without a string is ignored";
    velmora::local::InjectGameJoinRequest(0x22, "127.0.0.1:3700");
    Process();
    EXPECT_STREQ(tz::friends::connectionStringByIndex(1), "127.0.0.1:3700") << "a second request replaces the first";

    velmora::local::FailNextFriendList();
    // After a reset the next ProcessData brings a new list without another call to start.
    tz::friends::reset();
    Process();
    EXPECT_EQ(tz::friends::friendCount(), 0u) << "a failed list is not ready";
    tz::friends::reset();
    Process();
    // The join string outlived two resets and a failed list, with no new request injected in
    // between.
    EXPECT_TRUE(tz::friends::isJoinableByIndex(1)) << "joinable for good";

    tz::deinitialize();
    EXPECT_FALSE(tz::isInitialized());
    EXPECT_EQ(velmora::local::RegisteredListenerCount(velmora::api::kListenerFriendList), 0u);
    EXPECT_EQ(VelmoraFactory::GetInstance(), nullptr);
}

TEST_F(TzOnlineTest, FriendsWaitForTheSignIn) {
    signin::local::Current().persona = "tst_trooper";
    ASSERT_TRUE(tz::SteamAuthProvider::Init(0));
    ASSERT_TRUE(tz::initialize());
    EXPECT_FALSE(tz::friends::start()) << "the user is not signed in";
    velmora::local::SetSignedIn(true);
    // A refused start can simply be repeated after the sign-in; the wrapper needs no restart.
    EXPECT_TRUE(tz::friends::start());
}

TEST_F(TzOnlineTest, TicketsFitTheBufferOrGiveNothing) {
    signin::local::Settings& provider = signin::local::Current();
    provider.persona = "tst_trooper";
    provider.ticket = std::vector<uint8_t>(100, 0xAB);
    // The answer is held back for three pumps, so the ticket call has to keep pumping while it
    // waits.
    provider.answerAfterPumps = 3;
    ASSERT_TRUE(tz::SteamAuthProvider::Init(0));
    tz::SteamAuthProvider* sap = tz::_sap();
    uint8_t buffer[200] = {};
    EXPECT_EQ(sap->GetEncryptedAppTicket(buffer, 99), 0) << "one byte over the capacity";
    // A ticket that does not fit is not copied in part: the buffer is still zero.
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(sap->GetEncryptedAppTicket(buffer, 100), 100);
    EXPECT_EQ(buffer[99], 0xAB);
    EXPECT_EQ(signin::local::PendingCallResults(), 0);

    provider.result = 5;
    EXPECT_EQ(sap->GetEncryptedAppTicket(buffer, 200), 0);
    EXPECT_EQ(sap->GetLastResult(), 5) << "the failed response's result";
    provider.result = 1;
    provider.loggedOn = false;
    EXPECT_EQ(sap->GetEncryptedAppTicket(buffer, 200), 0);
    EXPECT_EQ(sap->GetPersonaName(), nullptr);
}

TEST_F(TzOnlineTest, ASilentProviderGivesUpAfterFiveSeconds) {
    signin::local::Settings& provider = signin::local::Current();
    provider.persona = "tst_trooper";
    provider.neverAnswers = true;
    ASSERT_TRUE(tz::SteamAuthProvider::Init(0));
    uint8_t buffer[1024];
    // This test waits in real time. The upper bound of eight seconds leaves room for a slow
    // machine.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tz::_sap()->GetEncryptedAppTicket(buffer, sizeof buffer), 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 5.0);
    EXPECT_LT(seconds, 8.0);
    EXPECT_NE(tz::_sap()->GetLastResult(), 0);
    // A call result left registered could be answered after the call that waited for it has
    // returned.
    EXPECT_EQ(signin::local::PendingCallResults(), 0) << "the call result is unregistered";
}

}  // namespace
