/*
 * Holds the session values shared by the lobby steps in file-level variables, behind functions
 * that check the slot number. Setting a password derives two values from the text, the join key
 * and the published digest text. They stay until the next password or ResetLobbySessionState.
 */
#include "Source/net/LobbySessionState.h"

#include <cstring>

#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSettings.h"
#include "base/Digest.h"

namespace {

constexpr int kSlots = 64;

int s_hostSlot = -1;
SessionAddress s_addresses[kSlots];
uint32_t s_previousKeys[kSlots] = {};
uint32_t s_joinKey = 0;
bool s_joinKeySet = false;
int32_t s_playerFlags = -1;
char s_digestText[512] = {};

bool Valid(int slot) { return slot >= 0 && slot < kSlots; }

}  // namespace

int GetSessionHostSlot() { return s_hostSlot; }
void SetSessionHostSlot(int slot) { s_hostSlot = Valid(slot) ? slot : -1; }

const SessionAddress& GetPlayerSessionAddress(int slot) {
    // Static, so the reference handed out for a slot outside the range stays valid after the
    // return.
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
    // 0 marks a slot without a kept key, so it must not match the unused entries.
    if (key == 0) return false;
    for (int i = 0; i < count && i < kSlots; ++i)
        if (s_previousKeys[i] == key) return true;
    return false;
}

void SetSessionPassword(const char* text) {
    if (IsInNetGame() && NetWasClient()) return;
    s_joinKey = GetPasswordCheckValue(text);
    s_joinKeySet = true;
    // Cleared before the early return, so that going from a password to none leaves an empty
    // digest text.
    std::memset(s_digestText, 0, sizeof s_digestText);
    if (text == nullptr || text[0] == 0) return;
    uint8_t digest[kSha512Bytes];
    MakePasswordDigest(text, digest);
    // 64 bytes make 22 groups of up to three, so 88 characters and a terminator, well within the
    // 512-byte buffer.
    Base64Encode(digest, sizeof digest, s_digestText, sizeof s_digestText);
}

const char* GetSessionPasswordDigest() { return s_digestText; }

void MakePasswordDigest(const char* text, uint8_t out[64]) {
    if (text == nullptr || text[0] == 0) {
        std::memset(out, 0, kSha512Bytes);
        return;
    }
    Sha512Digest(text, std::strlen(text), out, false);
}

uint32_t GetSessionJoinKey() {
    // The command line's (or the password command's) check value wins.
    const uint32_t commandLine = GetNetSettings().joinPasswordCheck[0];
    // A check value of 0 counts as not set, and the key from SetSessionPassword is used instead.
    if (commandLine != 0) return commandLine;
    return s_joinKeySet ? s_joinKey : 0;
}

int32_t GetLobbyPlayerFlagsValue() { return s_playerFlags; }
void SetLobbyPlayerFlagsValue(int32_t flags) { s_playerFlags = flags; }

void ResetLobbySessionState() {
    s_playerFlags = -1;
    s_hostSlot = -1;
    ClearPlayerSessionAddresses();
    for (uint32_t& k : s_previousKeys) k = 0;
    s_joinKey = 0;
    s_joinKeySet = false;
    std::memset(s_digestText, 0, sizeof s_digestText);
}
