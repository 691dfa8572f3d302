// CloudClusterClass ("cloudcluster"): copies of up to five dust classes
// scattered over a box around each placed cluster. A cluster keeps only a
// seed: the points of its copies are rebuilt from it on every draw, so they
// never move; each member's copies are drawn far to near with their own
// distance fade, the members in entry order.
//
//   cls->SetProperty(CloudClusterClass::kPropMember, "tst_puff");   // a dust class
//   cls->SetProperty(CloudClusterClass::kPropCopies, "12");         // copies of that member
//   Entity* bank = cls->CreateObject(desc);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/objects/Entity.h"
#include "Source/objects/EntityClass.h"
#include "platform/d3d9/D3DXMath.h"

class DustEffectClass;

class CloudClusterClass : public EntityClass {
    SK_ENTITY_TYPE(CloudClusterClass, EntityClass)

    static constexpr int kMaxMembers = 5;
    static constexpr int kMaxCopies = 20;
    static constexpr uint32_t kPropMember = 0xAB409A38u;
    static constexpr uint32_t kPropCopies = 0x458975F0u;
    static constexpr uint32_t kPropHorizontalSpread = 0x26B090C2u;
    static constexpr uint32_t kPropVerticalSpread = 0xB0D0544Cu;

    explicit CloudClusterClass(uint32_t labelHash) : EntityClass(labelHash) {}
    CloudClusterClass(CloudClusterClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override;
    // A member beyond the fifth (and its copies) is ignored; one that is not a dust class leaves a null entry.
    bool SetProperty(uint32_t nameHash, const char* value) override;

    int memberCount = 0;
    DustEffectClass* members[kMaxMembers] = {};
    int copies[kMaxMembers] = {};
    float horizontalSpread = 60.0f;
    float verticalSpread = 30.0f;
    float boundingRadius = 200.0f;

private:
    bool ignoringMember_ = false;
};

class CloudClusterObject : public RedSceneObject, public Entity {
    SK_ENTITY_TYPE(CloudClusterObject, Entity)

    CloudClusterObject(CloudClusterClass* cls, const Vector3& position);

    // Queued depth-sorted; drawn from the sorted pass; nothing in the reflection pass.
    void Render(int level, float alpha, uint32_t passFlags) override;
    EntityClass* GetClass() override { return class_; }
    const EntityClass* GetClass() const override { return class_; }

    const Vector3& GetPosition() const { return position_; }
    uint32_t GetSeed() const { return seed_; }

private:
    Vector3 position_;
    uint32_t seed_;
    CloudClusterClass* class_;
};

// One drawn copy of a cluster, in draw order.
struct CloudCopy {
    const DustEffectClass* member;
    Vector3 point;
    float alpha;
};
// The copies of a cluster drawn from the current camera (DrawDust each); up to `capacity` of them written to
// `out`. The number drawn.
int DrawCloudCluster(const CloudClusterClass& cls, const Vector3& position, uint32_t seed, CloudCopy* out = nullptr,
                     int capacity = 0);
