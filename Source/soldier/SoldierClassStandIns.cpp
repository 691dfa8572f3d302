// Stand-in for the soldier class and object until soldiers are built: a soldier is a self-driven game object
// with an AI controller for a bot; it does not move and carries no weapons.
#include <new>

#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierClasses.h"

EntitySoldierClass::EntitySoldierClass(uint32_t labelHash) : GameObjectClass(labelHash) {
    controllable_.controlKind = Controllable::kControlSelf;
}

EntitySoldierClass::EntitySoldierClass(EntitySoldierClass* base, uint32_t typeNameHash)
    : GameObjectClass(base, typeNameHash), controllable_(base != nullptr ? &base->controllable_ : nullptr) {}

bool EntitySoldierClass::SetProperty(uint32_t nameHash, const char* value) {
    if (controllable_.SetProperty(nameHash, value)) return true;
    return GameObjectClass::SetProperty(nameHash, value);
}

Entity* EntitySoldierClass::CreateObject(const EntityDesc& desc) {
    auto* soldier = new (std::nothrow) EntitySoldier(this, desc);
    if (soldier != nullptr) soldier->CreateAttachedEffects();
    return soldier;
}

EntitySoldier::EntitySoldier(EntitySoldierClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_UNIT, nullptr), Controllable(cls->GetControllableClass(), -1) {
    SetControllable(this);
}

EntitySoldier::~EntitySoldier() { SetControllable(nullptr); }

ControllableClass* EntitySoldier::GetControllableClass() {
    GameObjectClass* c = GetObjectClass();
    return c != nullptr ? c->GetControllableClass() : nullptr;
}

const ControllableClass* EntitySoldier::GetControllableClass() const {
    return const_cast<EntitySoldier*>(this)->GetControllableClass();
}

void EntitySoldier::Initialize() {
    GameObject::Initialize();
    Thread::Start(0, 1);
    CreateController();
}

void EntitySoldier::CreateController() {
    if (GetController() != nullptr || GetPlayerIndex() >= 0) return;
    SetController(new (std::nothrow) UnitController(this), true);
}

void EntitySoldier::OnDestroyed() {
    GameObject::OnDestroyed();
    HandleDeath();
    dead_ = true;
}

bool EntitySoldier::Run(float timeStep) {
    if (dead_) return false;   // the scheduler deletes it now that its death is over
    if ((GetDamageFlags() & kFlagRemoved) != 0) {
        // Removed without a death: its character lets it go; deleted on the next step.
        HandleDeath();
        dead_ = true;
        return true;
    }
    return Controllable::Run(timeStep);
}
