// The network chat: lines typed on a machine or sent by the administrator
// (slot 64) travel to the players whose bit the delivered mask leaves clear.
//
//   QueueChatMessage(true, kChatAdminSlot, 0, 0, -1, u"hello", 0);   // to every player
//
// Both queues hold at most kChatQueueCapacity lines; the oldest gives way.
// Main thread only.
#pragma once

#include <cstdint>

constexpr int kChatAdminSlot = 64;
constexpr int kChatTextLength = 128;
constexpr int kChatQueueCapacity = 64;

struct ChatRecord {
    int32_t slot = 0;
    int32_t teamOnly = 0;
    uint32_t deliveredLo = 0;
    uint32_t deliveredHi = 0;
    int32_t preset = -1;
    char16_t text[kChatTextLength] = {};
};

void QueueChatMessage(bool toNetwork, int slot, uint32_t deliveredLo, uint32_t deliveredHi, int preset,
                      const char16_t* text, int teamOnly);
void ShowNextLocalChat();

// Queue sizes and heads (tests).
int GetChatQueueCount(bool network);
const ChatRecord* GetChatQueueHead(bool network);
