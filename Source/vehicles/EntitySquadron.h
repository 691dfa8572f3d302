// EntitySquadron: path followers that fly together in a formation. A leader
// heads a member list (itself first); each member holds one slot, a node of
// the leader's formation (EntityFormation) whose offset from the leader node
// it blends into on top of its own curve. A formation whose leader node is
// no slot (its looped flag clear) gives node count - 1 members.
//
//   if (lead.FormSquadron(3)) lead.Join(&wingman, -1);   // -1: the first free admitted slot
//   wingman.UpdateOffset(dt, cls, levelMatrix, &position);
//   lead.Leave();   // the members form a squadron of their own when a formation of their size is listed
//
// The owner answers the class (GetSquadronClass). Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class EntityFormation;
class EntitySquadronClass;

class EntitySquadron {
public:
    static constexpr int kMaxListWalk = 10;

    EntitySquadron() = default;
    virtual ~EntitySquadron();
    EntitySquadron(const EntitySquadron&) = delete;
    EntitySquadron& operator=(const EntitySquadron&) = delete;

    virtual const EntitySquadronClass* GetSquadronClass() const = 0;

    bool IsInSquadron() const { return formation_ != nullptr; }
    const EntityFormation* GetFormation() const { return formation_; }
    int32_t GetSlot() const { return slot_; }
    EntitySquadron* GetLeader() const { return leader_; }
    bool IsLeader() const { return leader_ == this; }
    // The leader's list (itself included); 0 outside a squadron.
    int32_t CountMembers() const;
    const KtlList<EntitySquadron>& GetMembers() const { return members_; }
    const Vector3& GetFormationOffset() const { return offset_; }
    float GetBlendTime() const { return blendTime_; }

    // Becomes the leader of a new squadron of `size` slots (a listed formation with that many members).
    bool FormSquadron(int32_t size);
    // On the leader: the member takes `slot` (-1: the lowest free admitted one).
    bool Join(EntitySquadron* member, int32_t slot);
    void Leave();
    // On the leader: the member leads the whole list; slots stay.
    void TakeOverLead(EntitySquadron* member);
    // Blends the formation offset toward the slot's place (turned by the level matrix) and adds it.
    void UpdateOffset(float dt, const EntitySquadronClass& cls, const Matrix4& levelMatrix, Vector3* position);

    static const EntityFormation* PickFormation(const EntitySquadronClass& cls, int32_t size);
    static bool HasFormation(const EntitySquadronClass& cls, uint32_t nameHash);
    // The members a formation admits: its node count, less the leader node when that is no slot.
    static int32_t MemberCount(const EntityFormation& formation);

protected:
    // Called after the object left its squadron as a member.
    virtual void OnLeftSquadron() {}

private:
    void LeaveAsMember();
    bool SlotAdmits(const EntitySquadron& member, uint32_t slot) const;

    const EntityFormation* formation_ = nullptr;
    int32_t slot_ = -1;
    KtlList<EntitySquadron>::Node memberLink_{this};
    EntitySquadron* leader_ = nullptr;
    KtlList<EntitySquadron> members_;
    float blendTime_ = 0.0f;
    Vector3 offset_{0, 0, 0};
};
