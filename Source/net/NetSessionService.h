// The session service: offering, searching and joining sessions, on the local
// network by UDP (direct mode: session query 0, session reply 1, details
// request 2, details reply 3) or as lobbies of the online service (online
// mode), with this machine's advertised address. Every operation returns at
// once; the session flow polls.
//
//   StartSessionHosting();  ... each update: ServeSessionRequests();
//   StartSessionSearch();   ... each update: PollSessionSearch();   // replies reach FinderAddSession
//   WriteDetailsRequest(s, nonce, attempt); NetSendMessage(peer, 2, s);
//   ReadDetailsReply(reply, &details);
//
// Discovery broadcasts go to NetGetBroadcastAddress (NetSocket.h). Loopback,
// link-local, RFC 1918 and this machine's own addresses count as private.
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/net/SessionAddress.h"

class BitStream;
class NetPacket;

constexpr int kSessionProtocol = 1;
constexpr int kSessionBuildKind = 1;
// The join-status code of a direct join (the connection is the joiner's).
constexpr int kJoinStatusDirect = 13;

void StartSessionSearch();
void PollSessionSearch();
void StopSessionSearch(bool closeGameSocket);
int GetSessionSearchProgress();
uint32_t GetSessionSearchNonce();
uint32_t GetSessionQueriesSent();

// False when this machine has no address to advertise (or the online half refused).
bool StartSessionHosting();
bool IsSessionHosting();
void ServeSessionRequests();
// True when a lobby of the online service was left (the lobby is cancelled).
bool StopSessionHosting();
// 3 accepts every build kind.
void SetDiscoveryFilter(int filter);
int GetDiscoveryFilter();

void JoinSession(const SessionAddress& target);
bool GetJoinSessionStatus(int* code);
void DropSession();

// This machine's own record, filled with its advertised address.
const SessionAddress& GetLocalSessionAddress();
// The same record as it stands (not filled again).
const SessionAddress& GetOwnSessionAddress();
// Empties the local record (all fields 0).
void ClearLocalSessionAddress();
SessionAddress& GetJoinTargetAddress();
// out: the record's online id and flag with the peer's source address (direct).
bool GetPeerSessionAddress(const SessionAddress& record, SessionAddress* out, int peer);
bool SessionAddressesMatch(const SessionAddress& a, const SessionAddress& b);
bool IsSessionServiceReady();
bool SessionUsesDirectSockets();

// Datagrams of types 0 and 1: answered as a query on a hosting machine, read as a reply otherwise.
void OnDiscoveryPacket(NetPacket* packet, const NetAddress& sender);

// Messages.
void WriteSessionQuery(BitStream& s, uint32_t nonce, int protocol, int buildKind);
void WriteSessionReply(BitStream& s, uint32_t nonce);
void WriteDetailsRequest(BitStream& s, uint32_t nonce, int attempt);
void WriteDetailsReply(BitStream& s, uint32_t nonce, int attempt);
struct SessionDetails {
    uint32_t nonce = 0;
    int32_t attempt = 0;
    char gameName[64] = {};
    char sessionName[32] = {};
    char missionName[32] = {};
    bool autoAim = false;
    bool autoAssignTeams = false;
    bool teamDamage = false;
    bool hasPassword = false;
    int32_t bots = 0;
    int32_t reinforcements[2] = {};
    int32_t players = 0;
    int32_t playerLimit = 0;
    int32_t serverType = 0;
    int32_t ticksPerSecond = 0;
    int32_t playersToLaunch = 0;
    int32_t difficulty = 0;
    bool showNames = false;
    int32_t spawnInvincibility = 0;
    bool heroes = false;
    int32_t heroUnlock = 0;
    int32_t heroUnlockValue = 0;
    int32_t heroTeam = 0;
    int32_t heroPlayer = 0;
    int32_t heroRespawn = 0;
    int32_t heroRespawnValue = 0;
};
void ReadDetailsReply(BitStream& s, SessionDetails* out);
// The host's session as the details reply and the lobby data describe it (texts cut to the record).
SessionDetails GetHostSessionDetails();

// Addresses in network order.
bool IsPrivateIPv4(uint32_t ip);
// The first RFC 1918 address of an up interface, else any other up one, else 127.0.0.1.
uint32_t FindPrivateHostAddress();
// The dotted text of FindPrivateHostAddress.
const char* GetHostAddressText();
