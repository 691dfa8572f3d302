// The network chat: lines typed or picked (eight preset messages) on a
// machine travel to the host in the client update, the host checks them
// (administration lines, the flood limit, who the sender really is) and
// sends each accepted line to every player in the per-client game update and
// the heartbeat, one line per destination and update, until every connected
// player has it. A line is repeated to a destination until it reports a host
// tick at or after the first update that carried it (a client reads only the
// newest update it has), numbered per destination so that a client shows each
// line once, in order. Slot 64 is the administrator.
//
//   QueueChatMessage(false, slot, 0, 0, -1, u"hello", 0);   // typed on this machine
//   WriteClientChat(s);  ...  ReadClientChat(s, sender);    // client -> host
//   WriteHostChat(s, d); ...  ReadHostChat(s);              // host -> client d
//
// Both queues hold at most kChatQueueCapacity lines; the oldest gives way.
// Main thread only.
#pragma once

#include <cstdint>

class BitStream;

constexpr int kChatAdminSlot = 64;
constexpr int kChatTextLength = 128;
constexpr int kChatPresets = 8;
constexpr int kChatQueueCapacity = 64;
// The wire record: five 4-byte fields and the terminated wide text.
constexpr int kChatFieldBytes = 20;
constexpr int kChatRecordBytes = kChatFieldBytes + 2 * kChatTextLength;
// The administrator's shown name key, and the colour of every chat line.
constexpr uint32_t kChatAdminNameKey = 0x10E2F4E1u;
constexpr uint32_t kChatColour = 0xFF20DFDFu;

struct ChatRecord {
    int32_t slot = 0;
    int32_t teamOnly = 0;
    uint32_t deliveredLo = 0;
    uint32_t deliveredHi = 0;
    int32_t preset = -1;
    char16_t text[kChatTextLength] = {};
};

// The localization key of preset 0-7; 0 for any other.
uint32_t GetChatPresetKey(int preset);

void QueueChatMessage(bool toNetwork, int slot, uint32_t deliveredLo, uint32_t deliveredHi, int preset,
                      const char16_t* text, int teamOnly);
// Shows one line on this machine (message display 0), with the team and hero tests.
void ShowChatMessage(const ChatRecord& record);
void ShowNextLocalChat();
// The remote administrators (not team lines) and the chat log file, with secrets masked.
void LogChatLine(const ChatRecord& record);
// Replaces the word after each "/login", "/adminpw" or "/password" (any case) by "***".
void MaskChatSecrets(const char16_t* in, char16_t* out, int capacity);

// Lines the command line gives (up to 4), said in order (to the team) once
// local player 0 of a network game has a unit and the session holds at least
// `players` players, 2 s apart; the periodic network step sends them.
void SetCommandLineChat(const char* text, bool teamOnly);
void SetCommandLineChatPlayers(int players);
// The record of the lines given after this call names `slot` as their sender (-1: the local player's own).
void SetCommandLineChatSlot(int slot);
void NetSendCommandLineChat();

// Queue sizes and the lines dropped by a full queue (tests).
int GetChatQueueCount(bool network);
const ChatRecord* GetChatQueueHead(bool network);
uint32_t GetChatLinesDropped();
// The last line shown on this machine and how many were (tests and the log line "chat: shown").
uint32_t GetChatLinesShown();
const char16_t* GetLastShownChat();
