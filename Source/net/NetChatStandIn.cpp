// Stand-in for the network chat until it is built: lines are queued and counted, never sent or shown.
#include "Source/net/NetChat.h"
#include "Source/net/NetSessionServices.h"

#include <deque>

namespace {

// Index 0 holds this machine's own lines, index 1 those bound for the network.
std::deque<ChatRecord> s_queues[2];

}  // namespace

void QueueChatMessage(bool toNetwork, int slot, uint32_t deliveredLo, uint32_t deliveredHi, int preset,
                      const char16_t* text, int teamOnly) {
    std::deque<ChatRecord>& q = s_queues[toNetwork ? 1 : 0];
    // Making room before the push caps each queue: with 64 waiting, the oldest goes and the new
    // line becomes the 64th.
    if (q.size() >= kChatQueueCapacity) q.pop_front();
    ChatRecord r;
    r.slot = slot;
    r.teamOnly = teamOnly;
    r.deliveredLo = deliveredLo;
    r.deliveredHi = deliveredHi;
    r.preset = preset;
    int n = 0;
    // Null text queues an empty line; longer text is cut to 127 units, leaving room for the
    // terminator.
    for (; text != nullptr && text[n] != 0 && n < kChatTextLength - 1; ++n) r.text[n] = text[n];
    r.text[n] = 0;
    q.push_back(r);
}

void ShowNextLocalChat() {
    if (!s_queues[0].empty()) s_queues[0].pop_front();
}

int GetChatQueueCount(bool network) { return static_cast<int>(s_queues[network ? 1 : 0].size()); }
// The pointer refers into the queue, so it dies when that line is popped or cleared.
const ChatRecord* GetChatQueueHead(bool network) {
    const std::deque<ChatRecord>& q = s_queues[network ? 1 : 0];
    return q.empty() ? nullptr : &q.front();
}

void ClearChatQueues() {
    for (std::deque<ChatRecord>& q : s_queues) q.clear();
}
