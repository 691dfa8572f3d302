// The mission chat log "chat%d.txt": open at a mission load, closed at unload.
//
//   NetOpenChatLog(); LogChatLine(slot, text); NetCloseChatLog();
//
// Main thread only.
#pragma once

#include <cstdint>

void NetOpenChatLog();
void NetCloseChatLog();
bool IsNetChatLogOpen();
// Appends "<name>: <text>" (slot 64: "ADMIN") as UTF-8, control characters as spaces.
void LogChatLine(int slot, const char16_t* text);
