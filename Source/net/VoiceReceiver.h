// The receive half of voice chat's packet handling: each voice packet taken
// from the network is checked (VoicePacket.h) against the peer it came from
// and run through its source's receive state: last sequence, arrival time
// and smoothed interval, payload size, lost blocks and the active flag. The
// answer says what the engine queues: nothing, or the block after as many
// concealment blocks. A source silent for more than a second is closed.
//
//   VoiceArrival a = receiver.Receive(bytes, n, peer, partner, mode, inSession);
//   if (a.check == VoicePacketCheck::kTaken && !a.refused && !a.old) ...   // queue a.concealment, then the block
//   receiver.Step(dt);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/VoicePacket.h"

struct VoiceSourceState {
    uint16_t lastSequence = 0;
    float lastArrival = 0.0f;   // on the receiver's clock
    float interval = 1.0f;      // smoothed seconds between blocks
    int lastPayload = 0;        // block bytes of the last packet
    int lostBlocks = 0;
    int underruns = 0;
    float lastUnderrun = 0.0f;
    float meanUnderrunGap = 0.0f;
    bool active = false;
};

struct VoiceArrival {
    VoicePacketCheck check = VoicePacketCheck::kShort;
    bool refused = false;   // the sending peer may not speak for the source
    bool old = false;       // an old or repeated block: only its arrival time counts
    int concealment = 0;    // the last block queued again this often before the new one
    VoicePacketView view;
};

struct VoiceReceiveCounts {
    int taken = 0;
    int malformed = 0;   // short, or neither a header alone nor a header and one block
    int badSlots = 0;    // a slot of 50 or more: dropped, never written
    int refused = 0;
    int old = 0;
};

class VoiceReceiver {
public:
    static constexpr float kSilenceSeconds = 1.0f;

    VoiceArrival Receive(const uint8_t* bytes, int length, int peer, int partnerOfPeer, int transportMode,
                         bool peerInSession);
    // Moves the clock; an active source silent for more than a second becomes inactive. The
    // count of sources closed.
    int Step(float seconds);
    const VoiceSourceState& Source(int slot) const;
    // A started source's channel ran dry: counted, and its interval back to a second so that
    // its queue waits deeper.
    void NoteUnderrun(int slot);
    int Underruns(int slot) const;
    const VoiceReceiveCounts& Counts() const { return counts_; }
    float GetClock() const { return clock_; }
    void Reset() { *this = VoiceReceiver{}; }

private:
    VoiceSourceState sources_[kVoiceRoutingSlots];
    VoiceReceiveCounts counts_;
    float clock_ = 0.0f;
};

// Voice chat's receiver (null before voice chat starts).
const VoiceReceiver* GetVoiceChatReceiver();
