#include "online/TzOnline.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "online/SteamAuthProvider.h"

#ifndef SK_ONLINE_CLIENT_ID
#define SK_ONLINE_CLIENT_ID ""
#endif
#ifndef SK_ONLINE_CLIENT_SECRET
#define SK_ONLINE_CLIENT_SECRET ""
#endif

namespace tz {
namespace {

using velmora::api::VelmoraID;

class VelmoraFriendListListener;
class VelmoraGameJoinRequestedListener;

struct Wrapper {
    bool initialized = false;
    VelmoraFriendListListener* friendList = nullptr;
    VelmoraGameJoinRequestedListener* joinRequests = nullptr;
    bool ready = false;
    bool dirty = false;
};
Wrapper s_wrapper;
// Friend id -> the connection string of its last game-join request.
std::unordered_map<VelmoraID, std::string> s_joinData;

class VelmoraFriendListListener final
    : public velmora::api::SelfRegisteringListener<velmora::api::IFriendListListener> {
public:
    void OnFriendListRetrieveSuccess() override {
        s_wrapper.dirty = true;
        s_wrapper.ready = true;
    }
    void OnFriendListRetrieveFailure() override { s_wrapper.ready = false; }
};

class VelmoraGameJoinRequestedListener final
    : public velmora::api::SelfRegisteringListener<velmora::api::IGameJoinRequestedListener> {
public:
    void OnGameJoinRequested(VelmoraID userId, const char* connectionString) override {
        if (connectionString == nullptr) return;
        s_joinData[userId] = connectionString;
    }
};

velmora::api::IFriends* Friends() {
    velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance();
    return v != nullptr ? v->GetFriends() : nullptr;
}

}  // namespace

bool checkError() {
    velmora::api::IErrorManager* errors = velmora::api::VelmoraFactory::GetErrorManager();
    if (errors == nullptr || errors->GetLastError() == nullptr) return false;
    errors->ClearLastError();
    return true;
}

bool initialize() {
    OnlineHeapScope heap;
    s_wrapper.initialized = false;
    SteamAuthProvider* provider = _sap();
    if (provider == nullptr || !provider->IsInitialized()) return false;
    velmora::api::IVelmora* v = velmora::api::VelmoraFactory::CreateInstance();
    if (v != nullptr) v->Init(SK_ONLINE_CLIENT_ID, SK_ONLINE_CLIENT_SECRET, ".", false);
    if (velmora::api::VelmoraFactory::GetInstance() == nullptr) return false;
    if (checkError()) return false;
    s_wrapper.initialized = true;
    if (s_wrapper.friendList == nullptr) s_wrapper.friendList = Allocate<VelmoraFriendListListener>();
    if (s_wrapper.joinRequests == nullptr) s_wrapper.joinRequests = Allocate<VelmoraGameJoinRequestedListener>();
    return true;
}

void deinitialize() {
    delete s_wrapper.friendList;
    s_wrapper.friendList = nullptr;
    delete s_wrapper.joinRequests;
    s_wrapper.joinRequests = nullptr;
    if (!s_wrapper.initialized) return;
    if (_sap() != nullptr) {
        SteamAuthProvider::Shutdown();
        DestroySap();
    }
    if (velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance()) v->Shutdown();
    velmora::api::VelmoraFactory::ResetInstance();
    s_wrapper.initialized = false;
    s_wrapper.ready = false;
}

bool isInitialized() { return s_wrapper.initialized; }

namespace utils {

const char* ToString(bool value) { return value ? "1" : "0"; }
const char* ToString(int value) {
    static char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}
const char* ToString(unsigned value) {
    static char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return text;
}
bool FromString(const char* text, bool fallback) {
    if (text == nullptr) return fallback;
    if (text[0] == '1' && text[1] == 0) return true;
    if (text[0] == '0' && text[1] == 0) return false;
    return fallback;
}
// A leading number as "%d" or "%u" reads it; one that does not fit the type gives the fallback.
int FromString(const char* text, int fallback) {
    if (text == nullptr) return fallback;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v < INT_MIN || v > INT_MAX) return fallback;
    return static_cast<int>(v);
}
unsigned FromString(const char* text, unsigned fallback) {
    if (text == nullptr) return fallback;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE || v < -static_cast<long long>(UINT_MAX) || v > UINT_MAX) return fallback;
    return static_cast<unsigned>(v);
}

}  // namespace utils

namespace friends {

bool start() {
    OnlineHeapScope heap;
    s_wrapper.ready = false;
    if (!s_wrapper.initialized) return false;
    velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance();
    if (v == nullptr || v->GetUser() == nullptr || !v->GetUser()->SignedIn()) return false;
    v->GetFriends()->RequestFriendList();
    return !checkError();
}

void stop() { s_wrapper.ready = false; }

void reset() {
    stop();
    start();
}

unsigned friendCount() {
    if (!s_wrapper.initialized || !s_wrapper.ready || Friends() == nullptr) return 0;
    return Friends()->GetFriendCount();
}

VelmoraID friendByIndex(unsigned index) {
    if (!s_wrapper.initialized || !s_wrapper.ready || Friends() == nullptr) return 0;
    return Friends()->GetFriendByIndex(index);
}

const char* friendNameByIndex(unsigned index) {
    const VelmoraID id = friendByIndex(index);
    if (id == 0) return "";
    const char* name = Friends()->GetFriendPersonaName(id);
    return name != nullptr ? name : "";
}

bool getAndResetDirty() {
    const bool dirty = s_wrapper.dirty;
    s_wrapper.dirty = false;
    return dirty;
}

bool isFriend(const VelmoraID& id) {
    const unsigned n = friendCount();
    for (unsigned i = 0; i < n; ++i)
        if (friendByIndex(i) == id) return true;
    return false;
}

bool isJoinableByIndex(unsigned index) {
    const VelmoraID id = friendByIndex(index);
    return id != 0 && s_joinData.count(id) != 0;
}

const char* connectionStringByIndex(unsigned index) {
    const VelmoraID id = friendByIndex(index);
    if (id == 0) return nullptr;
    auto it = s_joinData.find(id);
    return it == s_joinData.end() ? nullptr : it->second.c_str();
}

}  // namespace friends
}  // namespace tz
