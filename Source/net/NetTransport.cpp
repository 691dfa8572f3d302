/*
 * Carries messages between bit streams and peers. Outgoing parts are numbered, queued per peer and
 * passed to the simulator, the loopback chain or the wire, while incoming datagrams are matched to
 * a peer by address, collected in one received chain and taken out by type. A message of several
 * parts waits in a reassembly slot until it is whole. A packet's peer_ is the destination on the
 * way out and the sender on the way in, and a packet belongs to whichever chain or function holds
 * it. The net clock drains the traffic buckets and stamps when peers were last heard, so
 * NetAdvanceClock has to run regularly.
 */
#include "Source/net/NetTransport.h"

#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "online/TzOnline.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransportLocal.h"
#include "platform/online/VelmoraSdk.h"
#include "platform/win32/Win32.h"

namespace {

// A short-lived peer number for an address outside the peer table. A lastUsed of 0 marks a free
// entry, so a used one must hold a value above 0.
struct TempSender {
    float lastUsed = 0.0f;
    NetAddress address;
};

// Acknowledgement values for one local player, oldest in values[0]. Entries from count upward are
// stale.
struct AckFifo {
    uint32_t values[3] = {};
    int count = 0;
};

NetPeer s_peers[kNetPeerCount];
// Packets for an inactive peer stay here until a flush finds the peer active.
BitStream s_sendQueues[kNetPeerCount];
BitStream s_received;
// A non-empty slot holds parts of one message, identified by the sequence, type and peer of its
// front packet.
BitStream s_reassembly[kNetReassemblySlots];
TempSender s_temp[kNetTempSenderCount];
BitStream s_loopback;
AckFifo s_acks[2];
int s_slotCount = 1;
int s_hostEndpointCount = 1;

// Clock.
float s_netTime = 0.0f;
uint64_t (*s_counter)() = nullptr;
uint64_t s_frequency = 0;
// The counter reading up to which s_netTime has already been advanced.
uint64_t s_stamp = 0;

uint32_t s_bytesReceived = 0;
uint32_t s_bytesSent = 0;
// Bits sent but not yet drained, with index 0 for group 0 and index 1 for any other group. s_rate
// holds the matching drain in bits per second.
float s_bucket[2] = {};
int32_t s_rate[2] = {10485760, 307200};
int s_bandwidthPercent = 100;
int s_updateSizeLimit = 1024;
// The reassembly slot that NetFreeReceivedPackets empties next.
int s_rotatingSlot = 0;
uint32_t s_droppedMessages = 0;

uint64_t ReadCounter() {
    if (s_counter != nullptr) return s_counter();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    return static_cast<uint64_t>(c.QuadPart);
}

// The result is at least 1, because NetAdvanceClock divides by it.
uint64_t CounterFrequency() {
    if (s_counter != nullptr) return s_frequency > 0 ? s_frequency : 1;
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart > 0 ? static_cast<uint64_t>(f.QuadPart) : 1;
}

bool ValidPeer(int peer) { return peer >= 0 && peer < kNetPeerCount; }
bool ValidTemp(int peer) { return peer >= kNetFirstTempPeer && peer < kNetFirstTempPeer + kNetTempSenderCount; }

// The link values a shell load and a peer reset give back (kind, counter B,
// address and send queue are the callers').
void ResetPeerLink(NetPeer& p) {
    p.active = false;
    p.ping = 250;
    p.linkFigure = 0;
    p.counterA = 0;
    p.bandwidth = 65536;
    p.window = 65536;
    p.group = 1;
}

void FreeChain(BitStream& chain) {
    while (NetPacket* p = chain.PopFront()) FreeNetPacket(p);
}

// With direct sockets the IP and port alone decide the match; otherwise the whole-address
// comparison is used.
bool AddressesEqual(const NetAddress& a, const NetAddress& b) {
    return NetUsesDirectSockets() ? NetAddressSameIpPort(a, b) : NetAddressEquals(a, b);
}

bool IsLocalDestination(int peer) {
    // An unset local slot is -1, so without this test a peer of -1 would count as local.
    if (peer < 0) return false;
    if (peer == GetLocalPlayerSlot(0) || peer == GetLocalPlayerSlot(1)) return true;
    const int endpoint = GetHostEndpointIndex();
    return endpoint >= 0 && peer == kNetHostPeer + endpoint;
}

// Hearing from a player slot also refreshes its partner slot, so neither falls silent while the
// other is still sending. A peer number outside the table is ignored.
void TouchPeer(int peer) {
    if (!ValidPeer(peer)) return;
    s_peers[peer].lastHeard = GetNetTime();
    if (peer < kNetPlayerSlots) {
        const int partner = GetNetPlayer(peer).partnerSlot_;
        if (ValidPeer(partner)) s_peers[partner].lastHeard = GetNetTime();
    }
}

int SlotsHeldBy(int peer) {
    int n = 0;
    for (const BitStream& slot : s_reassembly)
        if (!slot.Empty() && slot.Front()->peer_ == peer) ++n;
    return n;
}

}  // namespace

// ---------------------------------------------------------------------------
// Sending
// ---------------------------------------------------------------------------

bool NetSendMessage(int peer, int type, BitStream& stream) {
    // The count is taken before the loop because each PopFront shrinks the stream. A failed, empty
    // or oversized message is freed and counted as dropped, and it uses up no sequence number.
    const int n = stream.Count();
    if (stream.Failed() || n == 0 || n > kNetMaxMessageParts) {
        stream.FreePackets();
        ++s_droppedMessages;
        return false;
    }
    uint16_t sequence = 0;
    // Sequences are 16 bits wide and wrap, so 65535 is followed by 0. A peer outside the table has
    // no counter, and its messages go out with sequence 0.
    if (ValidPeer(peer)) sequence = static_cast<uint16_t>(s_peers[peer].nextSequence++ & 0xFFFF);
    if (ValidPeer(peer)) s_peers[peer].nextSequence &= 0xFFFF;
    for (int i = 0; i < n; ++i) {
        NetPacket* p = stream.PopFront();
        // All parts share one sequence: a message of three packets goes out as parts 0, 1 and 2 of
        // 3, which is what the receiver uses to put it together.
        p->SetParts(sequence, static_cast<uint8_t>(i), static_cast<uint8_t>(n));
        NetQueuePacket(peer, type, p);
    }
    stream.BeginWrite();
    return true;
}

// Takes ownership of the packet. The flush and the poll run at once, so a packet addressed to this
// machine can already be in the received chain on return, unless the simulator holds it.
void NetQueuePacket(int peer, int type, NetPacket* packet) {
    if (packet == nullptr) return;
    packet->peer_ = static_cast<uint8_t>(peer);
    packet->type_ = static_cast<uint8_t>(type);
    // A temporary sender has no send queue, so its packet skips the wait for an active peer.
    if (ValidPeer(peer)) s_sendQueues[peer].PushBack(packet);
    else NetPacketSend(packet);
    NetFlushSendQueues();
    NetReceivePending();
}

void NetQueueVoicePacket(int peer, NetPacket* packet, uint16_t sequence) {
    if (packet == nullptr) return;
    // A voice packet is always a complete message of one part, and its sequence comes from the
    // caller instead of the peer's counter.
    packet->SetParts(sequence, 0, 1);
    NetQueuePacket(peer, 24, packet);
}

// Sends in queue order for player slots below the slot count and for the host endpoints. Queues of
// inactive peers, and of slots at or above the count, are left as they are.
void NetFlushSendQueues() {
    auto flush = [](int peer) {
        if (!ValidPeer(peer) || !s_peers[peer].active) return;
        while (NetPacket* p = s_sendQueues[peer].PopFront()) NetPacketSend(p);
    };
    for (int peer = 0; peer < s_slotCount && peer < kNetPlayerSlots; ++peer) flush(peer);
    for (int i = 0; i < s_hostEndpointCount && i < 3; ++i) flush(kNetHostPeer + i);
}

void NetPacketSend(NetPacket* packet) {
    if (packet == nullptr) return;
    packet->WriteHeader();
    // Destination and size are read before the hand-over, because NetDeliverPacket may free the
    // packet.
    const int destination = packet->peer_;
    const int size = packet->DatagramLength();
    if (NetSimulatorApplies(destination)) NetSimulatorQueue(packet, destination);
    else NetDeliverPacket(packet, destination);
    // Each datagram is charged to its group's bucket in bits plus a fixed 224, so 100 bytes cost
    // 800 + 224 = 1024. Traffic to kNetHostPeer is not charged.
    if (ValidPeer(destination) && destination != kNetHostPeer) {
        const int g = s_peers[destination].group == 0 ? 0 : 1;
        s_bucket[g] += static_cast<float>(size * 8 + 224);
    }
}

// Consumes the packet. A local destination keeps the packet itself in the loopback chain and adds
// nothing to the bytes-sent total; otherwise the bytes are handed to the socket layer and the
// packet is freed.
void NetDeliverPacket(NetPacket* packet, int peer) {
    if (packet == nullptr) return;
    if (IsLocalDestination(peer)) {
        s_loopback.PushBack(packet);
        return;
    }
    const uint8_t* bytes = packet->Buffer() + packet->headerStart_;
    const int length = packet->DatagramLength();
    // The first datagram byte is the message type, and type 24 takes the voice route.
    if (length > 0 && bytes[0] == 24) NetSendVoiceDatagram(peer, bytes, length);
    else NetSendDatagram(peer, bytes, length);
    s_bytesSent += static_cast<uint32_t>(length > 0 ? length : 0);
    FreeNetPacket(packet);
}

// With free false the chain is restarted without returning its packets through FreeNetPacket.
void NetClearLoopback(bool free) {
    if (free) FreeChain(s_loopback);
    else s_loopback.BeginWrite();
}

// ---------------------------------------------------------------------------
// Receiving
// ---------------------------------------------------------------------------

void NetReceivePending() {
    if (NetUsesDirectSockets()) NetPollSocket();
    else NetPollSdkPackets();
    while (NetPacket* p = s_loopback.PopFront()) {
        // A loopback packet was written by this machine: its header is whole.
        p->ReadHeader();
        // A loopback packet carries no address, so its type tells the sender: host-to-client types
        // come from the host peer, others from local slot 0. An unset slot (-1) is stored as 0
        // because peer_ is unsigned, while TouchPeer still gets -1 and ignores it.
        const int sender = NetIsHostToClientType(p->type_) ? kNetHostPeer : GetLocalPlayerSlot(0);
        p->peer_ = static_cast<uint8_t>(sender < 0 ? 0 : sender);
        TouchPeer(sender);
        s_received.PushBack(p);
    }
}

// The direction of a type decides the sender of loopback packets and the part of the peer table
// that NetFindSenderPeer searches.
bool NetIsHostToClientType(int type) {
    switch (type) {
    case 1: case 3: case 5: case 6: case 8: case 9: case 10: case 12: case 13:
    case 14: case 15: case 20: case 21: case 23: case 27: case 29:
        return true;
    default:
        return false;
    }
}

// Takes ownership of the packet: each path frees it, hands it to another handler or puts it in the
// received chain with peer_ set.
void NetOnDatagram(NetPacket* packet, const NetAddress& sender) {
    if (packet == nullptr) return;
    const int length = packet->DatagramLength();
    s_bytesReceived += static_cast<uint32_t>(length > 0 ? length : 0);
    if (length <= 0) {
        FreeNetPacket(packet);
        return;
    }
    const int t = packet->Buffer()[packet->headerStart_];
    // These types are 30 or above and would be discarded by the type limit below, so they have to
    // be picked out before it.
    if (t == 59 || t == 92 || t == 253 || t == 254) {
        NetOnQueryDatagram(packet, sender);
        return;
    }
    // Unknown types and game datagrams too short for their header.
    if (t >= 30 || !packet->ReadHeader()) {
        FreeNetPacket(packet);
        return;
    }
    if (t == 0 || t == 1) {
        NetOnLobbyDatagram(packet, sender);
        return;
    }
    int peer;
    if (t == 28) {
        // The request is checked before the sender gets a temporary entry, so an invalid one does
        // not use up an entry.
        peer = RemoteAdminIsValidRequest(packet) ? NetFindTempSender(sender) : -1;
    } else {
        peer = NetFindSenderPeer(sender, t);
        if (peer == -1) {
            // A sender missing from the peer table gets a temporary number for type 4, and with
            // direct sockets also for types 2 and 3. Other types from unknown addresses are
            // dropped.
            const bool acceptable = t == 4 || (NetUsesDirectSockets() && (t == 2 || t == 3));
            if (acceptable) peer = NetFindTempSender(sender);
        }
    }
    if (peer == -1) {
        FreeNetPacket(packet);
        return;
    }
    packet->peer_ = static_cast<uint8_t>(peer);
    if (ValidPeer(peer)) TouchPeer(peer);
    s_received.PushBack(packet);
}

// Takes out the oldest packet of either type and passes ownership to the caller, leaving the rest
// in order. The walk ends at Back() instead of relying on the last packet's Next().
NetPacket* NetTakePacket(int type, int otherType) {
    for (NetPacket* p = s_received.Front(); p != nullptr; p = p == s_received.Back() ? nullptr : p->Next()) {
        if (p->type_ == type || p->type_ == otherType) {
            s_received.Remove(p);
            return p;
        }
    }
    return nullptr;
}

NetPacket* NetTakePacketInRange(int lo, int hi) {
    for (NetPacket* p = s_received.Front(); p != nullptr; p = p == s_received.Back() ? nullptr : p->Next()) {
        if (p->type_ >= lo && p->type_ <= hi) {
            s_received.Remove(p);
            return p;
        }
    }
    return nullptr;
}

// A part that completes nothing moves into a reassembly slot and the loop goes on, so false means
// that no whole message of this type is available yet.
bool NetReceiveMessage(BitStream& stream, int type) {
    while (NetPacket* p = NetTakePacket(type)) {
        if (NetReassembleMessage(p, stream)) return true;
    }
    return false;
}

// Owns the packet on every path. The stream is replaced only when a whole message is ready, with
// its parts in index order; on false its earlier contents are untouched.
bool NetReassembleMessage(NetPacket* packet, BitStream& stream) {
    if (packet == nullptr) return false;
    // Expiry runs first so that slots held by this sender's old unfinished messages are free
    // before this packet looks for one.
    NetExpireReassembly(packet->sequence_, packet->peer_);
    if (packet->partCount_ == 1 && packet->partIndex_ == 0) {
        stream.FreePackets();
        stream.PushBack(packet);
        return true;
    }
    // This also rejects a part count of 0, since no index is below it.
    if (packet->partIndex_ >= packet->partCount_) {
        FreeNetPacket(packet);
        return false;
    }
    BitStream* slot = nullptr;
    for (BitStream& s : s_reassembly) {
        if (s.Empty()) continue;
        const NetPacket* first = s.Front();
        if (first->sequence_ == packet->sequence_ && first->type_ == packet->type_ && first->peer_ == packet->peer_) {
            slot = &s;
            break;
        }
    }
    if (slot != nullptr) {
        // A part that disagrees with the message's first part on the count belongs to no message.
        if (slot->Front()->partCount_ != packet->partCount_) {
            FreeNetPacket(packet);
            return false;
        }
        // A repeated part replaces the earlier copy. That keeps the indexes in a slot distinct, so
        // the slot's count alone shows whether the message is complete.
        for (NetPacket* p = slot->Front(); p != nullptr;) {
            NetPacket* next = p == slot->Back() ? nullptr : p->Next();
            if (p->partIndex_ == packet->partIndex_) {
                slot->Remove(p);
                FreeNetPacket(p);
            }
            p = next;
        }
        slot->PushBack(packet);
        const int count = packet->partCount_;
        if (slot->Count() != count) return false;
        stream.FreePackets();
        // Parts are put in order by rotating the slot: a packet that is not the wanted one goes to
        // the back. With arrival order 2, 0, 1, looking for 0 moves 2 to the back and takes 0,
        // leaving 1, 2, which are then taken in turn.
        for (int j = 0; j < count; ++j) {
            // Every index below count is present exactly once.
            for (int k = 0; k < slot->Count(); ++k) {
                NetPacket* p = slot->PopFront();
                if (p->partIndex_ == j) {
                    stream.PushBack(p);
                    break;
                }
                slot->PushBack(p);
            }
        }
        return true;
    }
    // The cap per sender keeps one peer's unfinished messages from filling the slots that others
    // need.
    if (SlotsHeldBy(packet->peer_) >= kNetReassemblySlotsPerSender) {
        FreeNetPacket(packet);
        return false;
    }
    // The first part of a message opens a free slot. It cannot complete the message, because
    // single-part messages were returned above. With no free slot the part is dropped.
    for (BitStream& s : s_reassembly) {
        if (s.Empty()) {
            s.BeginWrite();
            s.PushBack(packet);
            return false;
        }
    }
    FreeNetPacket(packet);
    return false;
}

// Frees this peer's slots whose sequence lies 16 to 272 behind the given one, modulo 65536. For
// 1000 that is 728 to 984. For 100 the bounds are f = 65364 and e = 84, so the range wraps and
// covers 65364 and up as well as 84 and down. Messages fewer than 16 behind are kept, which allows
// parts to arrive out of order.
void NetExpireReassembly(uint16_t sequence, int peer) {
    const uint16_t e = static_cast<uint16_t>(sequence - 16);
    const uint16_t f = static_cast<uint16_t>(e - 256);
    for (BitStream& s : s_reassembly) {
        if (s.Empty() || s.Front()->peer_ != peer) continue;
        const uint16_t q = s.Front()->sequence_;
        const bool inRange = f < e ? (f <= q && q <= e) : (q <= e || q >= f);
        if (inRange) FreeChain(s);
    }
}

int NetReceivedCount() { return s_received.Count(); }

int NetReassemblySlotsInUse() {
    int n = 0;
    for (const BitStream& s : s_reassembly)
        if (!s.Empty()) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Peers and addresses
// ---------------------------------------------------------------------------

void NetInitPeers() {
    for (NetPeer& p : s_peers) {
        p = NetPeer{};
        p.lastHeard = GetNetTime();
    }
    NetStartup();
}

// Packet pools are initialised first, then the chains are restarted with BeginWrite instead of
// being freed packet by packet. A mission load keeps the peers' addresses, link values and local
// slots, but sequences, byte totals, acknowledgements and temporary senders start afresh either
// way.
void NetResetTransport(bool missionLoad) {
    InitNetPacketPools();
    for (BitStream& q : s_sendQueues) q.BeginWrite();
    s_received.BeginWrite();
    for (BitStream& s : s_reassembly) s.BeginWrite();
    s_loopback.BeginWrite();

    // The clock restarts before the peers take lastHeard from it below, so they start at 0 and not
    // at a time from the old clock.
    s_stamp = ReadCounter();
    s_netTime = 0.0f;
    if (!missionLoad) {
        NetSetLocalSlot(0, -1);
        NetSetLocalSlot(1, -1);
    }
    s_bytesReceived = 0;
    s_bytesSent = 0;
    for (NetPeer& p : s_peers) {
        p.nextSequence = 0;
        if (!missionLoad) {
            ResetPeerLink(p);
            p.kind = 1;
        }
        p.lastHeard = GetNetTime();
    }
    for (AckFifo& f : s_acks) f = AckFifo{};
    for (TempSender& t : s_temp) t = TempSender{};

    // Without a network game this machine is the host and owns the player slots. A mission load
    // assigns a slot per local player, so with one player the slots are 0 and -1; otherwise both 0
    // and 1 are set.
    if (!IsNetGameActive() && !IsNetGamePending()) {
        if (!missionLoad) {
            NetSetLocalSlot(0, 0);
            NetSetLocalSlot(1, 1);
        } else {
            NetSetLocalSlot(0, GetLocalPlayerCount() >= 1 ? 0 : -1);
            NetSetLocalSlot(1, GetLocalPlayerCount() >= 2 ? 1 : -1);
        }
        NetSetAmHost(true);
    }
}

void NetResetPeer(int peer) {
    if (!ValidPeer(peer)) return;
    // Received packets and half-built messages of this peer are removed so that the next holder of
    // the number does not inherit them. The next pointer is read before the packet is freed.
    for (NetPacket* p = s_received.Front(); p != nullptr;) {
        NetPacket* next = p == s_received.Back() ? nullptr : p->Next();
        if (p->peer_ == peer) {
            s_received.Remove(p);
            FreeNetPacket(p);
        }
        p = next;
    }
    for (BitStream& s : s_reassembly)
        if (!s.Empty() && s.Front()->peer_ == peer) FreeChain(s);
    NetPeer& p = s_peers[peer];
    // The id is saved before the address is cleared, because for the host peer it names the lobby
    // to leave.
    const uint64_t onlineId = p.address.onlineId;
    ResetPeerLink(p);
    p.lastHeard = 0.0f;
    p.nextSequence = 0;
    if (peer == kNetHostPeer && onlineId != 0) {
        tz::OnlineHeapScope heap;
        if (velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance()) {
            v->GetMatchmaking()->LeaveLobby(onlineId);
            tz::checkError();
        }
    }
    p.address = NetAddress{};
    NetAddressSetIpPort(p.address, 0, 0);
}

void NetTouchAllPeers() {
    for (NetPeer& p : s_peers) p.lastHeard = GetNetTime();
}

NetPeer* NetGetPeer(int peer) { return ValidPeer(peer) ? &s_peers[peer] : nullptr; }
bool NetIsPeerActive(int peer) { return ValidPeer(peer) && s_peers[peer].active; }

// Setting an address also activates the peer, so packets already queued for it go out at the next
// flush that covers it.
void NetSetPeerAddress(int peer, const NetAddress& address) {
    if (!ValidPeer(peer)) return;
    s_peers[peer].address = address;
    s_peers[peer].active = true;
    s_peers[peer].lastHeard = GetNetTime();
}

const NetAddress* NetGetPeerAddress(int peer) {
    if (ValidPeer(peer)) return &s_peers[peer].address;
    if (ValidTemp(peer)) return &s_temp[peer - kNetFirstTempPeer].address;
    return nullptr;
}

// Returns the first matching peer or -1. Host-to-client types are searched from kNetHostPeer
// upward, so a lower-numbered entry with the same address is not mistaken for the host.
int NetFindSenderPeer(const NetAddress& address, int type) {
    const bool hostType = NetIsHostToClientType(type);
    NetAddress compared = address;
    if (hostType && !NetUsesDirectSockets()) {
        const uint64_t lobby = GetCurrentLobbyId();
        tz::OnlineHeapScope heap;
        velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance();
        // Without direct sockets the host peer is addressed by lobby id while packets arrive under
        // the owner's own id. The owner's id is swapped for the lobby id so that the two compare
        // equal.
        if (lobby != 0 && v != nullptr && v->GetMatchmaking()->GetLobbyOwner(lobby) == address.onlineId)
            compared.onlineId = lobby;
    }
    const int from = hostType ? kNetHostPeer : 0;
    for (int peer = from; peer < kNetPeerCount; ++peer)
        if (AddressesEqual(s_peers[peer].address, compared)) return peer;
    return -1;
}

int NetFindTempSender(const NetAddress& address) {
    const float now = GetNetTime();
    // Known addresses are looked for in a full pass first. Taking a free entry in the same pass
    // could give a returning sender a second number.
    for (int i = 0; i < kNetTempSenderCount; ++i) {
        if (s_temp[i].lastUsed != 0.0f && AddressesEqual(s_temp[i].address, address)) {
            s_temp[i].lastUsed = now;
            return kNetFirstTempPeer + i;
        }
    }
    for (int i = 0; i < kNetTempSenderCount; ++i) {
        // An entry idle for more than 1 s is given to the new sender, so a temporary number is
        // good only for prompt replies. If all entries are busy the result is -1 and the packet is
        // dropped.
        if (s_temp[i].lastUsed == 0.0f || now - s_temp[i].lastUsed > 1.0f) {
            s_temp[i].address = address;
            // A sender heard at clock 0 must still count as in use.
            s_temp[i].lastUsed = now > 0.0f ? now : 1e-6f;
            return kNetFirstTempPeer + i;
        }
    }
    return -1;
}

// Local slot 0 matches nothing but itself, whatever address its table entry holds.
bool NetSameEndpoint(int a, int b) {
    if (a == b) return true;
    const int local0 = GetLocalPlayerSlot(0);
    if (a == local0 || b == local0) return false;
    const NetAddress* x = NetGetPeerAddress(a);
    const NetAddress* y = NetGetPeerAddress(b);
    return x != nullptr && y != nullptr && AddressesEqual(*x, *y);
}

float NetGetPeerLastHeard(int peer) { return ValidPeer(peer) ? s_peers[peer].lastHeard : 0.0f; }
// The pointer leads into the peer table, so a write through it changes the live value.
float* NetGetPeerLastHeardRef(int peer) { return ValidPeer(peer) ? &s_peers[peer].lastHeard : nullptr; }
int NetGetPeerKind(int peer) { return ValidPeer(peer) ? s_peers[peer].kind : 0; }
void NetSetPeerKind(int peer, int kind) {
    if (ValidPeer(peer)) s_peers[peer].kind = kind;
}
int NetGetPeerGroup(int peer) { return ValidPeer(peer) ? s_peers[peer].group : 1; }
int* NetGetPeerGroupRef(int peer) { return ValidPeer(peer) ? &s_peers[peer].group : nullptr; }

// A live figure from the SDK wins when the peer has an online id. A negative answer means none is
// available, and the stored ping is used.
int NetGetPeerPing(int peer) {
    if (!ValidPeer(peer)) return 0;
    const NetPeer& p = s_peers[peer];
    if (p.address.onlineId != 0) {
        tz::OnlineHeapScope heap;
        if (velmora::api::IVelmora* v = velmora::api::VelmoraFactory::GetInstance()) {
            const int ping = v->GetNetworking()->GetPingWith(p.address.onlineId);
            if (ping >= 0) return ping;
        }
    }
    return p.ping;
}

void NetSetPeerPing(int peer, int ping) {
    if (ValidPeer(peer)) s_peers[peer].ping = ping;
}
int NetGetPeerLinkFigure(int peer) { return ValidPeer(peer) ? s_peers[peer].linkFigure : 0; }
void NetSetPeerLinkFigure(int peer, int figure) {
    if (ValidPeer(peer)) s_peers[peer].linkFigure = figure;
}
void NetSetPeerCounterA(int peer, int value) {
    if (ValidPeer(peer)) s_peers[peer].counterA = value;
}
void NetSetPeerCounterB(int peer, int value) {
    if (ValidPeer(peer)) s_peers[peer].counterB = value;
}

void NetGetPeerBandwidth(int peer, int* bandwidth, int* window) {
    const NetPeer* p = NetGetPeer(peer);
    if (bandwidth) *bandwidth = p ? p->bandwidth : 0;
    if (window) *window = p ? p->window : 0;
}

void NetSetPeerBandwidth(int peer, int bandwidth, int window) {
    if (!ValidPeer(peer)) return;
    s_peers[peer].bandwidth = bandwidth;
    s_peers[peer].window = window;
    // On the host, the host peer's bandwidth also sets the send budget: bucket 0 at full rate with
    // direct sockets, otherwise bucket 1 scaled by the percentage. A bandwidth of 65536 at 50
    // percent gives 32768 bits per second. The product is taken in 64 bits so that it cannot
    // overflow.
    if (GetAmHost() && peer == kNetHostPeer) {
        const bool direct = NetUsesDirectSockets();
        const int g = direct ? 0 : 1;
        const int64_t percent = direct ? 100 : s_bandwidthPercent;
        s_bucket[g] = 0.0f;
        s_rate[g] = static_cast<int32_t>(int64_t{bandwidth} * percent / 100);
    }
}

void NetGetTrafficTotals(uint32_t* bytesReceived, uint32_t* bytesSent) {
    if (bytesReceived) *bytesReceived = s_bytesReceived;
    if (bytesSent) *bytesSent = s_bytesSent;
}

// Group 0 puts traffic to this machine's own slot on bucket 0, apart from the bucket that the
// other groups share.
void NetClearOwnPeerGroup() {
    const int slot = GetLocalPlayerSlot(0);
    if ((IsNetGameActive() || IsNetGamePending()) && ValidPeer(slot)) s_peers[slot].group = 0;
}

// ---------------------------------------------------------------------------
// Clock and budgets
// ---------------------------------------------------------------------------

float GetNetTime() { return s_netTime; }

void NetSetClockCounter(uint64_t (*counter)(), uint64_t frequency) {
    s_counter = counter;
    s_frequency = frequency;
    // Readings of two different counters cannot be compared, so the stamp is taken again from the
    // new one.
    s_stamp = ReadCounter();
}

void NetAdvanceClock(bool capJump) {
    const uint64_t now = ReadCounter();
    const double elapsed = now >= s_stamp ? static_cast<double>(now - s_stamp) / static_cast<double>(CounterFrequency()) : 0.0;
    // The stamp stays put on a short step, so the time adds up: with calls 4 ms apart, the third
    // advances the clock by 12 ms. A counter that runs backwards gives 0 and also changes nothing.
    if (elapsed < 0.01) return;
    s_stamp = now;
    float growth = static_cast<float>(elapsed);
    // With capJump a step above 1 s counts as 0.05 s, so a long stall does not make peers look
    // silent. A step of 0.9 s still counts in full.
    if (capJump && growth > 1.0f) growth = 0.05f;
    s_netTime += growth;
    for (int g = 0; g < 2; ++g) {
        // At 307200 bits per second a step of 0.05 s drains 15360 bits. The floor at 0 means idle
        // time earns no credit for later bursts.
        s_bucket[g] -= static_cast<float>(s_rate[g]) * growth;
        if (s_bucket[g] < 0.0f) s_bucket[g] = 0.0f;
    }
    NetSimulatorStep(s_netTime);
}

void NetPump() {
    NetFlushSendQueues();
    NetReceivePending();
}

// Compares three quarters of the update size limit, in bits, with what a twentieth of a second's
// rate leaves after the bucket. With a limit of 1024 and a rate of 307200, 6144 > 15360 - bucket
// holds once the bucket passes 9216. A bucket below 1024 bits never counts as exceeded, however
// low the rate.
bool NetIsBandwidthExceeded(int group) {
    const int g = group == 0 ? 0 : 1;
    if (s_bucket[g] < 1024.0f) return false;
    return 0.75f * 8.0f * static_cast<float>(s_updateSizeLimit) > static_cast<float>(s_rate[g]) / 20.0f - s_bucket[g];
}

void NetApplyBandwidthSetting() {
    s_bucket[1] = 0.0f;
    s_rate[1] = static_cast<int32_t>(int64_t{s_peers[kNetHostPeer].bandwidth} * s_bandwidthPercent / 100);
}

// This only stores the percentage. The rate follows when NetApplyBandwidthSetting runs or when the
// host next sets the host peer's bandwidth without direct sockets.
void NetSetBandwidthPercent(int percent) { s_bandwidthPercent = percent; }
int NetGetBandwidthPercent() { return s_bandwidthPercent; }
int NetGetUpdateSizeLimit() { return s_updateSizeLimit; }
void NetSetUpdateSizeLimit(int bytes) { s_updateSizeLimit = bytes; }
float NetGetBandwidthBucket(int group) { return s_bucket[group == 0 ? 0 : 1]; }
int NetGetBandwidthRate(int group) { return s_rate[group == 0 ? 0 : 1]; }

// ---------------------------------------------------------------------------
// Local-ack FIFOs
// ---------------------------------------------------------------------------

bool NetPushLocalAck(uint32_t value, int local) {
    if (local != 0 && local != 1) return false;
    AckFifo& f = s_acks[local];
    if (f.count >= 3) return false;
    f.values[f.count++] = value;
    return true;
}

bool NetLocalAckFrontIs(uint32_t value, int local) {
    if (local != 0 && local != 1) return false;
    return s_acks[local].count > 0 && s_acks[local].values[0] == value;
}

void NetPopLocalAck(int local) {
    if (local != 0 && local != 1) return;
    AckFifo& f = s_acks[local];
    if (f.count == 0) return;
    // The remaining values move down one place so that the oldest is again at index 0, where
    // NetLocalAckFrontIs looks.
    for (int i = 1; i < f.count; ++i) f.values[i - 1] = f.values[i];
    --f.count;
}

int NetLocalAckCount(int local) { return local == 0 || local == 1 ? s_acks[local].count : 0; }

// ---------------------------------------------------------------------------
// Pool shortage releases
// ---------------------------------------------------------------------------

void NetFreeReceivedPackets() {
    if (!s_received.Empty()) {
        FreeChain(s_reassembly[s_rotatingSlot]);
        s_rotatingSlot = (s_rotatingSlot + 1) % kNetReassemblySlots;
        for (int i = 0; i < 64; ++i) {
            NetPacket* p = s_received.PopFront();
            if (p == nullptr) break;
            FreeNetPacket(p);
        }
        return;
    }
    for (BitStream& q : s_sendQueues) FreeChain(q);
    for (BitStream& s : s_reassembly) FreeChain(s);
}

void NetReleaseRecordedStates() {}

uint32_t NetGetDroppedMessageCount() { return s_droppedMessages; }

int NetGetSlotCount() { return s_slotCount; }
// Clamped to the player slots; NetFlushSendQueues visits only slots below this count.
void NetSetSlotCount(int count) { s_slotCount = count < 0 ? 0 : count > kNetPlayerSlots ? kNetPlayerSlots : count; }
int NetGetHostEndpointCount() { return s_hostEndpointCount; }
void NetSetHostEndpointCount(int count) { s_hostEndpointCount = count < 0 ? 0 : count > 3 ? 3 : count; }
