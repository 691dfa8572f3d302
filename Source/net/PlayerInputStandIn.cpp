// Stand-in for the network chat until chat is built: the first 64 chat lines are only recorded.
#include "Source/net/PlayerInput.h"


namespace {

constexpr int kSentCapacity = 64;
SentChat s_sent[kSentCapacity];
int s_sentCount = 0;

}  // namespace

void NetSendChat(int localPlayer, int channel, int message, const char16_t* text) {
    SentChat c{localPlayer, channel, message, {}};
    for (int i = 0; text != nullptr && i < 63 && text[i] != 0; ++i) c.text[i] = text[i];
    if (s_sentCount < kSentCapacity) s_sent[s_sentCount++] = c;
}

int GetSentChatCount() { return s_sentCount; }
const SentChat* GetSentChat(int index) { return (index >= 0 && index < s_sentCount) ? &s_sent[index] : nullptr; }
void ClearSentChats() { s_sentCount = 0; }
