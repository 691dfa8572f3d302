/*
 * Keeps command posts in two slot tables, one for the host and one for the client view, and
 * carries each post through its host's life. Creation, lookups and the counters work on whichever
 * table is current, so callers must switch tables before touching the other set. A host gets its
 * post when it is built, its spawn starts the post's task and its death stops it. The post then
 * stays in its slot, where a later host can take it over with its state intact.
 */
#include "Source/posts/CommandPost.h"

#include <strings.h>

#include <new>

#include "Graphics/PC/RedModel.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/hud/HudMapServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/Team.h"
#include "Source/posts/EntityHologram.h"
#include "Source/posts/EntityHologramClass.h"
#include "Source/script/GameEventServices.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/world/RedRegion.h"
#include "Source/world/TriggerRegionManager.h"
#include "Source/world/WorldLevelServices.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"
#include "base/StringPool.h"

namespace {

// `used` is one past the highest slot handed out by CreateCommandPost and drops only when the
// table is cleared. Slots below it may be null or hold stopped posts. `live` counts the posts
// started and not yet killed.
struct PostTable {
    CommandPost* posts[CommandPost::kMaxPosts] = {};
    int32_t used = 0;
    int32_t live = 0;
};

PostTable s_primary;
PostTable s_client;
PostTable* s_table = &s_primary;
// Applies to one creation only: CreateCommandPost resets it to -1, which means the slot is chosen
// by search.
int32_t s_nextSlot = -1;

constexpr uint32_t kEffectExplosion = 0x02BB1FE0u;
constexpr uint32_t kEffectSecond = 0xE07F39B5u;
constexpr uint32_t kEffectThird = 0x9DB69EE4u;
constexpr int kKillEffects = 15;

void DeleteTable(PostTable& table) {
    PostTable* previous = s_table;
    s_table = &table;   // the destructors clear their slots in this copy
    for (CommandPost*& p : table.posts) {
        CommandPost* post = p;
        // The slot is emptied before the delete, so a lookup made during destruction cannot return
        // a half-destroyed post.
        p = nullptr;
        delete post;
    }
    table.used = table.live = 0;
    s_table = previous;
}

bool Authoritative() { return !IsMultiplayerClient(); }

}  // namespace

const uint32_t CommandPost::kVehicleExclusionKeys[6] = {0x3994A056u, 0x58FC17EEu, 0x6D1CA06Du,
                                                        0xC8F3C76Bu, 0xB08090E7u, 0x1CD984F6u};

// The per-side values are copied, not read through class_, so each post holds its own set. The
// show-number flag starts set and the class can only clear it. A slot out of range leaves the post
// outside the table.
CommandPost::CommandPost(const CommandPostClass* cls, int32_t slot) : slot_(slot), number_(slot), class_(cls) {
    if (cls != nullptr) {
        for (int s = 0; s < kSides; ++s) {
            bleedValues_[s] = cls->bleedValues[s];
            attackValues_[s] = cls->attackValues[s];
            defendValues_[s] = cls->defendValues[s];
        }
        if ((cls->flags & CommandPostClass::kFlagShowNumber) == 0) flags_ &= static_cast<uint8_t>(~kFlagShowNumber);
    }
    if (slot >= 0 && slot < kMaxPosts) s_table->posts[slot] = this;
}

CommandPost::~CommandPost() {
    delete hologram_;
    hologram_ = nullptr;
    MapRemovePost(this);
    // Both tables are searched because the post may belong to the one that is not current. The
    // comparison with this spares a different post with the same slot number in the other table.
    for (PostTable* table : {&s_primary, &s_client})
        if (slot_ >= 0 && slot_ < kMaxPosts && table->posts[slot_] == this) table->posts[slot_] = nullptr;
    ambientSound_.Release();
    chargeSound_.Release();
    // Only the regions in ownRegions_ belong to the post. The capture, control and kill region
    // pointers are left alone.
    for (RedRegion*& r : ownRegions_) {
        delete r;
        r = nullptr;
    }
}

// ---- The table ----

CommandPost* CreateCommandPost(GameObject* host, const CommandPostClass* cls) {
    PostTable& t = *s_table;
    int32_t slot = -1;
    // A forced slot skips the search and the table-full test. With used at 2, forcing slot 5
    // raises used to 6, so that scans bounded by used still reach it.
    if (s_nextSlot >= 0) {
        slot = s_nextSlot;
        s_nextSlot = -1;
        if (t.used < slot + 1) t.used = slot + 1;
    } else {
        const Vector3 at = host != nullptr ? host->GetPosition() : Vector3();
        // Looks for a post of the same class whose host is gone. The squared distance is compared
        // with 1: an offset of (0.6, 0, 0.6) gives 0.72 and takes the post over, while (0.8, 0,
        // 0.8) gives 1.28 and does not.
        for (int32_t i = 0; i < t.used && slot < 0; ++i) {
            CommandPost* p = t.posts[i];
            if (p == nullptr || p->GetHost() != nullptr || p->class_ != cls) continue;
            const Vector3 d = p->hostPosition_ - at;
            if (d.x * d.x + d.y * d.y + d.z * d.z < 1.0f) slot = i;
        }
        if (slot < 0) {
            if (t.used >= CommandPost::kMaxPosts) {
                SK_LOG(LOG_INFORM, "command post not made: all %d slots are taken", CommandPost::kMaxPosts);
                return nullptr;
            }
            // Fresh slots come only from the end; a null slot below used is not filled by this
            // path.
            slot = t.used++;
        }
    }
    // A post already in the slot is kept with its settings and timers, and only its host changes.
    CommandPost* post = t.posts[slot];
    if (post == nullptr) post = new (std::nothrow) CommandPost(cls, slot);
    if (post == nullptr) return nullptr;
    post->AttachHost(host);
    return post;
}

// A refused value leaves an earlier forced slot in place, while -1 cancels it.
void SetNextCommandPostSlot(int32_t slot) {
    if (slot < -1 || slot >= CommandPost::kMaxPosts) {
        SK_LOG(LOG_WARNING, "command post slot %d refused: slots are 0 to %d", slot, CommandPost::kMaxPosts - 1);
        return;
    }
    s_nextSlot = slot;
}

// The pointers are dropped without deleting the posts, so DeleteCommandPosts must run before this
// when posts exist. It also makes the primary table current and leaves the client table untouched.
void InitCommandPostTables() {
    s_primary = PostTable();
    s_table = &s_primary;
    s_nextSlot = -1;
}

void DeleteCommandPosts() { DeleteTable(s_primary); }

void CreateCommandPostManager() {
    // The post manager holds no state: the table above is all there is.
}

// The switch stays in force until the other function is called, so host code must not run before
// the primary table is selected again.
void UseClientCommandPostTable() { s_table = &s_client; }
void UseHostCommandPostTable() { s_table = &s_primary; }
void InitClientCommandPostTable() { s_client = PostTable(); }
void DeleteClientCommandPosts() { DeleteTable(s_client); }

CommandPost* CommandPost::Get(int32_t slot) { return slot >= 0 && slot < kMaxPosts ? s_table->posts[slot] : nullptr; }

// ---- Host hooks ----

void CommandPost::AttachHost(GameObject* host) {
    host_.Set(host);
    if (host == nullptr) return;
    hostPosition_ = host->GetPosition();
    // Names are filled only when missing, so a post that is taken over keeps its own. The host's
    // pooled name comes first, then the label, then an empty string.
    if (name_ == nullptr) {
        const char* pooled = FindPooledName(host->GetObjectId());
        name_ = pooled != nullptr ? pooled : (label_ != nullptr ? label_ : "");
    }
    if (label_ == nullptr) label_ = name_;
    if (displayName_ == nullptr)
        if (const EntityClass* c = host->GetClass()) displayName_ = c->displayName;
    // Made once per post: a later host finds hologram_ set and does not create a second one.
    if (hologram_ == nullptr && class_ != nullptr && class_->hologramClass != nullptr && NetShowsEffects()) {
        Matrix4 at = host->GetMatrix();
        const GameObjectClass* hc = host->GetObjectClass();
        const GameModel* geometry = hc != nullptr ? hc->GetGeometry() : nullptr;
        const RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
        Matrix4 bone;
        // The bone matrix is relative to the model, so it is multiplied by the host's matrix to
        // reach the world. Without the bone the hologram stands at the host's own placement.
        if (model != nullptr && model->GetBoneMatrix(kHologramBone, &bone)) at = bone * host->GetMatrix();
        EntityDesc desc;
        desc.placement = at;
        Entity* made = class_->hologramClass->CreateObject(desc);
        hologram_ = made != nullptr && made->IsKindOf(EntityHologram::kTypeId) ? static_cast<EntityHologram*>(made) : nullptr;
        // An object of another type cannot serve as the hologram and would leak if it were not
        // deleted here.
        if (hologram_ == nullptr) delete made;
    }
}

void CommandPost::OnTeamChanged(int32_t oldTeam, int32_t newTeam) {
    if (oldTeam == newTeam) return;
    if (hologram_ != nullptr && IsMultiplayerClient()) {
        const Team* t = Team::GetByIndex(newTeam);
        const int32_t side = t != nullptr ? t->GetSideId() : 0;
        hologram_->SetModel(class_ != nullptr && side >= 0 && side < kSides ? class_->hologramModels[side] : nullptr);
        hologram_->SetTeam(newTeam);
        hologram_->BeginBuild();
    }
    // The old team's sound is stopped and its reference cleared first, so a post going to team 0
    // or below stays silent.
    ambientSound_.Stop();
    ambientRef_ = SoundRef();
    if (newTeam > 0 && class_ != nullptr) {
        const Team* t = Team::GetByIndex(newTeam);
        const int32_t side = t != nullptr ? t->GetSideId() : 0;
        if (side >= 0 && side < kSides) ambientRef_ = class_->ambientSounds[side];
        if (GameObject* host = GetHost()) ambientSound_.Play(ambientRef_, &host->GetPosition(), nullptr);
    }
}

void CommandPost::HandleHostSpawned() {
    // Initialize and OnRestored can both lead here. Without this test a running post would be
    // announced again and counted twice in live.
    if (IsRunning()) return;
    GameObject* host = GetHost();
    if (host != nullptr) MapRemoveTarget(host);
    MapUpdatePost(this);
    if (Authoritative()) FireCommandPostRespawn(this);
    Start(kPriority, kGroup);
    ++s_table->live;
}

void CommandPost::HandleHostKilled() {
    // Pairs with the test in HandleHostSpawned, so one start is matched by one decrement of live.
    if (!IsRunning()) return;
    Stop();
    GameObject* host = GetHost();
    if (Authoritative() && host != nullptr) {
        SendGameMessageEvent(5, nullptr, nullptr, 0, 0, host->GetTeam(), slot_);
        static constexpr uint32_t kCommandVehicles[3] = {HashName("CommandFlyer"), HashName("CommandHover"),
                                                         HashName("CommandWalker")};
        const bool vehicle = host->IsKindOf(kCommandVehicles[0]) || host->IsKindOf(kCommandVehicles[1]) ||
                             host->IsKindOf(kCommandVehicles[2]);
        DamageOwner& last = host->GetCheckedLastDamage();
        Character* killer = last.character;
        // A relation of 0 or less means the killer is no ally of the host's team. Only then, and
        // only for a host that is not a command vehicle, is the kill recorded in the stats; the
        // kill event below fires either way.
        if (!vehicle && killer != nullptr && GameObject::GetTeamRelationRow(killer->GetTeamIndex(), host->GetTeam()) <= 0)
            if (CharacterStats* stats = killer->GetStats()) stats->RecordPostCapture(this, false);
        FireCommandPostKill(this, &last);
    }
    if (hologram_ != nullptr) hologram_->EndBuild();
    if (killRegion_ != nullptr) {
        PlaceKillEffects();
        KillObjectsInRegion(killRegion_);
    }
    if (s_table->live > 0) --s_table->live;
}

// Requires a kill region; HandleHostKilled tests for it. Each random vector is scaled per axis and
// then moved into the world: a half size of (10, 5, 10) and a vector of (0.5, -1, 0) give the
// local point (5, -5, 0).
void CommandPost::PlaceKillEffects() {
    const RedRegion& r = *killRegion_;
    const Vector3 half = r.GetSize();
    for (int i = 0; i < kKillEffects; ++i) {
        const Vector3 v = g_GameRandom.NextSignedVector();
        const Vector3 local(half.x * v.x, half.y * v.y, half.z * v.z);
        const Vector3 point = Transform(local, r.GetMatrix());
        static constexpr uint32_t kClasses[3] = {kEffectExplosion, kEffectSecond, kEffectThird};
        // The unsigned 3u keeps the index within 0 to 2 even when the random number is negative.
        OvEffectClass* cls = OvEffectClass::Find(kClasses[g_GameRandom.NextInt() % 3u]);
        OvEffectObject* effect = cls != nullptr ? cls->CreateInstance() : nullptr;
        if (effect != nullptr) effect->PlaceAtPointUpright(&point, false);
    }
}

// ---- Queries ----

Matrix4 CommandPost::GetHostMatrix() {
    GameObject* host = GetHost();
    return host != nullptr ? host->GetMatrix() : Matrix4::Identity();
}

// The owner needs a spawn path or at least one class spawn point. Another team needs a relation
// above 0 with the owner and an ally path, as the owner's path does not serve it.
bool CommandPost::IsSpawnPointFor(int32_t team) {
    GameObject* host = GetHost();
    if ((flags_ & kFlagSpawning) == 0 || host == nullptr) return false;
    const int32_t owner = host->GetTeam();
    if (team == owner) return spawnPath_ != nullptr || (class_ != nullptr && class_->spawnPointCount > 0);
    const Team* t = Team::GetByIndex(owner);
    return t != nullptr && t->GetRelation(team) > 0 && allySpawnPath_ != nullptr;
}

float CommandPost::GetCaptureProgress() const {
    const float time = GetCaptureTime();
    if (!(time > 0.0f)) return 1.0f;   // such a post completes in its first counting frame
    return captureTimer_ / time;
}

float CommandPost::GetNeutralizeProgress() const {
    const float time = GetNeutralizeTime();
    // The negated test also catches a NaN time, so the division below sees only positive times.
    if (!(time > 0.0f)) return 1.0f;
    return neutralizeTimer_ / time;
}

int32_t CommandPost::GetBleedValue(int32_t team) const {
    const Team* t = Team::GetByIndex(team);
    return t != nullptr ? CommandPostClass::SideValue(bleedValues_, t->GetSideId()) : 0;
}

// One bit per team: team 3 sets or clears the value 8. Only teams 0 to 7 can be changed, and
// higher bits keep their initial "allowed" state.
void CommandPost::SetAICanCapture(int32_t team, bool allowed) {
    if (team < 0 || team > 7) return;
    if (allowed) aiCaptureTeams_ |= 1u << team;
    else aiCaptureTeams_ &= ~(1u << team);
}

// Humans get the human count alone, others get both counts together. With 2 humans and 1 other on
// the post, adding a human returns 3, while adding another non-human returns 4.
int32_t CommandPost::AddSpawnChoice(bool human, bool sameTeam) {
    if (!Authoritative()) return 0;
    int32_t (&group)[2] = spawnChoices_[sameTeam ? 1 : 0];
    const int32_t value = ++group[human ? 1 : 0];
    return human ? value : value + group[1];
}

int32_t CommandPost::RemoveSpawnChoice(bool human, bool sameTeam) {
    if (!Authoritative()) return 0;
    int32_t (&group)[2] = spawnChoices_[sameTeam ? 1 : 0];
    int32_t& counter = group[human ? 1 : 0];
    // Stops at 0, so an unmatched removal cannot make the count negative.
    if (counter > 0) --counter;
    return human ? counter : counter + group[1];
}

const SoundRef& CommandPost::GetVoiceOver(int32_t listener, int32_t postSide, int32_t kind) const {
    // Static because the function returns a reference, which must outlive the call.
    static const SoundRef s_none;
    if (listener < 0 || listener >= kSides || postSide < 0 || postSide >= kSides || kind < 0 || kind >= kCueKinds)
        return s_none;
    return voiceOver_[listener][postSide][kind];
}

// The leading :: selects the free function; without it the name would find this one-parameter
// member.
bool CommandPost::IsObjectInRegion(const GameObject* object) const { return ::IsObjectInRegion(captureRegion_, object); }

// ---- Lookups ----

namespace {

bool IsRunningPost(const CommandPost* p) { return p != nullptr && p->IsRunning(); }

}  // namespace

// Stopped posts are found too, unlike in the lookups that go through IsRunningPost.
CommandPost* FindCommandPostByName(const char* name) {
    if (name == nullptr) return nullptr;
    for (int32_t i = 0; i < s_table->used; ++i) {
        CommandPost* p = s_table->posts[i];
        if (p != nullptr && strcasecmp(p->GetName(), name) == 0) return p;
    }
    return nullptr;
}

CommandPost* FindCommandPostByHost(const GameObject* host) {
    if (host == nullptr) return nullptr;
    for (int32_t i = 0; i < s_table->used; ++i) {
        CommandPost* p = s_table->posts[i];
        if (p != nullptr && p->GetHost() == host) return p;
    }
    return nullptr;
}

CommandPost* FindCommandPostByHostId(uint32_t nameHash) {
    for (CommandPost* p : s_table->posts) {
        if (!IsRunningPost(p)) continue;
        GameObject* host = p->GetHost();
        if (host != nullptr && host->GetObjectId() == nameHash) return p;
    }
    return nullptr;
}

CommandPost* FindCommandPostByHostName(const char* name) { return FindCommandPostByHostId(HashName(name)); }

// n drops only on running posts, since the && skips the decrement for the rest. With posts running
// in slots 1, 4 and 7, n = 1 returns slot 4; a negative n finds nothing.
CommandPost* GetNthCommandPost(int32_t n) {
    for (CommandPost* p : s_table->posts)
        if (IsRunningPost(p) && n-- == 0) return p;
    return nullptr;
}

CommandPost* GetCommandPostInSlot(int32_t slot) {
    CommandPost* p = CommandPost::Get(slot);
    return IsRunningPost(p) ? p : nullptr;
}

int32_t GetLiveCommandPostCount() { return s_table->live; }
int32_t GetUsedCommandPostCount() { return s_table->used; }

// Returns the team's own usable spawn post that lies closest to a hostile post, not the hostile
// post itself. All pairs are compared by squared distance, equal distances keep the earlier pair,
// and the result is null when either side has no candidate.
CommandPost* FindCommandPostNearestEnemy(int32_t team) {
    CommandPost* best = nullptr;
    float bestDistance = 0.0f;
    for (CommandPost* p : s_table->posts) {
        if (!IsRunningPost(p) || !p->IsSpawnPointFor(team)) continue;
        // The host needs no null test because IsSpawnPointFor returns false without one.
        const Vector3 at = p->GetHost()->GetPosition();
        for (CommandPost* q : s_table->posts) {
            GameObject* enemy = IsRunningPost(q) ? q->GetHost() : nullptr;
            if (enemy == nullptr || GameObject::GetTeamRelationRow(team, enemy->GetTeam()) >= 0) continue;
            const Vector3 d = enemy->GetPosition() - at;
            const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
            if (best == nullptr || distance < bestDistance) {
                best = p;
                bestDistance = distance;
            }
        }
    }
    return best;
}

CommandPost* PickDefaultSpawnPost(int32_t team) {
    for (int32_t i = 0; i < s_table->used; ++i)
        if (CommandPost* p = s_table->posts[i]; IsRunningPost(p) && p->IsSpawnPointFor(team)) return p;
    return nullptr;
}

// Does not move when the current slot already holds a running post, so a loop must call Next()
// before calling this again.
bool CommandPostIterator::SkipEmpty() {
    while (index_ < CommandPost::kMaxPosts && !IsRunningPost(s_table->posts[index_])) ++index_;
    return index_ < CommandPost::kMaxPosts;
}

// Does not test whether the post runs; rely on it only after SkipEmpty has returned true.
CommandPost* CommandPostIterator::Get() const { return CommandPost::Get(index_); }

bool IsObjectInRegion(const RedRegion* region, const GameObject* object) {
    return region != nullptr && object != nullptr && region->ContainsPoint(object->GetPosition());
}

