// Remote administration over the game socket: type 28 requests from up to
// three administration tools (')' keep-alive, 'J' command, 's' hello), each
// known by its address and echoing a session byte the host redraws every
// minute; type 29 replies carry the interpreter's reply lines, and push the
// server's log lines (joins, leaves, chat, game start and end, scores,
// bandwidth detection) to every logged-in tool heard within the last minute.
// The passwords after "/login", "/adminpw" and "/password" in pushed lines read "***".
//
//   RemoteAdminProcessRequests();          // every host tick (NetSessionServices.h)
//   RemoteAdminBroadcastLog("game over");
//
// Main thread only, inside the host's network tick.
#pragma once

#include <cstdint>

struct NetAddress;

constexpr int kRemoteAdminSessions = 3;

// Serves the queued requests without the log and bandwidth steps (the host's lobby, every frame).
void RemoteAdminServeRequests();
// The record index 0-2 of a keep-alive's address, or -1 when every record
// belongs to a logged-in tool heard within the last 60 s.
int RemoteAdminTouchSession(const NetAddress& address);
int RemoteAdminFindSession(int peer);
void RemoteAdminBroadcastLog(const char* line);
void RemoteAdminLogChat(int slot, const char16_t* text);
void LogGameProgress();
void UpdateBandwidthDetection();
void RequestBandwidthDetection();
// The measured upload in kbps (the last second's, or the detection's result).
int GetRemoteAdminMeasuredUpload();
// The byte a request must carry now (either slot is accepted).
uint8_t GetRemoteAdminSessionByte();
// Copies `in` with the word after each "/login", "/adminpw" or "/password" (any case) replaced by "***".
void MaskAdminSecrets(const char* in, char* out, int capacity);
// Lines pushed since the last reset (tests).
uint32_t GetRemoteAdminLinesPushed();
void ResetRemoteAdmin();
// The game-progress log back to its start (tests): the last tick 1000, the score threshold 10,000.
void ResetRemoteAdminLog();
