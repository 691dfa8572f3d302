// Stand-in for the command-post buildings until command posts are built: a game object hosting one post of the
// post table (no capture, no vehicle spawns).
#include "Source/posts/CommandBuildingClass.h"

#include <new>

#include "Source/collision/CollisionClass.h"
#include "Source/objects/ControllableClass.h"
#include "base/Log.h"
#include "base/StringPool.h"

Entity* CommandBuildingClass::CreateObject(const EntityDesc& desc) {
    auto* object = new (std::nothrow) CommandPostHost(this, desc);
    if (object != nullptr) object->CreateAttachedEffects();
    return object;
}

CommandPostHost::CommandPostHost(GameObjectClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_STATIC, nullptr) {}

void CommandPostHost::SetInstanceProperty(uint32_t nameHash, const char* value) {
    if (nameHash == kInstLocalUnits) {
        post_.SetLocalUnits(ParseClampedInt(value));
        return;
    }
    GameObject::SetInstanceProperty(nameHash, value);
}

void CommandPostHost::Initialize() {
    GameObject::Initialize();
    const char* name = FindPooledName(GetObjectId());
    post_.SetName(name != nullptr ? name : "");
    post_.SetHost(this);
    if (!post_.Register()) SK_LOG(LOG_WARNING, "command post '%s' not registered: the post table is full", post_.GetName());
}
