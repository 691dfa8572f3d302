// The online service's instance is made at the first sign-in, which the shell
// starts while its level's heaps are current, and lives on into the missions
// after it: it and what the service keeps come from the online services' heap.
#include <gtest/gtest.h>

#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetRoles.h"
#include "base/MemHeap.h"
#include "online/SteamAuthProvider.h"
#include "online/TzOnline.h"
#include "platform/online/VelmoraLocalService.h"
#include "platform/signin/SignInLocalProvider.h"

namespace {

TEST(OnlineServiceHeap, TheInstanceMadeAtASignInFromALevelLivesInTheOnlineHeap) {
    // Laid out once: laying them out again would free what gtest made in them.
    if (MemHeapFind("Runtime") < 0) SetupLevelHeaps(false);
    const int runtime = MemHeapFind("Runtime");
    ASSERT_GE(runtime, 0);
    signin::local::Current().persona = "tst_trooper";
    ASSERT_TRUE(tz::SteamAuthProvider::Init(0));
    NetSetConnectionType(2);
    const int previous = MemHeapSelect(runtime);
    StartOnlineSignIn(0);
    for (int i = 0; i < 4 && !IsOnlineSignInIdle(); ++i) {
    }
    EXPECT_EQ(MemHeapGetCurrent(), runtime) << "the selection is given back";
    MemHeapSelect(previous);
    EXPECT_TRUE(IsOnlineSignedIn());
    velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(MemHeapOf(v), kHeapGamespy);

    ResetOnlineModule();
    tz::deinitialize();
    tz::DestroySap();
    signin::local::Reset();
    velmora::local::Clear();
    velmora::api::VelmoraFactory::ResetInstance();
    NetSetConnectionType(0);
}

}  // namespace
