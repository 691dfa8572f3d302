/*
 * Keeps the table of characters, the records that tie a player or bot to a team, a class, a spawn
 * post and the objects it controls. There is a host table and a client-view table; the static
 * accessors work on whichever is selected, while ForgetControllable goes through both. A record is
 * set up with Setup and started with Begin, and later passes between player and bot through
 * AssignToPlayer and ReturnToBot, which release the controlled objects before they change the
 * team. Team changes run through JoinTeam, which keeps the member lists in step with the team
 * field.
 */
#include "Source/objects/Character.h"

#include <cstdio>
#include <initializer_list>
#include <new>

#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/WideString.h"

namespace {

using CharacterArray = Character::Table;
CharacterArray s_host;
CharacterArray s_client;
// A reference to the class's static pointer, not a copy: assigning s_array switches the table for
// the accessors below too.
Character::Table*& s_array = Character::current_;

constexpr int kNameBytes = 64;
constexpr float kClientRespawnWait = 60.0f;
constexpr int kIndicatorBits = 7;

// Selects a heap for the enclosing scope and puts the previous one back on every way out, early
// returns included. Scopes may nest, as when CreateCharacters calls DestroyCharacters.
class HeapScope {
public:
    explicit HeapScope(int heap) : previous_(MemHeapSelect(heap)) {}
    ~HeapScope() { MemHeapSelect(previous_); }

private:
    int previous_;
};

void CopyName(char16_t* out, const char16_t* name) { WideStringCopy(out, name, Character::kNameLength); }

}  // namespace

// ---- The array ----

Character::Table* Character::current_ = &s_host;

// Rebuilds the selected table only, so pointers to its old records are dead afterwards. The
// capacity is clamped to 0..kMaxCharacters, and a failed allocation ends as capacity 0, which
// makes Get answer null for every index.
void CreateCharacters(int32_t capacity) {
    DestroyCharacters();
    if (capacity < 0) capacity = 0;
    if (capacity > Character::kMaxCharacters) capacity = Character::kMaxCharacters;
    HeapScope heap(kHeapApplication);
    s_array->records = capacity > 0 ? new (std::nothrow) Character[capacity] : nullptr;
    if (s_array->records == nullptr) capacity = 0;
    s_array->capacity = capacity;
    s_array->count = 0;
    for (int32_t i = 0; i < capacity; ++i) s_array->records[i].index_ = i;
    // A multiplayer client gets no statistics unless the game runs as a single world, so GetStats
    // can return null for a valid record.
    if (capacity > 0 && !(IsMultiplayerClient() && !IsSingleWorldNet())) {
        s_array->stats = new (std::nothrow) CharacterStats[capacity];
        if (s_array->stats != nullptr)
            for (int32_t i = 0; i < capacity; ++i) s_array->stats[i].Init(i, capacity);
    }
}

// Resetting the table clears the pointers along with capacity and count, so calling this again on
// an empty table deletes nothing.
void DestroyCharacters() {
    HeapScope heap(kHeapApplication);
    delete[] s_array->records;
    delete[] s_array->stats;
    *s_array = CharacterArray();
}


// Checked against the capacity, not the count: a record that TakeFreeRecord has not handed out yet
// is returned as well.
Character* Character::Get(int32_t index) {
    return index >= 0 && index < s_array->capacity ? &s_array->records[index] : nullptr;
}

void Character::ResetAll() { CreateCharacters(64); }

// Records go out in index order and the count only falls when the table is rebuilt or destroyed;
// with capacity 2 the third call returns null.
Character* Character::TakeFreeRecord() {
    return s_array->count < s_array->capacity ? &s_array->records[s_array->count++] : nullptr;
}

int32_t Character::GetCount() { return s_array->count; }
int32_t Character::GetCapacity() { return s_array->capacity; }

// One place is kept for the terminator, so a length of 5 yields at most four characters. On false
// the buffer is left untouched.
bool Character::GetHeroName(char16_t* buffer, int32_t length) const {
    if (buffer == nullptr || length <= 0 || !IsHero()) return false;
    const Team* t = GetTeam();
    const EntityClass* hero = t != nullptr ? t->GetHeroClass() : nullptr;
    if (hero == nullptr) return false;
    int32_t n = 0;
    for (const char16_t* p = hero->displayName; *p != 0 && n < length - 1; ++p) buffer[n++] = *p;
    buffer[n] = 0;
    return true;
}


int GetLocalPlayerTeam() {
    const Character* c = Character::GetActive(GetLocalPlayerSlot(0));
    return c != nullptr ? c->GetTeamIndex() : 1;
}

// In a single-world game host and client view share one table, so neither select function switches
// anything.
void SelectClientViewCharacters() {
    if (!IsSingleWorldNet()) s_array = &s_client;
}

void SelectHostCharacters() {
    if (!IsSingleWorldNet()) s_array = &s_host;
}

void DestroyClientViewCharacters() {
    if (IsSingleWorldNet()) return;
    CharacterArray* current = s_array;
    // DestroyCharacters works on the selected table, so the client table is selected for the call
    // and the earlier selection is restored after it.
    s_array = &s_client;
    DestroyCharacters();
    s_array = current;
}

CharacterStats* Character::GetStats() const {
    return s_array->stats != nullptr && index_ >= 0 && index_ < s_array->capacity ? &s_array->stats[index_] : nullptr;
}

// ---- Record ----

Character::Character() : goalLink_(this) {
    HeapScope heap(kHeapApplication);
    awards_ = new (std::nothrow) CharacterAwards(this);
}

Character::~Character() {
    // A record still linked into a goal's list has to leave it before its storage goes, or the
    // list would keep a dangling node.
    if (goalLink_.list != nullptr) goalLink_.list->Remove(&goalLink_);
    HeapScope heap(kHeapApplication);
    delete awards_;
}

// Both names are set because SetClass may replace the shown name with the class's and later needs
// the base name to return to.
void Character::Setup(int32_t teamIndex, const char16_t* name, int32_t player) {
    team = teamIndex;
    playerIndex = player;
    CopyName(displayName_, name);
    CopyName(baseName_, name);
    if (awards_ != nullptr) {
        awards_->Clear();
        awards_->LoadFromProfile();
    }
    SK_LOG(LOG_INFORM, "character %d created: team %d, player %d", index_, teamIndex, player);
}

// Changes the shown name only; the next SetClass with a valid index overwrites it with the base or
// class name.
void Character::SetName(const char16_t* name) { CopyName(displayName_, name); }

Team* Character::GetTeam() const { return Team::GetByIndex(team); }

// A character with a unit is judged by that unit's class alone. Without one it counts as a hero
// when its player is the team's active hero player; the test for -1 keeps a record without a
// player from matching a "no hero" answer of the same value.
bool Character::IsHero() const {
    if (lockedSpecial_) return true;
    if (unit_ != nullptr) {
        const GameObject* entity = unit_->GetEntity();
        return entity != nullptr && IsHeroClass(entity->GetClass());
    }
    return playerIndex != -1 && playerIndex == GetActiveHeroPlayer(team);
}

PlayerProfile* Character::GetProfile() const {
    return playerIndex >= 0 && GetLocalPlayerIndex(playerIndex) == 0 ? ::GetProfile(0) : nullptr;
}

void Character::Begin() {
    SetClass(0);
    if (IsMultiplayerClient()) {
        respawnTimer_ = kClientRespawnWait;
    } else {
        ResetForRespawn();
    }
    Thread::Start(kPriority, kGroup);
}

// ---- Class and team ----

void Character::SetClass(int32_t index) {
    const Team* t = GetTeam();
    if (t == nullptr || index < 0 || index >= t->GetClassCount()) {
        classIndex_ = -1;
        class_ = nullptr;
        return;
    }
    classIndex_ = index;
    class_ = t->GetClass(index);
    // A bot in a class that the team allows at most once carries the class's name. In other cases
    // the base name comes back, which also undoes the class name when a bot leaves such a class.
    if (t->GetClassMaximum(index) <= 1 && class_ != nullptr && class_->displayName != nullptr && !IsHuman()) {
        CopyName(displayName_, class_->displayName);
    } else {
        CopyName(displayName_, baseName_);
    }
}

// All refusals come before the old team is left, so a full target team does not strand the
// character between lists. False also means "already on that team", so callers can't read it as a
// failure to be there.
bool Character::JoinTeam(int32_t teamIndex) {
    Team* to = Team::GetByIndex(teamIndex);
    if (to == nullptr || lockedSpecial_ || teamIndex == team) return false;
    if (to->GetMemberCount() >= to->GetCapacity()) return false;
    if (Team* from = GetTeam()) from->RemoveMember(this);
    team = teamIndex;
    to->AppendMember(this);
    return true;
}

bool Character::ChangeTeam(int32_t teamIndex) {
    if (teamIndex < 0 || teamIndex >= Team::kTeamCount || !JoinTeam(teamIndex)) return false;
    const Team* t = GetTeam();
    if (!IsHuman()) {
        const int32_t pick = t != nullptr ? t->PickClassForAI(this) : -1;
        if (pick >= 0) {
            SetClass(pick);
        } else {
            SetClass(-1);
            SetReadyToSpawn(false);
        }
    } else {
        const int32_t count = t != nullptr ? t->GetClassCount() : 0;
        // The index came from the old team's list and is clamped to the new one: class 7 on a team
        // with five classes becomes 4. SetClass must run even for an unchanged index, since class_
        // still points at the old team's class.
        SetClass(classIndex_ < 0 ? 0 : (classIndex_ >= count ? count - 1 : classIndex_));
    }
    if (SpawnManager* m = SpawnManager::Get()) SetSpawnPost(m->ChooseSpawnPost(GetSpawnPost(), this));
    return true;
}

// ChangeTeam picks a class and post of its own, so the requested ones have to be set after it. Its
// result is ignored: when the team stays the same, class and post are still applied.
void Character::SetSelection(int32_t teamIndex, int32_t classIndex, CommandPost* post) {
    ChangeTeam(teamIndex);
    SetClass(classIndex);
    SetSpawnPost(post);
    if (IsHuman() && IsNetworkGame()) {
        NetSetPlayerAwaitingSpawn(playerIndex, true);
        if (!NetIsClient()) NetRefreshSpectatorTarget(playerIndex);
    }
}

// The network layer is told only for human players and only on the side that is not a multiplayer
// client.
void Character::SetReadyToSpawn(bool ready) {
    readyToSpawn_ = ready;
    if (IsNetworkGame() && !IsMultiplayerClient() && IsHuman()) {
        if (ready) {
            NetOnPlayerReady(playerIndex);
        } else {
            NetOnPlayerNotReady(playerIndex);
        }
    }
}

// ---- Posts ----

CommandPost* Character::GetValidCommandPost(CommandPost* post) {
    if (post == nullptr) return nullptr;
    return post->GetHost() != nullptr ? post : nullptr;   // a stale host reference is cleared
}

// Each post counts the characters that chose it, so the old choice is withdrawn before the new one
// is entered. spawnPoint_ is the point the new post hands back, or -1 without a valid post.
void Character::SetSpawnPost(CommandPost* post) {
    CommandPost* current = GetSpawnPost();
    if (post == current) return;
    const auto ownTeam = [this](CommandPost* p) {
        const GameObject* host = p != nullptr ? p->GetHost() : nullptr;
        return host != nullptr && host->GetTeam() == team;
    };
    if (current != nullptr) current->RemoveSpawnChoice(IsHuman(), ownTeam(current));
    spawnPost_ = post;
    spawnPoint_ = -1;
    if (CommandPost* valid = GetSpawnPost()) spawnPoint_ = valid->AddSpawnChoice(IsHuman(), ownTeam(valid));
}

// ---- Controlled objects ----

void Character::SetVehicle(Controllable* vehicle) {
    vehicle_ = vehicle;
    controlChangeTime_ = GetMissionTime();
}

void Character::SetRemoteControlled(Controllable* remote) {
    remote_ = remote;
    controlChangeTime_ = GetMissionTime();
}

void Character::ForgetControllable(const Controllable* gone) {
    if (gone == nullptr) return;
    // Both worlds' tables: a replica may go at the frame's end, outside the client view.
    for (const CharacterArray* table : {&s_host, &s_client})
        for (int32_t i = 0; i < table->capacity; ++i) {
            Character* c = &table->records[i];
            // A seat or remote object `gone` sat in would go on driving it; the character leaves it.
            if (c->vehicle_ != nullptr && c->vehicle_ != gone && c->vehicle_->GetOccupant() == gone) {
                c->vehicle_->ForgetOccupant(gone);
                c->SetVehicle(nullptr);
            }
            if (c->remote_ != nullptr && c->remote_ != gone && c->remote_->GetOccupant() == gone) {
                c->remote_->ForgetOccupant(gone);
                c->SetRemoteControlled(nullptr);
            }
            // This has to follow the occupant checks. Were vehicle_ or remote_ cleared first,
            // those checks would be skipped and the seat would keep its pointer to the vanished
            // occupant.
            if (c->unit_ == gone) {
                if (c->vehicle_ != nullptr) c->SetVehicle(nullptr);
                if (c->remote_ != nullptr) c->SetRemoteControlled(nullptr);
                c->unit_ = nullptr;
            }
            if (c->vehicle_ == gone) c->SetVehicle(nullptr);
            if (c->remote_ == gone) c->SetRemoteControlled(nullptr);
        }
}

// The innermost control wins: a character that drives a remote object while its unit sits in a
// vehicle controls the remote object.
Controllable* Character::GetControllable() const {
    if (remote_ != nullptr) return remote_;
    if (vehicle_ != nullptr) return vehicle_;
    return unit_;
}

float Character::GetTimeSinceControlChange() const { return GetMissionTime() - controlChangeTime_; }

// ---- Hit indicators ----

void Character::NoteDamageDealt(int32_t victimTeam, float strength) {
    const Team* t = GetTeam();
    const int32_t slot = IndicatorSlot(t != nullptr ? t->GetRelation(victimTeam) : 0);
    // While an indicator runs, only a stronger hit restarts it: after 0.5, a hit of 0.3 changes
    // nothing and one of 0.8 sets full time again. The idle test is for exactly 0, so a countdown
    // has to end on 0 and not below it.
    if (hitIndicators_[slot] == 0.0f || strength > hitStrengths_[slot]) {
        hitIndicators_[slot] = kIndicatorSeconds;
        hitStrengths_[slot] = strength;
    }
}

// Full until the last tenth of a second, then a linear fade: 0.05 s left gives 0.5.
float Character::GetHitIndicatorAlpha(int32_t relation) const {
    const float a = hitIndicators_[IndicatorSlot(relation)] * 10.0f;
    return a < 1.0f ? a : 1.0f;
}

float Character::GetHitIndicatorStrength(int32_t relation) const { return hitStrengths_[IndicatorSlot(relation)]; }
float Character::GetHitIndicatorSeconds(int32_t relation) const { return hitIndicators_[IndicatorSlot(relation)]; }

// One bit per indicator, followed by the quantized time only when it is running. ReadState must
// consume the same order, range and bit count, or the rest of the stream shifts. The strengths are
// not sent.
void Character::WriteState(BitStream& stream) const {
    for (float seconds : hitIndicators_) {
        const bool on = seconds > 0.0f;
        stream.WriteBool(on);
        if (on) stream.WriteQuantizedFloat(seconds, 0.0f, kIndicatorSeconds, kIndicatorBits);
    }
}

void Character::ReadState(BitStream& stream) {
    for (float& seconds : hitIndicators_)
        seconds = stream.ReadBool() ? stream.ReadQuantizedFloat(0.0f, kIndicatorSeconds, kIndicatorBits) : 0.0f;
}

// ---- Network slots ----

void Character::ReleaseControlled() {
    if (Controllable* v = vehicle_) {
        v->OnSeatChange(nullptr);
        SetVehicle(nullptr);
    }
    if (Controllable* r = remote_) {
        r->OnSeatChange(nullptr);
        SetRemoteControlled(nullptr);
    }
    if (Controllable* u = unit_) {
        // A network client only requests the removal and detaches the unit; otherwise the entity
        // is deleted here.
        if (IsNetworkGame() && NetIsClient()) {
            NetRequestEntityRemoval(u->GetEntity());
            u->SetCharacter(nullptr);
        } else {
            // Cleared before the callbacks and the deletion, so that code reached from them finds
            // no unit on this record.
            unit_ = nullptr;
            u->OnSeatChange(nullptr);
            delete u->GetEntity();
        }
        unit_ = nullptr;
        // Hero units never counted in play.
        if (!lockedSpecial_)
            if (Team* t = GetTeam()) t->RemoveUnitInPlay();
    }
}

void Character::AssignToPlayer(int32_t teamIndex, const char16_t* name, int32_t player) {
    ReleaseControlled();
    CopyName(displayName_, name);
    CopyName(baseName_, name);
    playerIndex = player;
    JoinTeam(teamIndex);
    SetClass(0);
    SetSpawnPost(nullptr);
    respawnTimer_ = 0.0f;
    if (CharacterStats* s = GetStats()) s->Reset();
    ResetForRespawn();
}

void Character::ReturnToBot() {
    ReleaseControlled();
    playerIndex = -1;
    // Odd slots go to team 1 and even ones to team 2. JoinTeam may refuse, for instance when that
    // team is full; the bot then stays where it is and is named by that team below.
    JoinTeam((index_ & 1) != 0 ? 1 : 2);
    if (const Team* t = GetTeam()) {
        char16_t name[kNameLength];
        t->MakeMemberName(name);
        CopyName(displayName_, name);
        CopyName(baseName_, name);
    }
    SetClass(0);
    SetSpawnPost(nullptr);
    respawnTimer_ = 0.0f;
    ResetForRespawn();
}

void OnNetPlayerJoined(int32_t slot) {
    Character* c = Character::Get(slot);
    if (c == nullptr) return;   // a joining slot past the array is refused
    if (!IsMultiplayerClient())
        if (CharacterStats* s = c->GetStats()) s->Reset();
    // Zero-filled because the fallback loop below copies characters without a terminator. Slot 0
    // without a usable profile name becomes "Player 1".
    char16_t name[Character::kNameLength] = {};
    if (IsNetworkGame()) {
        Utf8ToWide(name, GetNetPlayerName(slot), Character::kNameLength);
    } else if (const PlayerProfile* profile = GetCurrentProfile();
               profile != nullptr && profile->GetDisplayName() != nullptr && profile->GetDisplayName()[0] != 0) {
        const char16_t* shown = profile->GetDisplayName();
        WideStringCopy(name, shown, Character::kNameLength);
    } else {
        char text[kNameBytes];
        std::snprintf(text, sizeof text, "Player %d", slot + 1);
        for (int32_t i = 0; text[i] != 0; ++i) name[i] = static_cast<unsigned char>(text[i]);
    }
    c->AssignToPlayer(GetNetPlayerTeam(slot), name, slot);
}

void OnNetPlayerLeft(int32_t slot) {
    Character* c = Character::Get(slot);
    if (c == nullptr) return;
    if (!IsMultiplayerClient())
        if (CharacterStats* s = c->GetStats()) s->Reset();
    c->ReturnToBot();
}

// True means the witness is on the list, whether new or already noted, so a repeated call takes no
// second place. A full list refuses newcomers. The pointers are kept without ownership.
bool Character::AddDisguiseWitness(const Character* witness) {
    if (witness == nullptr) return false;
    if (IsDisguiseWitness(witness)) return true;
    if (witnessCount_ >= kMaxDisguiseWitnesses) return false;
    witnesses_[witnessCount_++] = witness;
    return true;
}

bool Character::IsDisguiseWitness(const Character* other) const {
    for (int32_t i = 0; i < witnessCount_; ++i)
        if (witnesses_[i] == other) return other != nullptr;
    return false;
}
