/*
 * Keeps flyers together in a formation: one object heads a member list that includes itself, and
 * each member holds one formation node as its slot. FormSquadron picks a formation and puts the
 * leader into its own list through Join, the same path wingmen take. The formation, leader, slot
 * and list link of a member belong together, so code that changes one must keep the others in
 * step. Leaving or destroying an object unlinks it and may dissolve the squadron or start a new
 * one, while UpdateOffset turns the slot into a smoothed position offset.
 */
#include "Source/vehicles/EntitySquadron.h"

#include <algorithm>

#include "Source/vehicles/EntitySquadronClass.h"
#include "Source/world/EntityFormation.h"
#include "base/RandomGenerator.h"

EntitySquadron::~EntitySquadron() {
    if (IsInSquadron()) Leave();
    // Leave has already unlinked the object in the usual case; this covers a link still listed
    // while no formation is set, so the list keeps no node of a destroyed object.
    if (memberLink_.IsListed() && leader_ != nullptr) leader_->members_.Remove(&memberLink_);
}

int32_t EntitySquadron::MemberCount(const EntityFormation& formation) {
    return static_cast<int32_t>(formation.GetSegmentCount());
}

bool EntitySquadron::HasFormation(const EntitySquadronClass& cls, uint32_t nameHash) {
    return cls.HasFormation(nameHash);
}

// Collects the listed formations that admit exactly `size` members and draws one of them at
// random; null when none matches.
const EntityFormation* EntitySquadron::PickFormation(const EntitySquadronClass& cls, int32_t size) {
    const EntityFormation* kept[EntitySquadronClass::kMaxFormations] = {};
    int count = 0;
    for (int i = 0; i < cls.formationCount && i < EntitySquadronClass::kMaxFormations; ++i) {
        const EntityFormation* f = FindFormation(cls.formations[i]);
        if (f != nullptr && MemberCount(*f) == size) kept[count++] = f;
    }
    if (count == 0) return nullptr;
    // With three candidates a draw of 0.7 gives 2.1, cut to index 2. The clamp keeps a draw of 1
    // from indexing past the last candidate.
    const int pick = std::clamp(static_cast<int>(RandomFloat() * static_cast<float>(count)), 0, count - 1);
    return kept[pick];
}

int32_t EntitySquadron::CountMembers() const {
    return IsInSquadron() && leader_ != nullptr ? static_cast<int32_t>(leader_->members_.Count()) : 0;
}

bool EntitySquadron::FormSquadron(int32_t size) {
    const EntitySquadronClass* cls = GetSquadronClass();
    if (cls == nullptr || IsInSquadron()) return false;
    const EntityFormation* f = PickFormation(*cls, size);
    if (f == nullptr) return false;
    // Join refuses a caller that has no formation or is no leader, so both fields are set before
    // the leader joins itself and are taken back when that fails.
    formation_ = f;
    leader_ = this;
    // In a looped formation the leader sits on the leader node; otherwise Join marks that node as
    // used and the leader gets the lowest free node that admits it.
    const int32_t slot = f->IsLooped() ? static_cast<int32_t>(f->GetLeaderIndex()) : -1;
    if (Join(this, slot)) return true;
    formation_ = nullptr;
    leader_ = nullptr;
    return false;
}

bool EntitySquadron::SlotAdmits(const EntitySquadron& member, uint32_t slot) const {
    const EntitySquadronClass* cls = member.GetSquadronClass();
    return formation_->IsSlotAllowed(cls != nullptr ? cls->slotClass : 0, slot);
}

bool EntitySquadron::Join(EntitySquadron* member, int32_t slot) {
    if (member == nullptr || formation_ == nullptr || !IsLeader()) return false;
    const EntitySquadronClass* cls = member->GetSquadronClass();
    if (cls == nullptr || !cls->HasFormation(formation_->GetNameHash())) return false;
    if (member != this && member->IsInSquadron()) return false;
    // Slot marks: only the formation's own nodes exist as slots.
    const uint32_t nodes = formation_->GetNodeCount();
    // Used slots are bits of one 64-bit word, so a formation with more nodes is turned down.
    if (nodes == 0 || nodes > 64) return false;
    uint64_t used = 0;
    int usedCount = 0;
    auto mark = [&](int32_t s) {
        if (s < 0 || static_cast<uint32_t>(s) >= nodes || (used & (uint64_t{1} << s)) != 0) return;
        used |= uint64_t{1} << s;
        ++usedCount;
    };
    if (!formation_->IsLooped()) mark(static_cast<int32_t>(formation_->GetLeaderIndex()));
    int walked = 0;
    for (KtlList<EntitySquadron>::Iterator it(members_); it.Get() != nullptr && walked <= kMaxListWalk;
         it.Next(), ++walked)
        mark(it.Get()->slot_);
    if (usedCount >= static_cast<int>(nodes)) return false;
    auto isFree = [&](uint32_t s) { return (used & (uint64_t{1} << s)) == 0 && SlotAdmits(*member, s); };
    int32_t taken = -1;
    if (slot < 0) {
        for (uint32_t s = 0; s < nodes && taken < 0; ++s)
            if (isFree(s)) taken = static_cast<int32_t>(s);
    } else if (static_cast<uint32_t>(slot) < nodes && isFree(static_cast<uint32_t>(slot))) {
        taken = slot;
    }
    if (taken < 0) return false;
    member->slot_ = taken;
    if (member->memberLink_.IsListed() && member->leader_ != nullptr) member->leader_->members_.Remove(&member->memberLink_);
    members_.InsertTail(&member->memberLink_, member);
    member->formation_ = formation_;
    member->leader_ = this;
    // Restarts the blend, so the member eases into the new slot instead of jumping there.
    member->blendTime_ = 0.0f;
    return true;
}

void EntitySquadron::LeaveAsMember() {
    EntitySquadron* old = leader_;
    if (memberLink_.IsListed() && old != nullptr) old->members_.Remove(&memberLink_);
    formation_ = nullptr;
    slot_ = -1;
    leader_ = nullptr;
    blendTime_ = 0.0f;
    OnLeftSquadron();
    // When a pair loses its wingman the leader is alone in its list, so it leaves as well and the
    // squadron ends.
    if (old != nullptr && old != this && old->IsInSquadron() && old->members_.Count() == 1 &&
        old->members_.FirstObject() == old)
        old->Leave();
}

void EntitySquadron::Leave() {
    if (!IsInSquadron()) return;
    if (!IsLeader()) {
        LeaveAsMember();
        return;
    }
    // The members other than the leader, in list order.
    EntitySquadron* others[kMaxListWalk] = {};
    int count = 0, walked = 0;
    for (KtlList<EntitySquadron>::Iterator it(members_); it.Get() != nullptr && walked < kMaxListWalk;
         it.Next(), ++walked)
        if (it.Get() != this) others[count++] = it.Get();
    // No longer leading: every entry (the leader first) leaves as a member.
    while (!members_.IsEmpty()) {
        EntitySquadron* m = members_.FirstObject();
        m->leader_ = nullptr;   // no cascade back into this list
        members_.Remove(&m->memberLink_);
        m->formation_ = nullptr;
        m->slot_ = -1;
        m->blendTime_ = 0.0f;
        m->OnLeftSquadron();
    }
    formation_ = nullptr;
    leader_ = nullptr;
    // Two or more leftovers regroup under the first in list order, provided its class lists a
    // formation for exactly that count: four flyers losing their leader need one for three. Slots
    // are handed out anew, lowest free one first.
    if (count >= 2 && others[0]->FormSquadron(count))
        for (int i = 1; i < count; ++i) others[0]->Join(others[i], -1);
}

// Moves the list over node by node. The new leader goes first and so heads its own list; the old
// leader follows as an ordinary member.
void EntitySquadron::TakeOverLead(EntitySquadron* member) {
    if (member == nullptr || member == this || !IsLeader() || member->leader_ != this) return;
    members_.Remove(&member->memberLink_);
    member->leader_ = member;
    member->members_.InsertTail(&member->memberLink_, member);
    int moved = 0;
    while (!members_.IsEmpty() && moved < kMaxListWalk) {
        EntitySquadron* m = members_.FirstObject();
        members_.Remove(&m->memberLink_);
        member->members_.InsertTail(&m->memberLink_, m);
        m->leader_ = member;
        ++moved;
    }
}

void EntitySquadron::UpdateOffset(float dt, const EntitySquadronClass& cls, const Matrix4& levelMatrix,
                                  Vector3* position) {
    const float duration = cls.blendTime;
    const bool inSlot = formation_ != nullptr && slot_ >= 0 && static_cast<uint32_t>(slot_) != formation_->GetLeaderIndex();
    if (inSlot) {
        Vector3 target(0, 0, 0);
        formation_->GetSlotOffset(static_cast<uint32_t>(slot_), levelMatrix, &target);
        if (blendTime_ < duration) {
            // Each step closes blendTime_ / duration of the remaining gap: a fifth of it at 1 s of
            // 5 s, nearly all of it towards the end. A duration of 0 skips this branch, so there
            // is no division by zero.
            offset_ += (target - offset_) * (blendTime_ / duration);
            blendTime_ += dt;
        } else {
            offset_ = target;
        }
        if (position != nullptr) *position += offset_;
        return;
    }
    // Without a slot, or on the leader node, the offset left over shrinks to zero in the same way.
    if (blendTime_ < duration) {
        offset_ -= offset_ * (blendTime_ / duration);
        if (position != nullptr) *position += offset_;
        blendTime_ += dt;
    } else {
        offset_ = Vector3(0, 0, 0);
    }
}
