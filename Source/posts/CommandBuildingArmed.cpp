// CommandBuildingArmed: an armed building whose life drives its command post.
#include "Source/posts/CommandBuildingClass.h"

CommandBuildingArmed::CommandBuildingArmed(CommandBuildingArmedClass* cls, const EntityDesc& desc)
    : EntityBuildingArmed(cls, desc), post_(CreateCommandPost(this, static_cast<CommandPostClass*>(cls))) {
    // Virtual calls report this class's type only once the base constructor has finished, so the
    // call belongs here.
    NetReenterAsOwnKind();
}

void CommandBuildingArmed::SetInstanceProperty(uint32_t nameHash, const char* value) {
    EntityBuildingArmed::SetInstanceProperty(nameHash, value);
    if (post_ != nullptr) post_->SetHostProperties(nameHash, value);
}

void CommandBuildingArmed::Initialize() {
    EntityBuildingArmed::Initialize();
    // post_ is null when no post could be made; the building then carries on without one.
    if (post_ != nullptr && GetState() == kBuilt) post_->HandleHostSpawned();
}

void CommandBuildingArmed::SetTeam(int32_t team) {
    const int32_t before = GetTeam();
    GameObject::SetTeam(team);
    // Passes GetTeam() rather than the argument, so the post hears the team the object now
    // reports.
    if (post_ != nullptr) post_->OnTeamChanged(before, GetTeam());
}

void CommandBuildingArmed::OnDestroyed() {
    EntityBuildingArmed::OnDestroyed();
    if (post_ != nullptr) post_->HandleHostKilled();
}

void CommandBuildingArmed::OnRestored() {
    EntityBuildingArmed::OnRestored();
    // Comes after the base call, so the building has handled its own restoring before the post
    // starts.
    if (post_ != nullptr) post_->HandleHostSpawned();
}
