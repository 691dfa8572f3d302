// The voice packet (the payload of message type 24): a bit-packed header,
// least significant bit first within each byte and padded to whole bytes,
// then the GSM bytes of one 200 ms block (330) or none (a bare end marker).
//
//   to-all 1 | last block 1 | sequence 10 | source slot 6 | target slot 6 (to-all 0)
//                                                          | target mask 50 (to-all 1)
//
// The header is 3 or 9 bytes. The reader takes only what the voice routing
// can serve: slots below 50, a length of the header plus 0 or 330 bytes, a
// source the sending peer may speak for. The sequence rules say which block
// is new and how many concealment blocks go before it.
//
//   uint8_t bytes[kVoicePacketMaxBytes];
//   const int n = WriteVoicePacket(header, block, kVoiceBlockBytes, bytes, sizeof bytes);
//   VoicePacketView v;
//   if (ReadVoicePacket(bytes, n, &v) == VoicePacketCheck::kTaken) ...
#pragma once

#include <cstdint>

constexpr int kVoiceRoutingSlots = 50;
constexpr int kVoiceBlockBytes = 330;
constexpr int kVoiceSingleHeaderBytes = 3;
constexpr int kVoiceMaskHeaderBytes = 9;
constexpr int kVoicePacketMaxBytes = kVoiceMaskHeaderBytes + kVoiceBlockBytes;
constexpr int kVoiceSequenceModulo = 1024;
// An arrival this far below the last sequence, or less, is old or repeated.
constexpr int kVoiceOldSequenceSpan = 1003;
constexpr int kVoiceConcealmentLimit = 2;

struct VoicePacketHeader {
    bool toAll = false;
    bool lastBlock = false;
    uint16_t sequence = 0;    // modulo 1024
    uint8_t source = 0;       // routing slot of the talker
    uint8_t target = 0;       // when !toAll
    uint64_t targetMask = 0;  // when toAll: bit i, slot i is to hear the block
};

// Writes the header (3 or 9 bytes) and the block; the byte count, 0 when it does not fit, the
// block is neither 0 nor 330 bytes, or a slot or mask bit is 50 or above.
int WriteVoicePacket(const VoicePacketHeader& header, const uint8_t* block, int blockBytes, uint8_t* out,
                     int capacity);
int GetVoiceHeaderBytes(bool toAll);

enum class VoicePacketCheck {
    kTaken,
    kShort,       // shorter than its header
    kBadLength,   // neither the header alone nor the header and one block
    kBadSlot,     // a source, target or mask bit of 50 or more
};

struct VoicePacketView {
    VoicePacketHeader header;
    int headerBytes = 0;
    const uint8_t* block = nullptr;   // into the packet's bytes; null for an end marker
    int blockBytes = 0;
};

VoicePacketCheck ReadVoicePacket(const uint8_t* bytes, int length, VoicePacketView* out);

// May a packet naming `source` be taken from `peer`: the peer's own slot or its partner's, or
// any source from the host endpoint (64); in relay mode (3) any player of the session forwards.
bool IsVoiceSourceAllowed(int source, int peer, int partnerOfPeer, int transportMode, bool peerInSession);

// For a block arriving from a source whose last block was `last`: -1 when it is old or repeated
// (only while the source is active), else the concealment blocks to queue before it (0 to 2).
int VoiceConcealmentBlocks(bool sourceActive, uint16_t last, uint16_t sequence);
