// PAHierarchy: level objects that follow a moving root. A hierarchy names a
// root object and its children; when an animation group moves the root, each
// child keeps its placement relative to the root (its local matrix, taken
// when both were bound).
//
//   PAHierarchy* h = PAHierarchy::Add(HashName("lift1"));   // null: 32 exist
//   h->AddChild(HashName("lift1_rail"));                   // false: the child pool is full
//   PAHierarchy::BindObject(id, object);                   // a named object is made
//   PAHierarchy::MoveChildren(HashName("lift1"));          // after the root moved
//
// At most 32 hierarchies, their children from one pool of 255. Emptied with
// the level animations (DestroyPAManager, the level's discard). Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CollisionObject;

class PAHierarchy {
public:
    static constexpr int kMaxHierarchies = 32;
    static constexpr int kMaxChildren = 255;

    struct Child {
        uint32_t name = 0;
        CollisionObject* bound = nullptr;
        Matrix4 local = Matrix4::Identity();
    };

    // A new hierarchy with that root; null when 32 exist or the hash is 0.
    static PAHierarchy* Add(uint32_t rootHash);
    // A child of the hierarchy added last; false when the pool is full.
    bool AddChild(uint32_t childHash);
    static int GetCount();
    static PAHierarchy* Get(int index);
    static void ClearAll();

    // Every root and child named `objectId` gets the object; then every child
    // whose root and own object are bound takes its local matrix anew.
    static void BindObject(uint32_t objectId, CollisionObject* object);
    static void UnbindObject(const CollisionObject* object);
    static void RebindObject(uint32_t objectId, CollisionObject* object);
    // Children of every hierarchy rooted at `rootHash` follow their root's matrix.
    static void MoveChildren(uint32_t rootHash);

    uint32_t GetRootName() const { return root_; }
    CollisionObject* GetRoot() const { return rootBound_; }
    int GetChildCount() const { return count_; }
    const Child* GetChild(int index) const;

private:
    uint32_t root_ = 0;
    CollisionObject* rootBound_ = nullptr;
    uint8_t first_ = 0;
    uint8_t count_ = 0;
};

// Sets the object's matrix and moves its entry in its manager's grid with it.
void PlaceAnimatedObject(CollisionObject& object, const Matrix4& matrix);
