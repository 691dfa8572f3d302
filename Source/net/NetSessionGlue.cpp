#include "Source/net/NetSessionGlue.h"

#include <cstring>

#include "Source/core/MissionSession.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetTransport.h"
#include "base/KtlString.h"
#include "base/NameHash.h"

namespace {

char s_hostName[64] = {};
bool s_teamDamage = true;
int s_spawnInvincibility = 0;

}  // namespace

const char* GetNetGameTag() { return GetNetSessionName(); }
const char* GetNetVersionText() { return "1.1"; }
const char* GetNetMissionName() {
    const char* name = GetMissionName();
    return name != nullptr ? name : "";
}
const char* GetNetHostNameText() { return s_hostName[0] != 0 ? s_hostName : GetNetGameTag(); }
void SetNetHostNameText(const char* text) { StringCopy(s_hostName, text != nullptr ? text : "", sizeof s_hostName); }

int CountActivePeers() {
    int n = 0;
    for (int peer = 0; peer < kNetPlayerSlots; ++peer)
        if (NetIsPeerActive(peer)) ++n;
    return n;
}

int GetNetPlayerLimit() { return GetSessionPlayerLimit(); }

bool GetNetTeamDamage() { return s_teamDamage; }
void SetNetTeamDamage(bool on) { s_teamDamage = on; }
int GetNetSpawnInvincibility() { return s_spawnInvincibility; }
void SetNetSpawnInvincibility(int seconds) { s_spawnInvincibility = seconds < 0 ? 0 : seconds; }

uint32_t GetPasswordCheckValue(const char* text) {
    if (text == nullptr || text[0] == 0) return 0;
    return Crc32Block(text, static_cast<uint32_t>(std::strlen(text)), 0);
}
