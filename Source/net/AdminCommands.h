// The administration command interpreter: runs one slash-command line for a
// requester (a player slot, or -1 for the console sources: configuration
// files, remote administration, a dedicated server without a local player),
// checking its log-in unless the source is trusted. Replies of a console run
// collect in the capture buffer ("\n" after each line); a player's replies go
// to that player as chat from the administrator.
//
//   if (ExecuteAdminCommand(slot, text, false, true)) return;   // an administration line
//   SetAdminConsoleLoggedIn(session.loggedIn);
//   ExecuteAdminCommand(-1, u"/admin /login pw /players", false, true);
//   const char* replies = GetAdminCaptureBuffer();
//
// The admin password is kept only as a salted digest; /login is refused
// unchecked for 60 s after 5 wrong words within 60 s from one IP address or
// one slot. Main thread only; a run never starts another run.
#pragma once

#include <cstdint>

struct NetAddress;

// False only when needsPrefix is set and the line is not an administration line.
bool ExecuteAdminCommand(int requester, const char16_t* text, bool trusted, bool needsPrefix);
// False when the line is not an option line ("/option ..."); otherwise runs it.
bool ExecuteOptionCommand(const char16_t* text, bool fromLocalInput);

// One reply line to where the current run came from; the decimal text of n.
void AdminReply(const char* line);
void AdminReplyNumber(int n);

// The log-in state of requester -1, loaded and stored around a console run.
bool GetAdminConsoleLoggedIn();
void SetAdminConsoleLoggedIn(bool on);
bool IsAdminSlotLoggedIn(int slot);
// Clears one slot's log-in (its player left).
void ClearAdminSlotLogin(int slot);
// The IPv4 address (network order) of the console run's source for the
// /login limit (remote administration); 0 for none.
void SetAdminRequestSourceIp(uint32_t ip);

// The reply lines of the last console run.
constexpr int kAdminCaptureBytes = 6144;
const char* GetAdminCaptureBuffer();
// The status command ran since start-up (ends the configuration wait).
bool IsAdminStatusAsked();

// The admin password: cut to 15 characters and folded to lower case, kept
// only as a salted SHA-512 digest; empty means nobody can log in.
void SetAdminPassword(const char* password);
bool HasAdminPassword();
// Compares a word with the password in constant time (false without one).
bool AdminPasswordMatches(const char* word);

// The player key of an endpoint: the MD5 hex text of its whole address
// ("a.b.c.d:port" in direct mode, the decimal online id online).
constexpr int kAdminPlayerKeyBytes = 33;
void MakeAdminPlayerKey(const NetAddress& address, char out[kAdminPlayerKeyBytes]);

// Settings only administration keeps (the host update tuning and the rules
// nothing else stores), by command word; -1 for an unknown word.
int GetAdminSetting(const char* word);
bool GetAdminSplitUpdate();
int GetAdminWindowSize();
const char* GetAdminVideoStandard();

// Line reading on wide lines with a moving read position.
bool ReadAdminToken(const char16_t** position, char* out, int capacity);
bool MatchLinePrefix(const char16_t* line, const char* upperWord);
bool IsAdminLine(const char16_t* line);
bool IsOptionLine(const char16_t* line);
bool IsNumberToken(const char16_t* position);
bool HasArgumentToken(const char16_t* position);
bool IsDigitChar(char16_t c);

// The client's drop-late-updates flag of the option line.
bool GetClientDropLateUpdates();

// The minute clock of the /login limit (tests move it; null restores the steady clock).
void SetAdminClock(double (*seconds)());
// Every log-in, limit, setting and the password back to the start (tests).
void ResetAdminCommands();
