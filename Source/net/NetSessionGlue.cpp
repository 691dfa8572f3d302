/*
 * Backs the accessors with three settings of its own and forwards the rest to the mission,
 * transport, shell and session-flow code. The host-name text, the damage rule and the
 * invincibility time are held apart from the network settings, and GetHostSessionDetails joins the
 * two for the details reply. LobbySelectHost takes its row from the interface table, and whether a
 * host step exists decides if the press counts as a joiner's action or is resolved to a peer slot.
 */
#include "Source/net/NetSessionGlue.h"

#include <cstring>

#include "Source/core/MissionSession.h"
#include "Source/net/NetJoinGame.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetTransport.h"
#include "Source/shell/ShellServices.h"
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
    // Null and empty text share 0, the value that means no password where GetHostSessionDetails
    // tests the join key.
    if (text == nullptr || text[0] == 0) return 0;
    return Crc32Block(text, static_cast<uint32_t>(std::strlen(text)), 0);
}

void CopySpecialJoinAddress(uint8_t out[kSpecialJoinIdBytes]) {
    if (out != nullptr) GetShellSpecialJoinId(out);
}
void SetSpecialJoinPending(bool on) { SetShellSpecialJoinPending(on); }
bool IsSpecialJoinPending() { return IsShellSpecialJoinPending(); }

bool LobbyNextHostAllowed(int) { return false; }
bool LobbyPreviousHostAllowed(int) { return false; }

void LobbySelectHost(int direction) {
    float selected = 0.0f;
    if (!GetInterfaceTableNumber("lobby_listbox_layout", "SelectedIdx", &selected)) return;
    if (g_netHostGame == nullptr) {
        // The downcast holds only while g_netJoinGame points to a CNetJoinGame.
        if (g_netJoinGame != nullptr) static_cast<CNetJoinGame*>(g_netJoinGame)->BumpLobbyRevision();
        return;
    }
    // The row's player: the n-th active peer slot.
    int remaining = static_cast<int>(selected);
    int slot = -1;
    // Inactive peers don't count: with peers 0, 3 and 5 active, row 2 ends on slot 3. Row 0, or a
    // row past the last active peer, leaves slot at -1.
    for (int peer = 0; peer < kNetPlayerSlots && remaining > 0; ++peer)
        if (NetIsPeerActive(peer) && --remaining == 0) slot = peer;
    if (slot < 0 || direction == 0) return;
    // Both questions answer false: the player stays where it is.
    if (direction > 0) LobbyNextHostAllowed(slot);
    else LobbyPreviousHostAllowed(slot);
}
