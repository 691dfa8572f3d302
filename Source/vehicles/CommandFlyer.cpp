/*
 * Ties a command post to a flyer's life and flight. The constructor creates the post switched off,
 * and spawn, restore, team, property and death events are passed on to it. FollowFlightState
 * compares the post's deployed flag with the landed state and acts only on a difference, so it can
 * be called from several places in a frame. The flyer also works without a post, so each use of
 * post_ checks for null.
 */
#include "Source/vehicles/CommandFlyer.h"

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/posts/CommandPost.h"
#include "Source/soldier/CappedPool.h"
#include "Source/vehicles/CommandFlyerClass.h"
#include "Source/vehicles/PassengerSlot.h"
#include "base/Log.h"

namespace {
CappedPool s_pool("CommandFlyer", sizeof(CommandFlyer));
}  // namespace

// A larger derived class gets null instead of overrunning a pool block; the constructor is then
// skipped.
void* CommandFlyer::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(CommandFlyer) ? s_pool.Allocate() : nullptr;
}

void CommandFlyer::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& CommandFlyer::GetPool() { return s_pool.Pool(); }

CommandFlyer* CommandFlyer::Create(CommandFlyerClass* cls, const EntityDesc& desc) {
    if (cls == nullptr || s_pool.IsFull()) return nullptr;
    CommandFlyer* flyer = new (std::nothrow) CommandFlyer(cls, desc);
    if (flyer == nullptr) return nullptr;
    // Registration and start-up wait until the object is fully constructed.
    NetRegisterObject(flyer);
    flyer->RegisterAsUnit();
    flyer->StartThreads();
    flyer->CreateAttachedEffects();
    return flyer;
}

CommandFlyer::CommandFlyer(CommandFlyerClass* cls, const EntityDesc& desc)
    : EntityFlyer(cls, desc), class_(cls), post_(CreateCommandPost(this, static_cast<CommandPostClass*>(cls))) {
    if (post_ == nullptr)
        SK_LOG(LOG_INFORM, "command flyer of class %s (%08x): no command post, the post table is full", cls->GetNameText(),
               cls->GetTypeNameHash());
    else
        post_->SetDeployed(false);
}

// Also covers a flyer removed without OnDestroyed. After OnDestroyed the post is told again,
// because post_ is not cleared.
CommandFlyer::~CommandFlyer() {
    if (post_ != nullptr) post_->HandleHostKilled();
}

void CommandFlyer::SetInstanceProperty(uint32_t nameHash, const char* value) {
    GameObject::SetInstanceProperty(nameHash, value);
    if (post_ != nullptr) post_->SetHostProperties(nameHash, value);
}

void CommandFlyer::Initialize() {
    EntityFlyer::Initialize();
    if (post_ != nullptr) post_->HandleHostSpawned();
}

void CommandFlyer::SetTeam(int32_t team) {
    const int32_t before = GetTeam();
    GameObject::SetTeam(team);
    // The team is read back, so the post hears what was actually set.
    if (post_ != nullptr) post_->OnTeamChanged(before, GetTeam());
}

void CommandFlyer::OnDestroyed() {
    EntityFlyer::OnDestroyed();
    if (post_ != nullptr) post_->HandleHostKilled();
}

void CommandFlyer::OnRestored() {
    if (post_ != nullptr) post_->HandleHostSpawned();
    GameObject::OnRestored();
}

bool CommandFlyer::Run(float dt) {
    // Catches changes since the last frame; a take-off during the run below is picked up here on
    // the next frame.
    FollowFlightState();
    const bool running = EntityFlyer::Run(dt);
    // A landing within this frame makes it a spawn point on the same frame.
    if (IsLanded()) FollowFlightState();
    return running;
}

bool CommandFlyer::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    const bool handled = EntityFlyer::OnCollision(contact, other, planes);
    if (IsLanded()) FollowFlightState();
    return handled;
}

void CommandFlyer::FollowFlightState() {
    if (post_ == nullptr) return;
    const bool active = (post_->GetFlags() & CommandPost::kFlagDeployed) != 0;
    if (IsLanded() == active) return;
    post_->SetDeployed(IsLanded());
    // Reached only when a deployed post is switched off, so a flyer that starts in the air does
    // not count as having taken off until it has landed once.
    if (!IsLanded()) tookOff_ = 1;
}

Controllable* CommandFlyer::FindSpawnSeat() const {
    if (class_ == nullptr || class_->GetPassengerClass() == nullptr) return nullptr;
    Controllable* last = nullptr;
    for (int i = 0; i < kMaxPassengers; ++i) {
        PassengerSlot* p = GetPassenger(i);
        if (p == nullptr || p->GetPlayerIndex() >= 0) continue;
        if (p->GetOccupant() == nullptr && static_cast<const Controllable*>(p) != this) return p;
        // Remembers a seat whose rider is no player, as a fallback if no empty one follows.
        last = p;
    }
    return last;
}
