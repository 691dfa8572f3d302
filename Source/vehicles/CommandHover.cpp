/*
 * Builds hovers from a capped pool and ties each one to a command post. Create constructs the
 * hover, registers it and starts its threads; the constructor asks for the post, which may be
 * null, so every later use tests it. Initialize and OnRestored start the post, while OnDestroyed
 * and the destructor stop it. The pointer is kept after death, so a restored hover starts the same
 * post again.
 */
#include "Source/vehicles/CommandHover.h"

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/posts/CommandPost.h"
#include "Source/soldier/CappedPool.h"
#include "Source/vehicles/CommandHoverClass.h"
#include "base/Log.h"

namespace {
CappedPool s_pool("CommandHover", sizeof(CommandHover));
}  // namespace

// Returning null makes the nothrow new in Create skip the constructor and yield null.
void* CommandHover::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(CommandHover) ? s_pool.Allocate() : nullptr;
}

void CommandHover::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& CommandHover::GetPool() { return s_pool.Pool(); }

CommandHover* CommandHover::Create(CommandHoverClass* cls, const EntityDesc& desc) {
    if (cls == nullptr || s_pool.IsFull()) return nullptr;
    CommandHover* hover = new (std::nothrow) CommandHover(cls, desc);
    if (hover == nullptr) return nullptr;
    NetRegisterObject(hover);
    hover->RegisterAsVehicle();
    hover->StartThreads();
    // Multiplayer clients skip the attached effects.
    if (!IsMultiplayerClient()) hover->CreateAttachedEffects();
    return hover;
}

CommandHover::CommandHover(CommandHoverClass* cls, const EntityDesc& desc)
    : EntityHover(cls, desc), class_(cls), post_(CreateCommandPost(this, static_cast<CommandPostClass*>(cls))) {
    if (post_ == nullptr)
        SK_LOG(LOG_INFORM, "command hover of class %s (%08x): no command post, the post table is full", cls->GetNameText(),
               cls->GetTypeNameHash());
}

CommandHover::~CommandHover() {
    // A post whose thread the death already stopped is left alone.
    if (post_ != nullptr) post_->HandleHostKilled();
}

void CommandHover::SetInstanceProperty(uint32_t nameHash, const char* value) {
    GameObject::SetInstanceProperty(nameHash, value);
    if (post_ != nullptr) post_->SetHostProperties(nameHash, value);
}

void CommandHover::Initialize() {
    // The hover part is initialised before its post starts.
    EntityHover::Initialize();
    if (post_ != nullptr) post_->HandleHostSpawned();
}

void CommandHover::SetTeam(int32_t team) {
    // The old team is read before the change, and the post is told the team that was really
    // stored.
    const int32_t before = GetTeam();
    GameObject::SetTeam(team);
    if (post_ != nullptr) post_->OnTeamChanged(before, GetTeam());
}

void CommandHover::OnDestroyed() {
    EntityHover::OnDestroyed();
    if (post_ != nullptr) post_->HandleHostKilled();
}

void CommandHover::OnRestored() {
    if (post_ != nullptr) post_->HandleHostSpawned();
    GameObject::OnRestored();
}
