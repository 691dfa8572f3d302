// Stand-in for the network chat until chat is built: the first 64 chat lines are only recorded; a canned
// message (kind 0..7) is shown to its own sender at once, so it asks the team assist manager for a request.
#include "Source/net/PlayerInput.h"

#include "Source/net/NetPlayerTable.h"
#include "Source/objects/TeamAssistManager.h"


namespace {

constexpr int kSentCapacity = 64;
SentChat s_sent[kSentCapacity];
int s_sentCount = 0;

}  // namespace

void NetSendChat(int localPlayer, int channel, int message, const char16_t* text) {
    SentChat c{localPlayer, channel, message, {}};
    for (int i = 0; text != nullptr && i < 63 && text[i] != 0; ++i) c.text[i] = text[i];
    if (s_sentCount < kSentCapacity) s_sent[s_sentCount++] = c;
    if (message < 0) return;   // free text adds no request
    Character* sender = GetLocalPlayerCharacter(localPlayer);
    if (TeamAssistManager* m = GetTeamAssistManager(); m != nullptr && CanReceiveRequest(sender, message))
        m->AddRequest(message, sender);
}

int GetSentChatCount() { return s_sentCount; }
const SentChat* GetSentChat(int index) { return (index >= 0 && index < s_sentCount) ? &s_sent[index] : nullptr; }
void ClearSentChats() { s_sentCount = 0; }
