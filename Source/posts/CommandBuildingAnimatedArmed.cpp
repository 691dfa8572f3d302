// CommandBuildingAnimatedArmed: an armed animated building whose life drives its command post.
#include "Source/posts/CommandBuildingClass.h"

CommandBuildingAnimatedArmed::CommandBuildingAnimatedArmed(CommandBuildingAnimatedArmedClass* cls,
                                                           const EntityDesc& desc)
    : EntityBuildingAnimatedArmed(cls, desc), post_(CreateCommandPost(this, static_cast<CommandPostClass*>(cls))) {
    // Called from this constructor's body because virtual calls made while the base was being
    // constructed still resolve to the base's kind.
    NetReenterAsOwnKind();
}

void CommandBuildingAnimatedArmed::SetInstanceProperty(uint32_t nameHash, const char* value) {
    GameObject::SetInstanceProperty(nameHash, value);
    if (post_ != nullptr) post_->SetHostProperties(nameHash, value);
}

void CommandBuildingAnimatedArmed::Initialize() {
    EntityBuildingAnimatedArmed::Initialize();
    // Only a standing building starts its post here; otherwise the start is left to OnRestored.
    if (post_ != nullptr && GetState() == kBuilt) post_->HandleHostSpawned();
}

void CommandBuildingAnimatedArmed::SetTeam(int32_t team) {
    // The old team has to be taken before SetTeam overwrites it.
    const int32_t before = GetTeam();
    GameObject::SetTeam(team);
    if (post_ != nullptr) post_->OnTeamChanged(before, GetTeam());
}

void CommandBuildingAnimatedArmed::OnDestroyed() {
    EntityBuildingAnimatedArmed::OnDestroyed();
    // Forwarded on every call, with no check whether the post is running, and after the base has
    // handled the destruction.
    if (post_ != nullptr) post_->HandleHostKilled();
}

void CommandBuildingAnimatedArmed::OnRestored() {
    EntityBuildingAnimatedArmed::OnRestored();
    if (post_ != nullptr) post_->HandleHostSpawned();
}
