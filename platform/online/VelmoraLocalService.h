// The in-process online service behind our SDK layer, driven by tests: they
// queue packets for the instance to receive (player or host side), read what
// it sent, set lobby owners and pings, sign the user in, give the friend list
// and friends' game-join requests (both reach the listeners inside
// ProcessData), and make the next call fail.
//
//   velmora::local::Inject(false, 0x1234, bytes, n);     // arrives on channel 0
//   velmora::local::SentPacket p; velmora::local::TakeSent(&p);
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
// Keys cleared through ClearRichPresence, oldest first.
std::vector<std::string> ClearedPresenceKeys();
// Lobbies left through LeaveLobby, oldest first.
std::vector<api::VelmoraID> LeftLobbies();
// Forgets queues, owners, pings and the record of left lobbies.
void Clear();

}  // namespace velmora::local
