// The client-view copy of a command building: same post slot, same post
// settings, same teams.
#include "Source/posts/CommandBuildingClass.h"

#include "base/Log.h"

CommandPost* GetCommandBuildingPost(GameObject* building) {
    if (building == nullptr) return nullptr;
    if (building->IsKindOf(CommandBuilding::kTypeId)) return static_cast<CommandBuilding*>(building)->GetPost();
    if (building->IsKindOf(CommandBuildingArmed::kTypeId)) return static_cast<CommandBuildingArmed*>(building)->GetPost();
    if (building->IsKindOf(CommandBuildingAnimatedArmed::kTypeId))
        return static_cast<CommandBuildingAnimatedArmed*>(building)->GetPost();
    return nullptr;
}

GameObject* CreateCommandBuildingCopy(GameObject* source, const EntityDesc& desc) {
    CommandPost* sourcePost = GetCommandBuildingPost(source);
    EntityClass* cls = source != nullptr ? source->GetClass() : nullptr;
    if (sourcePost == nullptr || cls == nullptr) return nullptr;
    if (CommandPost::Get(sourcePost->GetSlot()) == sourcePost) {
        // The source's own table is current: the copy would take its post.
        SK_LOG(LOG_WARNING, "command building copy refused: the client post table is not current");
        return nullptr;
    }
    SetNextCommandPostSlot(sourcePost->GetSlot());
    Entity* made = cls->CreateObject(desc);
    SetNextCommandPostSlot(-1);   // a class that made nothing leaves no forced slot behind
    GameObject* copy = made != nullptr ? made->AsGameObject() : nullptr;
    if (copy == nullptr) return nullptr;
    const int32_t perceived = source->GetDisguiseTeam();
    copy->SetTeam(source->GetTeam());
    copy->SetDisguiseTeam(perceived);
    if (CommandPost* post = GetCommandBuildingPost(copy); post != nullptr && post != sourcePost) post->CopyFrom(*sourcePost);
    copy->Initialize();
    return copy;
}
