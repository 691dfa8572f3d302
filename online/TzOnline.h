// The online wrapper: the online service's instance started with the build's
// client id and secret once the sign-in provider runs, its error check, the
// friend list and the game-join requests friends send, the text conversions
// of the lobby data, and the factory of the online code's listeners.
//
//   if (tz::initialize()) tz::friends::start();
//   ... each frame the instance's ProcessData runs the listeners
//   if (tz::friends::getAndResetDirty()) ...;       // the list arrived or changed
//   bool on = tz::utils::FromString(value, false);
//
// The client id and secret are build settings (SK_ONLINE_CLIENT_ID,
// SK_ONLINE_CLIENT_SECRET), handed to the service as they are and never logged.
// Main thread only.
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "base/MemHeap.h"
#include "platform/online/VelmoraSdk.h"

namespace tz {

// False unless the sign-in provider started and the instance started without an error.
bool initialize();
void deinitialize();
bool isInitialized();
// True when the service reported an error (it is cleared).
bool checkError();

namespace utils {
const char* ToString(bool value);
const char* ToString(int value);
const char* ToString(unsigned value);
// "1" true, "0" false, anything else the default.
bool FromString(const char* text, bool fallback);
int FromString(const char* text, int fallback);
unsigned FromString(const char* text, unsigned fallback);
}  // namespace utils

namespace friends {
bool start();
void stop();
void reset();
unsigned friendCount();
velmora::api::VelmoraID friendByIndex(unsigned index);
const char* friendNameByIndex(unsigned index);
bool getAndResetDirty();
bool isFriend(const velmora::api::VelmoraID& id);
bool isJoinableByIndex(unsigned index);
// Null for a zero id or a friend who never sent a request.
const char* connectionStringByIndex(unsigned index);
}  // namespace friends

// The online services' heap is current while one lives: what the service
// makes inside a call (its instance, lobby and packet state, what listeners
// keep) outlives every level, whose heaps go at the next load.
class OnlineHeapScope {
public:
    OnlineHeapScope() : previous_(MemHeapSelect(kHeapGamespy)) {}
    ~OnlineHeapScope() { MemHeapSelect(previous_); }
    OnlineHeapScope(const OnlineHeapScope&) = delete;
    OnlineHeapScope& operator=(const OnlineHeapScope&) = delete;

private:
    int previous_;
};

// A new listener of the class (it registers itself), or null when memory is
// short. It lives in the online services' heap ("Gamespy"), never in the heaps
// of the level being loaded.
template <class T, class... Args>
T* Allocate(Args&&... args) {
    const int previous = MemHeapSelect(kHeapGamespy);
    T* made = new (std::nothrow) T(std::forward<Args>(args)...);
    MemHeapSelect(previous);
    return made;
}

}  // namespace tz
