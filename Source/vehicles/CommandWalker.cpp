/*
 * Builds walkers from a capped pool and ties each one to a command post. Create constructs,
 * registers and starts the walker; the constructor requests the post, and a null post is allowed
 * throughout. Initialize and OnRestored start the post if there is one, and death stops it. Unlike
 * a hover, a walker forgets its post when destroyed, so later calls no longer touch it.
 */
#include "Source/vehicles/CommandWalker.h"

#include "Source/net/NetServices.h"
#include "Source/posts/CommandPost.h"
#include "Source/soldier/CappedPool.h"
#include "Source/vehicles/CommandWalkerClass.h"
#include "base/Log.h"

namespace {
CappedPool s_pool("CommandWalker", sizeof(CommandWalker));
}  // namespace

// A null result makes the nothrow new in Create skip the constructor, so Create returns null too.
void* CommandWalker::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(CommandWalker) ? s_pool.Allocate() : nullptr;
}

void CommandWalker::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& CommandWalker::GetPool() { return s_pool.Pool(); }

CommandWalker* CommandWalker::Create(CommandWalkerClass* cls, const EntityDesc& desc) {
    if (cls == nullptr || s_pool.IsFull()) return nullptr;
    CommandWalker* walker = new (std::nothrow) CommandWalker(cls, desc);
    if (walker == nullptr) return nullptr;
    NetRegisterObject(walker);
    walker->RegisterAsVehicle();
    walker->StartThreads();
    // Attached effects are made on every machine, multiplayer clients included.
    walker->CreateAttachedEffects();
    return walker;
}

CommandWalker::CommandWalker(CommandWalkerClass* cls, const EntityDesc& desc)
    : EntityWalker(cls, desc), post_(CreateCommandPost(this, static_cast<CommandPostClass*>(cls))) {
    if (post_ == nullptr)
        SK_LOG(LOG_INFORM, "command walker of class %s (%08x): no command post, the post table is full",
               cls->GetNameText(), cls->GetTypeNameHash());
}

CommandWalker::~CommandWalker() {
    // Reached with a post when the walker goes away without OnDestroyed having run.
    if (post_ != nullptr) post_->HandleHostKilled();
}

void CommandWalker::SetInstanceProperty(uint32_t nameHash, const char* value) {
    GameObject::SetInstanceProperty(nameHash, value);
    if (post_ != nullptr) post_->SetHostProperties(nameHash, value);
}

void CommandWalker::Initialize() {
    EntityWalker::Initialize();
    if (post_ != nullptr) post_->HandleHostSpawned();
}

void CommandWalker::SetTeam(int32_t team) {
    // Read before the change, so the post gets both the old and the new team.
    const int32_t before = GetTeam();
    GameObject::SetTeam(team);
    if (post_ != nullptr) post_->OnTeamChanged(before, GetTeam());
}

void CommandWalker::OnDestroyed() {
    EntityWalker::OnDestroyed();
    // The post stays in the table for a walker that takes its place.
    if (post_ != nullptr) post_->HandleHostKilled();
    // Keeps the destructor from stopping a post that another walker may have taken over by then.
    post_ = nullptr;
}

void CommandWalker::OnRestored() {
    if (post_ != nullptr) post_->HandleHostSpawned();
    GameObject::OnRestored();
}
