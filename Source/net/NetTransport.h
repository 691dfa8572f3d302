// Datagram transport: peers, the 5-byte datagram header, splitting messages
// into packets and reassembling them, sender mapping, the received queue the
// message handlers take from, the network clock, bandwidth budgets and the
// local-ack FIFOs. Peer numbers: 0-63 player slots, 64-66 host endpoints,
// 67 no role, 68 LAN broadcast, 69-132 temporary senders.
//
//   BitStream s; s.BeginWrite(); s.WriteBits(7, 3); s.EndWrite();
//   NetSendMessage(64, 11, s);                  // on the wire before it returns
//   BitStream in;
//   while (NetReceiveMessage(in, 11)) { in.BeginRead(); ...; in.FreePackets(); }
//
// Main thread only; NetQueuePacket re-enters the receive path.
#pragma once

#include <cstdint>

#include "Source/net/NetAddress.h"

class BitStream;
class NetPacket;

constexpr int kNetPeerCount = 67;         // peers 0-66 with slots
constexpr int kNetHostPeer = 64;
constexpr int kNetBroadcastPeer = 68;
constexpr int kNetFirstTempPeer = 69;
constexpr int kNetTempSenderCount = 64;
constexpr int kNetReassemblySlots = 64;
constexpr int kNetMaxMessageParts = 127;
// Reassembly slots one sender may hold at once.
constexpr int kNetReassemblySlotsPerSender = 8;

struct NetPeer {
    bool active = false;
    NetAddress address;
    int32_t kind = 1;
    float lastHeard = 0.0f;
    int32_t group = 1;
    int32_t ping = 250;
    int32_t linkFigure = 0;
    int32_t counterA = 0;
    int32_t counterB = 0;
    int32_t bandwidth = 65536;
    int32_t window = 65536;
    int32_t nextSequence = 0;
};

// Sending.
// False (and counted) when the stream failed for want of packets, has more
// than 127 packets or is empty. The stream is emptied either way.
bool NetSendMessage(int peer, int type, BitStream& stream);
void NetQueuePacket(int peer, int type, NetPacket* packet);
void NetQueueVoicePacket(int peer, NetPacket* packet, uint16_t sequence);
void NetFlushSendQueues();
// Header, simulator or delivery, bandwidth charge.
void NetPacketSend(NetPacket* packet);
void NetDeliverPacket(NetPacket* packet, int peer);

// Receiving.
void NetReceivePending();
// The socket layer's and the SDK's entry for each datagram; takes the packet.
void NetOnDatagram(NetPacket* packet, const NetAddress& sender);
// 30 as the second type means none.
NetPacket* NetTakePacket(int type, int otherType = 30);
NetPacket* NetTakePacketInRange(int lo, int hi);
bool NetReceiveMessage(BitStream& stream, int type);
bool NetReassembleMessage(NetPacket* packet, BitStream& stream);
void NetExpireReassembly(uint16_t sequence, int peer);
// Packets waiting in the received queue / reassembly slots in use.
int NetReceivedCount();
int NetReassemblySlotsInUse();

// Peers and addresses.
void NetInitPeers();
void NetResetTransport(bool missionLoad);
void NetResetPeer(int peer);
void NetTouchAllPeers();
NetPeer* NetGetPeer(int peer);
bool NetIsPeerActive(int peer);
void NetSetPeerAddress(int peer, const NetAddress& address);
// Peers 0-66: the slot's address; 69-132: the temporary entry's. Null otherwise.
const NetAddress* NetGetPeerAddress(int peer);
int NetFindSenderPeer(const NetAddress& address, int type);
int NetFindTempSender(const NetAddress& address);
bool NetSameEndpoint(int a, int b);
// Host types are looked up among the host endpoints only.
bool NetIsHostToClientType(int type);

float NetGetPeerLastHeard(int peer);
float* NetGetPeerLastHeardRef(int peer);
int NetGetPeerKind(int peer);
void NetSetPeerKind(int peer, int kind);
int NetGetPeerGroup(int peer);
int* NetGetPeerGroupRef(int peer);
int NetGetPeerPing(int peer);
void NetSetPeerPing(int peer, int ping);
int NetGetPeerLinkFigure(int peer);
void NetSetPeerLinkFigure(int peer, int figure);
void NetSetPeerCounterA(int peer, int value);
void NetSetPeerCounterB(int peer, int value);
void NetGetPeerBandwidth(int peer, int* bandwidth, int* window);
void NetSetPeerBandwidth(int peer, int bandwidth, int window);
void NetGetTrafficTotals(uint32_t* bytesReceived, uint32_t* bytesSent);
void NetClearOwnPeerGroup();

// Clock and budgets.
float GetNetTime();
void NetAdvanceClock(bool capJump);
void NetPump();
bool NetIsBandwidthExceeded(int group);
void NetApplyBandwidthSetting();
void NetSetBandwidthPercent(int percent);
int NetGetBandwidthPercent();
// The update size limit in bytes (1024 by default).
int NetGetUpdateSizeLimit();
void NetSetUpdateSizeLimit(int bytes);
float NetGetBandwidthBucket(int group);
int NetGetBandwidthRate(int group);
// Test seam: the counter NetAdvanceClock reads (null: the performance counter).
void NetSetClockCounter(uint64_t (*counter)(), uint64_t frequency);

// Local-ack FIFOs of the two local players (three values each).
// False when the FIFO is full or local is not 0 or 1.
bool NetPushLocalAck(uint32_t value, int local);
bool NetLocalAckFrontIs(uint32_t value, int local);
void NetPopLocalAck(int local);
int NetLocalAckCount(int local);

// Pool shortage releases.
void NetFreeReceivedPackets();
// The host's recorded controlled-object states (none are kept yet).
void NetReleaseRecordedStates();

// Messages refused by NetSendMessage (failed, empty or too long) since start.
uint32_t NetGetDroppedMessageCount();

// Slot and endpoint counts of the session.
int NetGetSlotCount();
void NetSetSlotCount(int count);
int NetGetHostEndpointCount();
void NetSetHostEndpointCount(int count);
