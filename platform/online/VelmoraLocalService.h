// The online service behind our SDK layer. In-process, tests drive it: they
// queue packets for the instance to receive (player or host side), read what
// it sent, set lobby owners and pings, sign the user in, give the friend list
// and friends' game-join requests (both reach the listeners inside
// ProcessData), and make the next call fail.
//
// Lobbies live in the service: a signed-in user creates, lists, reads, joins
// and leaves them; without the loopback channel the instance holds its own.
// A sign-in with a ticket and a persona name makes the user of that persona
// (its id is UserIdForPersona). SK_VELMORA_FRIENDS lists the personas on the
// friend list (comma-separated). When SK_VELMORA_LOOPBACK names a port, the
// instance joins the service on 127.0.0.1 there (the first instance on the
// port holds the service; 0: a free port, see LoopbackServicePort), a
// game-join request one user sends reaches the other's instance, and the
// networking interfaces carry packets between instances: a packet sent to a
// lobby reaches its owner's host side (from members only), one sent to a user
// that user's player side (when the two share a lobby); the round trip to a
// peer packets go to is probed once a second (GetPingWith).
//
//   velmora::local::Inject(false, 0x1234, bytes, n);     // arrives on channel 0
//   velmora::local::SentPacket p; velmora::local::TakeSent(&p);
//   velmora::local::SendGameJoinRequest(UserIdForPersona("tst_pilot"), "connect 7");
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/online/VelmoraSdk.h"

namespace velmora::local {

struct SentPacket {
    api::VelmoraID peer;
    bool host;
    int sendKind;
    uint8_t channel;
    std::vector<uint8_t> bytes;
};

void Inject(bool hostSide, api::VelmoraID sender, const void* bytes, uint32_t length, uint8_t channel = 0);
bool TakeSent(SentPacket* out);
size_t PendingCount(bool hostSide);
void SetLobbyOwner(api::VelmoraID lobby, api::VelmoraID owner);
void SetPing(api::VelmoraID peer, int ms);
// The next SendPacket, read or lobby call fails and sets the error manager's error.
void FailNextCall();
void SetSignedIn(bool signedIn, api::VelmoraID self = 0x1000);
void SetPersonaName(const char* name);
// The friend list a request returns (ids and persona names, in order).
void SetFriends(const std::vector<std::pair<api::VelmoraID, std::string>>& friends);
// The next friend-list request fails.
void FailNextFriendList();
// A friend's game-join request, delivered at the next ProcessData.
void InjectGameJoinRequest(api::VelmoraID from, const char* connectionString);
size_t RegisteredListenerCount(int type);
// The user id a sign-in with this persona name gets (never 0).
api::VelmoraID UserIdForPersona(const char* persona);
// The next ticket sign-in fails with this reason.
void FailNextSignIn(int reason);
// The signed-in user loses the sign-in at the next ProcessData.
void LoseSignIn();
// Ticket sign-ins asked of the user interface.
size_t SignInRequestCount();
// Requests made through the stats interface.
size_t StatsRequestCount();
// The signed-in user's game-join request to another user of the loopback
// service (it arrives there as the friend's request). False without the
// loopback channel or a signed-in user.
bool SendGameJoinRequest(api::VelmoraID to, const char* connectionString);
// Lobby data values set through the matchmaking interface.
size_t LobbyDataWriteCount();
// The loopback service's port (0: no channel), and whether the hub answered
// this instance's user.
uint16_t LoopbackServicePort();
bool IsLoopbackWelcomed();
// Keys cleared through ClearRichPresence, oldest first.
std::vector<std::string> ClearedPresenceKeys();
// Lobbies left through LeaveLobby, oldest first.
std::vector<api::VelmoraID> LeftLobbies();
// The largest peer-to-peer packet the service carries.
constexpr uint32_t kMaxPeerPacketBytes = 4000;
// A message of the service for this instance, read at the next ProcessData
// as if the loopback channel had brought it; a lobby request as an instance
// sends it, answered by the instance's own lobbies (tests and fuzzing).
void DeliverServiceMessage(const uint8_t* bytes, size_t length);
void DeliverServiceRequest(const uint8_t* bytes, size_t length);
// Forgets queues, owners, pings and the record of left lobbies.
void Clear();

}  // namespace velmora::local
