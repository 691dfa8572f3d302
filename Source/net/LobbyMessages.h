// The four lobby messages between a joiner and the host: join request (type 4),
// join answer (5), session state (6, one per destination slot) and joiner
// info (7), as plain records with a writer and a reader each. Every reader
// consumes exactly the bits its writer wrote; fields from the network are
// checked as they are read (strings within their buffers, slots below 64, at
// most one extra slot, at most 64 add-on words, the simulator figures
// clamped), and a reader answers false when the message must be dropped
// (counted by GetDroppedLobbyMessages).
//
//   JoinRequest r; r.key = GetSessionJoinKey(); StringCopy(r.name, "alice", sizeof r.name);
//   BitStream s; s.BeginWrite(); WriteJoinRequest(s, r); s.EndWrite();
//   NetSendMessage(kNetHostPeer, 4, s);
//   ...  in.BeginRead(); JoinRequest got; if (ReadJoinRequest(in, &got)) ...
//
// The file block of the session state is written from the destination's
// FileSender and read into the joiner's FileReceiver (NetFileSender.h,
// NetFileReceiver.h); without them "nothing to send" is written and blocks
// read are dropped. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Source/net/SessionAddress.h"

class BitStream;
class FileReceiver;
class FileSender;

constexpr int kLobbyProtocolVersion = 1;
constexpr int kLobbyMaxExtraPlayers = 1;
constexpr int kLobbyMaxAddOns = 64;
constexpr int kLobbyClientKind = 1;
constexpr int kLobbyAutoNetClientKind = 3;
// Simulator figures a host may push to a joiner.
constexpr int kLobbyMaxSimLatencyMs = 2000;
constexpr int kLobbyMaxSimPercent = 100;

struct JoinRequest {
    int32_t version = kLobbyProtocolVersion;
    uint32_t key = 0;
    int32_t extraPlayers = 0;   // 3 bits on the wire; a reader refuses more than 1 later
    int32_t clientKind = kLobbyClientKind;
    char name[32] = {};
    uint64_t onlineId = 0;
    char extraName[66] = {};
    uint32_t rejoinKey = 0;
    uint32_t extraRejoinKey = 0;
    bool crashPresent = false;
    uint32_t crashAddress = 0;
    uint8_t reserved = 3;
    SessionAddress ownAddress;
    SessionAddress hostAddress;
    bool spectator = false;
};
void WriteJoinRequest(BitStream& s, const JoinRequest& r);
// Version, key and extra count: what the host decides admission on.
void ReadJoinRequestHead(BitStream& s, JoinRequest* r);
// The rest; false (dropped) when the head announced more than one extra player.
bool ReadJoinRequestBody(BitStream& s, JoinRequest* r);
bool ReadJoinRequest(BitStream& s, JoinRequest* r);

// Join answer: one 4-bit join-error code (1 full, 2 password, 4 version, 6 try again).
void WriteJoinAnswer(BitStream& s, int code);
int ReadJoinAnswer(BitStream& s);

struct LobbySlotState {
    bool inUse = false;
    bool hasOwner = false;
    int32_t owner = 0;
    int32_t ping = 0;        // ms, 10 bits
    int32_t bandwidth = 0;   // / 1024, 12 bits
    int32_t window = 0;      // / 1024, 12 bits
    char name[32] = {};
    bool autoAssignGame = false;
    bool autoAssignShell = false;
    bool team1 = true;
    uint64_t onlineId = 0;
    SessionAddress address;
};

struct SessionStateMessage {
    int32_t slot = 0;
    int32_t extraCount = 0;
    int32_t extraSlot = 0;
    SessionAddress destination;
    bool simulatorOn = false;
    int32_t simLatencyMs = 0;
    int32_t simBandwidthKB = 0;
    int32_t simLossPercent = 0;
    int32_t simJitterPercent = 0;
    bool dedicated = false;
    int32_t hostKind = 1;
    bool hostHasPlayer = false;
    int32_t hostPlayerSlot = 0;
    bool booted = false;
    bool leavePresent = false;
    bool leaveAcknowledged = false;
    int32_t hostPing = 0;
    int32_t hostBandwidth[2] = {};
    LobbySlotState slots[64];
    bool gameRunning = false;
    uint32_t tick = 0;   // 21 bits
    uint32_t key = 0;
    uint32_t extraKey = 0;
    uint64_t usedMask = 0;
    char missionName[64] = {};
    uint32_t teamNames[2] = {};
    int32_t addOnCount = 0;
    uint32_t addOns[kLobbyMaxAddOns] = {};
    uint32_t echo = 0;
    int32_t tickRate = 20;    // 10 bits
    int32_t tickDivisor = 1;  // 3 bits
    // The file block: the writer sends the sender's blocks (null: "nothing to
    // send"); the reader takes blocks into the receiver (null: dropped) and
    // gives the "nothing to send" bit and the number of blocks read.
    FileSender* fileSender = nullptr;
    FileReceiver* fileReceiver = nullptr;
    bool fileDone = true;
    int32_t fileBlocks = 0;
};
void WriteSessionState(BitStream& s, const SessionStateMessage& m);
// False (dropped) on a slot past 63, an extra count above 1 or a malformed
// file block. Of a slot not in use only `inUse` is written.
bool ReadSessionState(BitStream& s, SessionStateMessage* m);

struct JoinerInfo {
    char name[32] = {};
    bool flag = false;
    bool team1 = true;
    bool leaving = false;
    char sessionName[64] = {};
    char missionName[64] = {};
    uint32_t actionCounter = 0;   // 16 bits
    uint32_t sequence = 0;        // 24 bits
    int32_t slotCount = 0;        // at most 2
    int32_t slots[2] = {};
    uint64_t onlineId = 0;        // after the first slot
    // Acknowledgement block: complete, else the receiver's base chunk and window.
    bool ackComplete = true;
    uint32_t ackBase = 0;
    uint32_t ackWindow = 0;
};
void WriteJoinerInfo(BitStream& s, const JoinerInfo& j);
// False (dropped) on a slot past 63 or more than two listed slots.
bool ReadJoinerInfo(BitStream& s, JoinerInfo* j);

// A 64-slot mask as two 32-bit words, low word first (the lobby and launch messages').
void WriteSlotMask(BitStream& s, uint64_t mask);
uint64_t ReadSlotMask(BitStream& s);

// Network text made fit for logs and files: control characters dropped.
void StripControlCharacters(char* text);
// A received name fit for the log: control characters dropped, every byte that is no part of a
// UTF-8 character given as '?', cut at a character within `capacity` bytes (terminated).
void MakeLoggableName(char* out, size_t capacity, const char* name);

// Messages the readers above refused since start.
uint32_t GetDroppedLobbyMessages();
void ResetDroppedLobbyMessages();
