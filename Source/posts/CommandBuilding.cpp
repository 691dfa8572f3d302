// CommandBuilding: an animated building whose life drives its command post.
#include "Source/net/NetHostServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/posts/CommandBuildingClass.h"

CommandBuilding::CommandBuilding(CommandBuildingClass* cls, const EntityDesc& desc)
    : EntityBuildingAnimated(cls, desc), post_(CreateCommandPost(this, static_cast<CommandPostClass*>(cls))) {
    NetRegisterObject(this);
}

CommandBuilding::~CommandBuilding() { NetUnregisterObject(this); }

void CommandBuilding::SetInstanceProperty(uint32_t nameHash, const char* value) {
    GameObject::SetInstanceProperty(nameHash, value);
    if (post_ != nullptr) post_->SetHostProperties(nameHash, value);
}

void CommandBuilding::Initialize() {
    EntityBuildingAnimated::Initialize();
    // A building that is not built leaves its post alone here; OnRestored can start it later.
    if (post_ != nullptr && GetState() == kBuilt) post_->HandleHostSpawned();
}

void CommandBuilding::SetTeam(int32_t team) {
    // Read before the change, since the post is told both the old and the new team.
    const int32_t before = GetTeam();
    GameObject::SetTeam(team);
    SetDisguiseTeam(team);
    if (post_ != nullptr) post_->OnTeamChanged(before, GetTeam());
}

void CommandBuilding::OnDestroyed() {
    EntityBuildingAnimated::OnDestroyed();
    // A post that is no longer running ends the call here, so no event is sent for it.
    if (post_ == nullptr || !post_->IsRunning()) return;
    // Sent only in a network game and never by a client, before the post itself handles the loss.
    if (!IsMultiplayerClient() && IsNetworkGame()) SendCommandPostStateEvent(post_, ~0ull);
    post_->HandleHostKilled();
}

void CommandBuilding::OnRestored() {
    EntityBuildingAnimated::OnRestored();
    // The opposite guard to OnDestroyed: a post already running is neither announced nor started
    // again.
    if (post_ == nullptr || post_->IsRunning()) return;
    if (!IsMultiplayerClient() && IsNetworkGame()) SendCommandPostStateEvent(post_, ~0ull);
    post_->HandleHostSpawned();
}
