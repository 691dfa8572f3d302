// One speaking player's receive queue in a voice talker: a ring of five
// 200 ms block slots (one second), filled as blocks arrive and emptied into
// the decoding channel the source holds once the queue has reached its
// target depth. The last block taken in is kept for loss concealment.
//
//   VoiceSourceQueue q;
//   if (!q.Push(block, 330, false)) ...   // the ring was full: flushed, the block dropped
//   if (!q.IsStarted() && q.Count() >= q.targetDepth) q.SetStarted(true);
//   while (const VoiceSourceQueue::Slot* s = q.Front()) { if (!Feed(*s)) break; q.Pop(); }
//
// Main thread, under the sound library's update lock.
#pragma once

#include <cstdint>

#include "sound/RingIndex.h"

class VoiceSourceQueue {
public:
    static constexpr uint32_t kSlots = 5;
    static constexpr int kBlockBytes = 330;
    static constexpr uint8_t kNoChannel = 255;

    struct Slot {
        uint8_t bytes[kBlockBytes];
        int length;   // 0: a bare end marker
        bool last;
    };

    // False when the ring was full: it is flushed and the block dropped.
    bool Push(const uint8_t* block, int length, bool last);
    // The last block pushed again (concealment of a lost one); false without one.
    bool RepeatLast();
    const Slot* Front();
    void Pop();
    uint32_t Count() const { return ring_.Count(kSlots); }
    void Flush();
    bool IsStarted() const { return started_; }
    void SetStarted(bool on) { started_ = on; }

    uint8_t channel = kNoChannel;
    float lastActivity = 0.0f;
    float pendingPlay = 0.0f;   // seconds handed to the channel and not yet played
    int targetDepth = 1;
    bool ended = false;         // a last block went in

private:
    Slot slots_[kSlots] = {};
    Snd::RingIndex ring_;
    uint8_t last_[kBlockBytes] = {};
    int lastLength_ = -1;
    bool started_ = false;
};
