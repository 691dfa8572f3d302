// The roster section of the per-client game update: changes to the set of
// players during the game (names, teams, ids, ownership, addresses) reach the
// clients, each destination receiving the entries it has not yet confirmed.
#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/SessionAddress.h"
#include "Source/objects/Character.h"

namespace {

constexpr int kNameCapacity = 32;

// State per destination: bit d of s_dirty means player d has unconfirmed changes, s_news[d] marks
// the slots whose entries it needs, and s_changeTick[d] is the tick of the latest change.
uint64_t s_dirty = 0;
uint32_t s_changeTick[kNetPlayerSlots] = {};
uint64_t s_news[kNetPlayerSlots] = {};

bool ValidSlot(int slot) { return slot >= 0 && slot < kNetPlayerSlots; }
// The slot must already be in range, since shifting by a negative count or by 64 and more is
// undefined.
uint64_t Bit(int slot) { return uint64_t{1} << slot; }

bool IsOwnLocalSlot(int slot) {
    return !IsDedicatedServer() && (slot == GetLocalPlayerSlot(0) || slot == GetLocalPlayerSlot(1));
}

// The field order must match ReadEntry bit for bit. The destination's own entry ends after the
// team bit, just as the reader stops there for its first local slot; if the two stops disagreed,
// the entries after it would be read from the wrong bits.
void WriteEntry(BitStream& s, int slot, int destination) {
    s.WriteBool(GetNetPlayerTeam(slot) == 1);
    if (slot == destination) return;
    WriteNetString(s, GetNetPlayerName(slot), kNameCapacity);
    uint8_t id[8];
    const uint64_t online = GetPlayerOnlineId(slot);
    // Low byte first, whatever the machine's byte order: 0x0102 gives id[0] = 0x02 and id[1] =
    // 0x01.
    for (int i = 0; i < 8; ++i) id[i] = static_cast<uint8_t>(online >> (8 * i));
    s.WriteBytes(id, 8);
    const int owner = GetPrimarySlot(slot);
    const bool owned = ValidSlot(owner) && owner != slot;
    s.WriteBool(owned);
    if (owned) {
        s.WriteBits(static_cast<uint32_t>(owner), 6);
        return;
    }
    WriteSessionAddress(s, GetPlayerSessionAddress(slot));
    s.WriteBits(static_cast<uint32_t>(NetGetPeerKind(slot)) & 3u, 2);
}

void ReadEntry(BitStream& s, int slot) {
    const int team = s.ReadBool() ? 1 : 2;
    SetNetPlayerTeam(slot, team);
    // An entry is sent again until it is confirmed, so the comparison keeps a repeat from changing
    // the character's team a second time.
    if (Character* c = Character::GetActive(slot); c != nullptr && c->GetTeamIndex() != team) c->ChangeTeam(team);
    if (slot == GetLocalPlayerSlot(0)) return;
    char name[kNameCapacity] = {};
    ReadNetString(s, name, kNameCapacity);
    uint8_t id[8] = {};
    s.ReadBytes(id, 8);
    uint64_t online = 0;
    for (int i = 0; i < 8; ++i) online |= uint64_t{id[i]} << (8 * i);
    if (std::strcmp(name, GetNetPlayerName(slot)) != 0) SetNetPlayerName(slot, name);
    if (online != GetPlayerOnlineId(slot)) SetPlayerOnlineId(slot, online);
    if (s.ReadBool()) {
        const int owner = static_cast<int>(s.ReadBits(6));
        if (owner != slot) SetPrimarySlot(slot, owner);
        // A player on its owner's machine is reached as its owner is.
        NetSetPeerKind(slot, NetGetPeerKind(owner));
        SetPlayerSessionAddress(slot, GetPlayerSessionAddress(owner));
        return;
    }
    SessionAddress address;
    ReadSessionAddress(s, &address);
    const int kind = static_cast<int>(s.ReadBits(2));
    // Comes after the address and kind have been read, so the stream stands at the next entry.
    // Another player of this machine keeps its owner, address and peer kind.
    if (GetLocalPlayerIndex(slot) >= 0) return;
    SetPrimarySlot(slot, -1);
    SetPlayerSessionAddress(slot, address);
    NetSetPeerKind(slot, kind);
}

}  // namespace

void MarkPlayerRosterDirty(int slot) {
    if (!ValidSlot(slot) || !IsNetParticipant() || IsNetClientViewActive()) return;
    const int count = NetGetSlotCount();
    for (int d = 0; d < count && d < kNetPlayerSlots; ++d) {
        if (!NetIsPeerActive(d) || IsOwnLocalSlot(d)) continue;
        s_dirty |= Bit(d);
        // One tick covers all of the destination's news: after changes at ticks 100 and 105, both
        // entries are sent until a tick later than 105 is confirmed.
        s_changeTick[d] = GetNetTick();
        s_news[d] |= Bit(slot);
    }
}

void ClearPlayerRosterDirty(int slot) {
    if (!ValidSlot(slot)) return;
    s_dirty &= ~Bit(slot);
    s_changeTick[slot] = 0;
    s_news[slot] = 0;
    // The slot is dropped as news for the others too, not only as a destination, so its entry is
    // no longer sent to them.
    for (uint64_t& news : s_news) news &= ~Bit(slot);
}

bool IsPlayerRosterDirty(int slot) {
    if (!ValidSlot(slot)) return false;
    for (int d = 0; d < kNetPlayerSlots; ++d)
        if ((s_dirty & Bit(d)) != 0 && (s_news[d] & Bit(slot)) != 0) return true;
    return false;
}

void WritePlayerRosterSection(BitStream& s, int destination) {
    if (!ValidSlot(destination) || IsOwnLocalSlot(destination)) return;
    WritePreGameCountdown(s);
    if ((s_dirty & Bit(destination)) == 0) {
        s.WriteBool(false);
        return;
    }
    // Delivered once the destination confirmed an update at or after the change.
    const uint32_t heard = GetNetPlayer(destination).hostTickHeard_;
    // The signed difference keeps the order right when the tick counter wraps. For a change at
    // tick 100, hearing 100 gives 0 and the news is sent again; hearing 101 gives 1 and ends it.
    if (static_cast<int32_t>(heard - s_changeTick[destination]) > 0) {
        s_dirty &= ~Bit(destination);
        s_news[destination] = 0;
        s.WriteBool(false);
        return;
    }
    s.WriteBool(true);
    const uint64_t news = s_news[destination];
    Write64(s, news);
    for (int slot = 0; slot < kNetPlayerSlots; ++slot)
        if ((news & Bit(slot)) != 0) WriteEntry(s, slot, destination);
}

void ReadPlayerRosterSection(BitStream& s) {
    if (IsNetParticipant()) return;
    ReadPreGameCountdown(s);
    if (!s.ReadBool()) return;
    const uint64_t news = Read64(s);
    // Entries follow in ascending slot order, as written. The check before each one stops the loop
    // once the data has run out.
    for (int slot = 0; slot < kNetPlayerSlots && !s.ReadPastEnd(); ++slot)
        if ((news & Bit(slot)) != 0) ReadEntry(s, slot);
}
