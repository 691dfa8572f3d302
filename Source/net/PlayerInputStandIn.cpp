// Stand-in for the network layer's input slots and chat until networking is built: slots are local records, chat lines are only recorded.
#include "Source/net/PlayerInput.h"

#include "Source/control/ControlRecord.h"
#include "Source/control/OvInputManager.h"

#include <cstddef>
#include <vector>

namespace {

ControlRecord s_slots[kPlayerInputSlots];
std::vector<SentChat> s_sent;

}  // namespace

ControlRecord* GetPlayerInput(int player) {
    return (player >= 0 && player < kPlayerInputSlots) ? &s_slots[player] : nullptr;
}

void NetStoreLocalInput() {
    if (const ControlRecord* record = OvInputManager::GetControlRecord(0)) s_slots[0] = *record;
}

bool NetIsSplitScreenGame() { return false; }

void NetSendChat(int localPlayer, int channel, int message, const char16_t* text) {
    SentChat c{localPlayer, channel, message, {}};
    for (int i = 0; text != nullptr && i < 63 && text[i] != 0; ++i) c.text[i] = text[i];
    s_sent.push_back(c);
}

int GetSentChatCount() { return static_cast<int>(s_sent.size()); }
const SentChat* GetSentChat(int index) {
    return (index >= 0 && index < GetSentChatCount()) ? &s_sent[static_cast<std::size_t>(index)] : nullptr;
}
void ClearSentChats() { s_sent.clear(); }
