// The dedicated server's configuration folder and its files: "ServerSettings"
// and "ServerRotation" (one administration command line per text line, run
// as a logged-in console) and "ServerBans" (ServerBans.h). The main function
// calls LoadDedicatedServerConfig (NetServices.h) with the whole command line
// before any other option is applied.
//
//   SetServerConfigFolder("settings");
//   ReadServerConfigFile("ServerSettings");
//
// Main thread only.
#pragma once

#include <cstdint>

constexpr int kServerConfigFolderBytes = 512;
// A line longer than this is read as several lines.
constexpr int kServerConfigLineChars = 1023;

// The configuration folder (at most 511 characters; "settings" at start).
void SetServerConfigFolder(const char* folder);
const char* GetServerConfigFolder();
// "<folder>/<baseName>.cfg"; false when it does not fit.
bool MakeServerConfigPath(const char* baseName, char* out, int capacity);
// Calls `line` for every line of the file, cut at its first CR or LF; false when it cannot be read.
bool ForEachServerConfigLine(const char* baseName, void (*line)(const char* text, void* context), void* context);
// Runs every line of one command file and logs each reply line it gives
// ("server configuration: ServerSettings: Server name : tstsrv"); false when it cannot be read.
bool ReadServerConfigFile(const char* baseName);
// Whether any of the three files exists in the folder.
bool AnyServerConfigFileExists();

// The start-up wait (at most 20 s, cut short by the status command), in 100 ms sleeps.
void SetServerConfigSleep(void (*sleepMs)(uint32_t ms), uint32_t (*tickMs)());
// How long the last LoadDedicatedServerConfig waited, in milliseconds (tests).
uint32_t GetServerConfigWaitMs();
