// What the host lobby, the joiner and the later session steps share about the
// players of a session beside the player table: the session host slot (the
// slot of the host's own player, -1 for a dedicated host), each slot's session
// address as the host recorded it, the keys of the previous session (a
// returning player keeps its key), and the session's join key.
//
//   SetSessionPassword("secret");                    // both sides; "" for none
//   if (request.key != GetSessionJoinKey()) ...      // refused with 2
//
// Main thread only; slots outside 0-63 are ignored (queries give -1, 0 or an empty record).
#pragma once

#include <cstdint>

#include "Source/net/SessionAddress.h"

int GetSessionHostSlot();
void SetSessionHostSlot(int slot);

const SessionAddress& GetPlayerSessionAddress(int slot);
void SetPlayerSessionAddress(int slot, const SessionAddress& address);
void ClearPlayerSessionAddresses();

// The 64 keys kept when a lobby launched (by slot).
uint32_t GetPreviousSessionKey(int slot);
void SetPreviousSessionKey(int slot, uint32_t key);
// True when `key` (not 0) is among the first `count` kept keys.
bool IsPreviousSessionKey(uint32_t key, int count);

// The join key every join request carries: GetPasswordCheckValue of the
// session password, replaced by the command line's check value when set.
// Also keeps the password's SHA-512 digest as Base64 text (88 characters,
// empty without a password), which an online lobby publishes.
// Ignored while a launched game runs on a machine that joined it.
void SetSessionPassword(const char* text);
uint32_t GetSessionJoinKey();
const char* GetSessionPasswordDigest();
// The raw 64-byte SHA-512 digest of a password (zeros for none): what a joiner
// compares with the digest an online lobby publishes.
void MakePasswordDigest(const char* text, uint8_t out[64]);

// Every value above back to its start (tests, a shell load).
// The lobby's player-flags word ("ScriptCB_GetLobbyPlayerFlags"): -1 while none is kept.
int32_t GetLobbyPlayerFlagsValue();
void SetLobbyPlayerFlagsValue(int32_t flags);
void ResetLobbySessionState();
