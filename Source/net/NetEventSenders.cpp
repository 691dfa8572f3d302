// The senders of the reliable events (NetEvents.h): each takes a ring record for the players it addresses.
#include "Source/net/NetEvents.h"

#include "Source/gamesound/VoiceOverManager.h"
#include "base/Log.h"
#include "Source/hud/HudGameEventServices.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetMessageServices.h"
#include "Source/net/NetObjectiveServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetTransport.h"
#include "Source/objects/Character.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/objects/EntityDoor.h"
#include "Source/posts/CommandPost.h"

namespace {

// Sixteen posts at two team bits each fill words[0] exactly, so a larger count needs a wider
// payload as well as the same change in NetEvents.cpp.
constexpr int kPosts = 16;
constexpr int32_t kCommandBuildingKind = 11;
constexpr int kReliableEventKinds = 32;

NetMessageRecord s_messages;
uint32_t s_reliableAsked[kReliableEventKinds] = {};

// Only the host side queues: a client's senders run for its own view and send nothing.
NetEvent* Queue(uint32_t kind, uint64_t mask) {
    if (IsMultiplayerClient()) return nullptr;
    NetEvent* e = QueueNetEvent();
    // A full ring drops the event here; callers get the same null as on a client and have nothing
    // to undo.
    if (e == nullptr) return nullptr;
    e->kind = kind;
    // Narrowed by AND, so a slot that is not in use is never waited for: with slots 0, 1 and 3 in
    // use the record starts at 0xB, and a mask of 0x6 leaves 0x2. A record left with no bits is
    // retired once it reaches the tail.
    e->pending &= mask;
    return e;
}

uint64_t SlotBit(int slot) { return slot >= 0 && slot < kNetPlayerSlots ? uint64_t{1} << slot : 0; }

// Kind 8 and 9 shown here at once: outside network games; a voice-over also on a listen host of one world.
bool PlaysHereAtOnce(bool voiceOver) {
    if (!IsNetworkGame()) return true;
    return voiceOver && IsNetParticipant() && !IsDedicatedServer() && IsSingleWorldNet();
}

}  // namespace

void SendCommandPostStateEvent(CommandPost* post, uint64_t mask) {
    GameObject* host = post != nullptr ? post->GetHost() : nullptr;
    // Settled before Queue, since a record counts as queued the moment it is taken and cannot be
    // handed back.
    if (host == nullptr) return;
    NetEvent* e = Queue(kNetEventPostState, mask);
    if (e == nullptr) return;
    e->post = post->GetSlot();
    e->team = host->GetTeam();
    e->flag = host->IsAlive();
}

void SendAllCommandPostsEvent(uint64_t mask) {
    NetEvent* e = Queue(kNetEventAllPosts, mask);
    if (e == nullptr) return;
    // The words start at zero, so a skipped post reads as team 0 and not alive; the receiver makes
    // the same kind test before it uses the bits. Post 3 with team 2, alive, adds 2 << 6 = 0x80 to
    // words[0] and 8 to words[1].
    for (int i = 0; i < kPosts; ++i) {
        CommandPost* post = CommandPost::Get(i);
        GameObject* host = post != nullptr ? post->GetHost() : nullptr;
        if (host == nullptr || host->GetObjectKind() != kCommandBuildingKind) continue;
        // A team outside 0-3 travels as its low two bits.
        e->words[0] |= (static_cast<uint32_t>(host->GetTeam()) & 3u) << (2 * i);
        if (host->IsAlive()) e->words[1] |= 1u << i;
    }
}

void SendTowCableAttachEvent(GameObject* source, Weapon* weapon, GameObject* target, const Vector3& direction,
                             const Vector3& position, uint32_t attachPoint) {
    NetEvent* e = Queue(kNetEventTowAttach, kAllNetPlayers);
    if (e == nullptr) return;
    e->source.Set(source);
    e->target.Set(target);
    // If the weapon is not found, seat and weapon stay -1; the payload then says unknown and the
    // client makes no cable.
    FindSeatWeapon(source, weapon, &e->seat, &e->weapon);
    e->direction = direction;
    e->position = position;
    e->attachPoint = attachPoint;
}

void SendTowCableReleaseEvent(GameObject* source, Weapon* weapon) {
    NetEvent* e = Queue(kNetEventTowRelease, kAllNetPlayers);
    if (e == nullptr) return;
    e->source.Set(source);
    FindSeatWeapon(source, weapon, &e->seat, &e->weapon);
}

void SendShowMessageEvent(uint32_t textHash, uint32_t teamMask) {
    // Counted before role and ring are looked at, so the record shows what was asked for, not what
    // was sent.
    ++s_messages.showMessages;
    s_messages.lastHash = textHash;
    s_messages.lastMask = teamMask;
    if (NetEvent* e = Queue(kNetEventShowMessage, kAllNetPlayers)) {
        e->key = textHash;
        e->teamMask = teamMask;
    }
    // Passing false means that in a network game the text is never shown from here, not even on a
    // listen host.
    if (PlaysHereAtOnce(false)) ShowMessageTextToTeams(textHash, teamMask, nullptr);
}

void SendVoiceOverEvent(uint32_t soundHash, uint32_t teamMask) {
    ++s_messages.voiceOvers;
    // The last pair moves to previous before it is overwritten; the other order would leave both
    // pairs equal.
    s_messages.previousVoiceOverHash = s_messages.lastVoiceOverHash;
    s_messages.previousVoiceOverMask = s_messages.lastVoiceOverMask;
    s_messages.lastVoiceOverHash = soundHash;
    s_messages.lastVoiceOverMask = teamMask;
    s_messages.lastHash = soundHash;
    s_messages.lastMask = teamMask;
    if (NetEvent* e = Queue(kNetEventVoiceOver, kAllNetPlayers)) {
        e->key = soundHash;
        e->teamMask = teamMask;
    }
    const bool here = PlaysHereAtOnce(true);
    SK_LOG(LOG_INFORM, "voice-over %08x to teams 0x%08x%s", soundHash, teamMask, here ? "" : " sent to the players");
    if (here) PlayTeamVoiceOver(soundHash, teamMask);
}

const NetMessageRecord& GetNetMessageRecord() { return s_messages; }
void ResetNetMessageRecord() { s_messages = NetMessageRecord(); }

void SendDoorStateEvent(uint32_t objectId, uint64_t mask) {
    EntityDoor* door = FindDoor(objectId);
    if (door == nullptr) return;
    NetEvent* e = Queue(kNetEventDoorState, mask);
    if (e == nullptr) return;
    e->objectId = objectId;
    // The lock state is taken now and resent as it stands; a later change needs another event.
    e->flag = door->IsLocked();
}

void SendDoorStateEvents(uint64_t mask) {
    // Each door takes a ring record of its own, so many doors draw heavily on the 127 available.
    // NextDoor takes no argument: the walk's place is kept outside this loop, and the body must
    // not start another walk.
    for (EntityDoor* d = FirstDoor(); d != nullptr; d = NextDoor()) SendDoorStateEvent(d->GetObjectId(), mask);
}

void SendObjectiveStateEvent(uint32_t objective, int32_t state, uint64_t mask) {
    NetEvent* e = Queue(kNetEventObjectiveState, mask);
    if (e == nullptr) return;
    e->objectId = objective;
    // The payload carries the low eight bits, so states from 0 to 255 arrive unchanged.
    e->state = static_cast<uint32_t>(state);
}

// A new objective sends nothing of its own: its state event carries it.
void SendObjectiveAddedMessage(uint32_t, uint32_t, int32_t) {}

// The lists' own news: `SetObjectiveStateOnLists` queues the one event for all of
// them (and for a host with no lists), so a list's change adds none.
void SendObjectiveStateMessage(uint32_t, int32_t) {}

void SendObjectiveStateEvents(uint64_t mask) {
    uint32_t key = 0;
    int32_t state = 0;
    for (int i = 0; GetKnownObjective(i, &key, &state); ++i) SendObjectiveStateEvent(key, state, mask);
}

void SendSpawnTimeEvent(Character* character) {
    if (character == nullptr || character->GetIndex() >= kNetPlayerSlots) return;
    NetEvent* e = Queue(kNetEventSpawnTime, kAllNetPlayers);
    if (e == nullptr) return;
    e->characterA = character->GetIndex();
    // One bit travels instead of a time: with a protection time of 5, a character spawned at 100
    // sends true at 102 and false at 106. The client rebuilds a spawn time on its own clock from
    // it.
    e->flag = GetNetTime() - character->spawnTime < static_cast<float>(DamageRules::GetSpawnProtectionTime());
}

void NetSendCharacterSpawned(Character* character) {
    // Queue turns away clients only, so the network-game test has to be made here.
    if (IsNetworkGame() && !IsMultiplayerClient()) SendSpawnTimeEvent(character);
}

void NetQueueReliableEvent(int32_t kind, Character* character) {
    if (kind < 0 || kind >= kReliableEventKinds) return;
    // Counts requests, also those made on a client or refused by a full ring.
    ++s_reliableAsked[kind];
    if (kind == kNetEventSpawnTime && !IsMultiplayerClient()) SendSpawnTimeEvent(character);
}

uint32_t NetGetReliableEventCount(int32_t kind) {
    return kind >= 0 && kind < kReliableEventKinds ? s_reliableAsked[kind] : 0;
}
