// Stand-in for the command buildings until they are built: a building (no animation or turrets) that hosts a command post through the command buildings' hooks.
#include <new>

#include "Source/collision/CollisionClass.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/CommandBuildingClass.h"

// Returns null when the allocation fails. Attached effects are made only where this machine is not
// a multiplayer client.
Entity* CommandBuildingClass::CreateObject(const EntityDesc& desc) {
    auto* object = new (std::nothrow) CommandBuilding(this, desc);
    if (object == nullptr) return nullptr;
    object->RegisterAsStatic();
    if (!IsMultiplayerClient()) object->CreateAttachedEffects();
    return object;
}

// Both bases get each key, and both results are taken before the || so that a key the building
// accepts still reaches the post class.
bool CommandBuildingClass::SetProperty(uint32_t nameHash, const char* value) {
    const bool building = EntityBuildingClass::SetProperty(nameHash, value);
    const GameModel* model = GetGeometry();
    const RedModel* redModel = model != nullptr ? model->firstModel : nullptr;
    const bool post = CommandPostClass::SetProperty(nameHash, value, redModel, 0);
    return building || post;
}

// The post is claimed during construction, so a slot forced with SetNextCommandPostSlot must be
// set before the object is created. post_ stays null when no slot is left, which is why each hook
// tests it.
CommandBuilding::CommandBuilding(CommandBuildingClass* cls, const EntityDesc& desc)
    : EntityBuilding(cls, desc),
      post_(CreateCommandPost(this, static_cast<CommandPostClass*>(cls))) {}

void CommandBuilding::SetInstanceProperty(uint32_t nameHash, const char* value) {
    GameObject::SetInstanceProperty(nameHash, value);
    if (post_ != nullptr) post_->SetHostProperties(nameHash, value);
}

void CommandBuilding::Initialize() {
    GameObject::Initialize();
    if (post_ != nullptr && GetState() == kBuilt) post_->HandleHostSpawned();
}

// The old team is read before the base call replaces it. The disguise team is overwritten too, so
// a caller wanting a different one must set it after this call.
void CommandBuilding::SetTeam(int32_t team) {
    const int32_t before = GetTeam();
    GameObject::SetTeam(team);
    SetDisguiseTeam(team);
    if (post_ != nullptr) post_->OnTeamChanged(before, GetTeam());
}

void CommandBuilding::OnDestroyed() {
    EntityBuilding::OnDestroyed();
    if (post_ == nullptr || !post_->IsRunning()) return;
    // Sent while the post still runs, because HandleHostKilled stops it.
    if (!IsMultiplayerClient() && IsNetworkGame()) SendCommandPostTeamEvent(post_);
    post_->HandleHostKilled();
}

void CommandBuilding::OnRestored() {
    EntityBuilding::OnRestored();
    if (post_ == nullptr || post_->IsRunning()) return;
    if (!IsMultiplayerClient() && IsNetworkGame()) SendCommandPostTeamEvent(post_);
    post_->HandleHostSpawned();
}
