#include "Source/net/LobbySessionState.h"

#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSettings.h"

namespace {

constexpr int kSlots = 64;

int s_hostSlot = -1;
SessionAddress s_addresses[kSlots];
uint32_t s_previousKeys[kSlots] = {};
uint32_t s_joinKey = 0;
bool s_joinKeySet = false;

bool Valid(int slot) { return slot >= 0 && slot < kSlots; }

}  // namespace

int GetSessionHostSlot() { return s_hostSlot; }
void SetSessionHostSlot(int slot) { s_hostSlot = Valid(slot) ? slot : -1; }

const SessionAddress& GetPlayerSessionAddress(int slot) {
    static const SessionAddress kNone;
    return Valid(slot) ? s_addresses[slot] : kNone;
}

void SetPlayerSessionAddress(int slot, const SessionAddress& address) {
    if (Valid(slot)) s_addresses[slot] = address;
}

void ClearPlayerSessionAddresses() {
    for (SessionAddress& a : s_addresses) a.Clear();
}

uint32_t GetPreviousSessionKey(int slot) { return Valid(slot) ? s_previousKeys[slot] : 0; }

void SetPreviousSessionKey(int slot, uint32_t key) {
    if (Valid(slot)) s_previousKeys[slot] = key;
}

bool IsPreviousSessionKey(uint32_t key, int count) {
    if (key == 0) return false;
    for (int i = 0; i < count && i < kSlots; ++i)
        if (s_previousKeys[i] == key) return true;
    return false;
}

void SetSessionPassword(const char* text) {
    if (IsInNetGame() && NetWasClient()) return;
    s_joinKey = GetPasswordCheckValue(text);
    s_joinKeySet = true;
}

uint32_t GetSessionJoinKey() {
    // The command line's (or the password command's) check value wins.
    const uint32_t commandLine = GetNetSettings().joinPasswordCheck[0];
    if (commandLine != 0) return commandLine;
    return s_joinKeySet ? s_joinKey : 0;
}

void ResetLobbySessionState() {
    s_hostSlot = -1;
    ClearPlayerSessionAddresses();
    for (uint32_t& k : s_previousKeys) k = 0;
    s_joinKey = 0;
    s_joinKeySet = false;
}
