// The UDP sockets of direct mode (game socket, LAN broadcast sender and
// discovery listener) and the online SDK's peer-to-peer channels: datagrams
// in, each copied into a NetPacket and handed to NetOnDatagram; datagrams out
// to a peer's address. Everything is non-blocking and polled.
//
//   uint16_t port = OpenGameSocket(true);   // first free port from 3658; 0 when none
//   NetPollSocket();                         // at most 80 + 64 datagrams a poll
//   CloseGameSocket();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/NetAddress.h"

constexpr uint16_t kNetDefaultBasePort = 3658;
constexpr uint16_t kNetDiscoveryPort = 3656;
// Ports tried above the base before the game socket gives up.
constexpr int kNetBindAttempts = 64;
// Kernel receive buffer asked for the game socket (Linux charges its own
// bookkeeping to it: 32 KiB keeps only about 78 of 100 waiting 100-byte datagrams).
constexpr int kNetReceiveBufferBytes = 256 * 1024;
constexpr int kNetSendBufferBytes = 65536;

void NetStartup();
uint16_t OpenGameSocket(bool isHost);
void CloseGameSocket();
// The LAN discovery sockets: a sender to the broadcast address on the
// discovery port and a listener bound to that port (shared with other
// processes of the machine).
void OpenLanDiscoverySockets();
// SK_NET_DISCOVERY_PORT when it names a port (1..65535; games on other
// discovery ports do not see each other), else kNetDiscoveryPort.
uint16_t NetGetDiscoveryPort();
// SK_NET_BROADCAST when it names an IPv4 address (127.255.255.255 serves a
// machine without a LAN route), else 255.255.255.255; network order.
uint32_t NetGetBroadcastAddress();
void CloseLanDiscoverySockets();
bool IsGameSocketOpen();
int NetSendDatagram(int peer, const uint8_t* bytes, int length);
int NetSendVoiceDatagram(int peer, const uint8_t* bytes, int length);
void NetPollSocket();
void NetPollSdkPackets();
uint16_t NetGetGamePort();
void NetSetGamePort(uint16_t port);
uint16_t NetGetBasePort();
void NetSetBasePort(uint16_t port);
// The kernel's receive or send buffer size of the open game socket (as the
// system reports it, which on Linux counts its bookkeeping); 0 when closed.
int NetGetGameSocketBufferBytes(bool receive);

// Test seam: the receive and send calls of the game socket (null: the socket's own).
struct NetSocketIo {
    // Like recvfrom: bytes received, or -1 when nothing is waiting.
    int (*receive)(uint8_t* buffer, int capacity, NetAddress* sender) = nullptr;
    int (*send)(const uint8_t* bytes, int length, const NetAddress& to) = nullptr;
};
void NetSetSocketIo(const NetSocketIo& io);
