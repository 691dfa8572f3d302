// The voice chat engine: the local talker's headset sends 200 ms GSM blocks
// as voice packets (type 24) to the players allowed to hear it, received
// blocks are queued per speaking player, decoded on up to twelve channels,
// mixed and played. Who hears whom is the routing table's
// (VoiceRoutingServices.h); the talker is VoiceTalker.h's. Start, stop and
// the step are in NetServices.h (the sound engine calls them); here are the
// packet paths and the counts.
//
//   VoiceChatStart(true, 20.0f);  ...  VoiceChatStep(1.0f / 30.0f);   // every 1/30 s
//   const VoiceChatCounts& c = GetVoiceChatCounts();
//
// Outside a network session packets go through loopback rings, one per
// local talker. Voice data is never logged. Main thread; the step runs
// inside the sound library's update lock.
#pragma once

#include <cstdint>

class NetPacket;

struct VoiceChatCounts {
    int blocksCaptured = 0;
    int packetsSent = 0;
    int sendFailures = 0;     // no packet buffer, or the target's peer was not active
    int forwarded = 0;        // packets sent on for other machines' players
    int rateDropped = 0;      // blocks of one source beyond the host's 10 a second
    int mutedDropped = 0;
    int blocksQueued = 0;
    int concealed = 0;        // the last block queued again for a lost one
    int queueOverflows = 0;
    int blocksPlayed = 0;     // handed to a decoding channel
};

const VoiceChatCounts& GetVoiceChatCounts();
// The capture device the headset opens at the next start: 255 the default voice capture (at
// start), 254 the default capture, else the n-th listed one; one that is not listed leaves the
// talker without a headset (it hears, and sends nothing).
void SetVoiceHeadsetDevice(int device);
// Sends a voice packet to a slot's machine (255: the host endpoint) in a network session, else
// into the loopback ring of the local talker serving the slot. False, the packet freed, when
// neither takes it.
bool SendVoicePacket(NetPacket* packet, int target, int headerBytes);
// The next received voice packet: the loopback rings first, then the network's type 24.
NetPacket* TakeVoicePacket();
