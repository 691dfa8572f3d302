// The dedicated server's ban list: player keys (MakeAdminPlayerKey) a join is
// refused for (join answer 10), kept in "ServerBans.cfg" of the configuration
// folder as "NAME,KEY,ADDRESS,TIME" lines. The reader takes the second field of
// every line with at least three commas; every change rewrites the file through
// a temporary file and a rename.
//
//   ReadServerBans();                           // at start-up
//   AddServerBan("tst_trooper", key, "127.0.0.1:3659");
//   if (IsServerBanned(key)) refuse(10);
//
// Main thread only.
#pragma once

constexpr int kServerBanKeyBytes = 33;   // 32 characters and the zero
constexpr int kMaxServerBans = 1024;
// Replaces the list with the file's entries; false when the file is missing.
bool ReadServerBans();
// False when the key is already listed, empty, or the list is full. The name
// loses commas and control characters; the file is rewritten.
bool AddServerBan(const char* name, const char* key, const char* address);
bool RemoveServerBan(const char* key);
// The number of entries removed.
int RemoveAllServerBans();
bool IsServerBanned(const char* key);
int GetServerBanCount();
// The list emptied without touching the file (tests).
void ClearServerBans();
