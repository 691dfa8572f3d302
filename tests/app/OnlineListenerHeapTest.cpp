// Listeners of the online code are made while a level loads (a sign-in from
// the shell) and outlive it: they come from the online services' heap.
#include <gtest/gtest.h>

#include "base/MemHeap.h"
#include "online/TzOnline.h"

namespace {

class TstFriendListListener final
    : public velmora::api::SelfRegisteringListener<velmora::api::IFriendListListener> {
public:
    void OnFriendListRetrieveSuccess() override {}
    void OnFriendListRetrieveFailure() override {}
};

TEST(OnlineListenerHeap, AListenerMadeWhileALevelHeapIsCurrentLivesInTheOnlineHeap) {
    // Laid out once: laying them out again would free what gtest made in them.
    if (MemHeapFind("Runtime") < 0) SetupLevelHeaps(false);
    const int runtime = MemHeapFind("Runtime");
    ASSERT_GE(runtime, 0);
    const int previous = MemHeapSelect(runtime);
    TstFriendListListener* listener = tz::Allocate<TstFriendListListener>();
    EXPECT_EQ(MemHeapGetCurrent(), runtime) << "the selection is given back";
    MemHeapSelect(previous);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(MemHeapOf(listener), kHeapGamespy);
    delete listener;
}

}  // namespace
