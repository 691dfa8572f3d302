/*
 * Puts each packet through the format, permission and sequence checks in turn, and only one that
 * passes all three updates its source's sequence and interval. Times come from a clock that only
 * Step moves, so packets received between two steps share one arrival time.
 */
#include "Source/net/VoiceReceiver.h"

#include <cmath>

VoiceArrival VoiceReceiver::Receive(const uint8_t* bytes, int length, int peer, int partnerOfPeer, int transportMode,
                                    bool peerInSession) {
    VoiceArrival a;
    a.check = ReadVoicePacket(bytes, length, &a.view);
    if (a.check == VoicePacketCheck::kBadSlot) {
        ++counts_.badSlots;
        return a;
    }
    if (a.check != VoicePacketCheck::kTaken) {
        ++counts_.malformed;
        return a;
    }
    const VoicePacketHeader& h = a.view.header;
    if (!IsVoiceSourceAllowed(h.source, peer, partnerOfPeer, transportMode, peerInSession)) {
        a.refused = true;
        ++counts_.refused;
        return a;
    }
    VoiceSourceState& s = sources_[h.source];
    const int blocks = VoiceConcealmentBlocks(s.active, s.lastSequence, h.sequence);
    if (blocks < 0) {
        a.old = true;
        // A repeat still shows that the source is alive, so it puts off the silence timeout.
        s.lastArrival = clock_;
        ++counts_.old;
        return a;
    }
    ++counts_.taken;
    a.concealment = blocks;
    s.lostBlocks += blocks;
    if (s.active) {
        const float since = clock_ - s.lastArrival;
        // Rises fast and falls slowly: from 0.2, a gap of 0.6 gives 0.4, while a gap of 0.1 gives
        // only 0.199.
        s.interval = since > s.interval ? 0.5f * s.interval + 0.5f * since : 0.99f * s.interval + 0.01f * since;
    }
    s.lastPayload = a.view.blockBytes;
    s.lastSequence = h.sequence;
    s.lastArrival = clock_;
    // After a last block any sequence number is accepted, as an inactive source has no old ones.
    s.active = !h.lastBlock;
    return a;
}

int VoiceReceiver::Step(float seconds) {
    int closed = 0;
    for (VoiceSourceState& s : sources_)
        if (s.active && clock_ - s.lastArrival > kSilenceSeconds) {
            s.active = false;
            ++closed;
        }
    // Added after the silence check, so this time counts from the next call on.
    if (std::isfinite(seconds) && seconds > 0.0f) clock_ += seconds;
    return closed;
}

const VoiceSourceState& VoiceReceiver::Source(int slot) const {
    static const VoiceSourceState kNone;
    return slot >= 0 && slot < kVoiceRoutingSlots ? sources_[slot] : kNone;
}

void VoiceReceiver::NoteUnderrun(int slot) {
    if (slot < 0 || slot >= kVoiceRoutingSlots) return;
    VoiceSourceState& s = sources_[slot];
    // The first underrun has no earlier one to measure from.
    if (s.underruns > 0) s.meanUnderrunGap = 0.5f * s.meanUnderrunGap + 0.5f * (clock_ - s.lastUnderrun);
    ++s.underruns;
    s.lastUnderrun = clock_;
    s.interval = 1.0f;
}

int VoiceReceiver::Underruns(int slot) const { return Source(slot).underruns; }
