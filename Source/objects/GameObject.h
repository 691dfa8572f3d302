// Stand-in for the game object until the game object model is built: the owner side that the collision code asks about.
//
// A collision object names its owner through AsGameObject; the collision
// passes read the owner's type (mines test every candidate), its
// controllable (last contact), its team registry entry and the owner-side
// flag word whose bit value 2 makes a walkable model test its shot bodies.
//
//   GameObject owner(HashName("EntityMine"));
//   owner.SetOwnerFlags(2);
#pragma once

#include <cstdint>

class Controllable;

class GameObject {
public:
    explicit GameObject(uint32_t typeId = 0) : typeId_(typeId) {}
    virtual ~GameObject() = default;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // True for the object's own type id.
    virtual bool IsKindOf(uint32_t typeId) const { return typeId != 0 && typeId == typeId_; }
    Controllable* GetControllable() const { return controllable_; }
    void SetControllable(Controllable* controllable) { controllable_ = controllable; }
    uint32_t GetOwnerFlags() const { return ownerFlags_; }
    void SetOwnerFlags(uint32_t flags) { ownerFlags_ = flags; }

private:
    uint32_t typeId_;
    uint32_t ownerFlags_ = 0;
    Controllable* controllable_ = nullptr;
};
