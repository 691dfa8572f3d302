// A signed-in online session (as "tst_trooper") whose friend list holds the
// given friends, for code that asks whether a slot's player is a friend
// (IsPlayerOnFriendList compares the slots' online ids with the list).
//
//   OnlineFriendList friends;
//   ASSERT_TRUE(friends.Start({{0x22, "tst_scout"}}));
//   SetPlayerOnlineId(2, 0x22);   // slot 2 plays as the friend
//
// The session ends, and the local services are reset, when it goes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "online/SteamAuthProvider.h"
#include "online/TzOnline.h"
#include "platform/online/VelmoraLocalService.h"
#include "platform/online/VelmoraSdk.h"
#include "platform/signin/SignInLocalProvider.h"

class OnlineFriendList {
public:
    OnlineFriendList() = default;
    OnlineFriendList(const OnlineFriendList&) = delete;
    OnlineFriendList& operator=(const OnlineFriendList&) = delete;
    ~OnlineFriendList() {
        if (!begun_) return;
        tz::deinitialize();
        tz::DestroySap();
        signin::local::Reset();
        velmora::local::Clear();
        velmora::api::VelmoraFactory::ResetInstance();
    }
    // True once the list is there to be asked.
    bool Start(const std::vector<std::pair<velmora::api::VelmoraID, std::string>>& friends) {
        signin::local::Current().persona = "tst_trooper";
        if (!tz::SteamAuthProvider::Init(0) || !tz::initialize()) return false;
        begun_ = true;
        velmora::local::SetSignedIn(true);
        velmora::local::SetFriends(friends);
        if (!tz::friends::start()) return false;
        velmora::api::VelmoraFactory::GetInstance()->ProcessData();
        return tz::friends::friendCount() == friends.size();
    }

private:
    bool begun_ = false;
};
