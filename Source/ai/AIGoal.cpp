/*
 * Keeps a goal's member list and gives its idle members new work. The list links sit in the
 * characters, so a character belongs to one goal at a time, and the methods that link or unlink
 * also adjust the count. Update finds the idle members and hands them to the AssignOrders
 * override, which typically answers through Order.
 */
#include "Source/ai/AIGoal.h"

#include "Source/ai/AIGoalManager.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/posts/CommandPost.h"

namespace AI {

// The links belong to the characters, so they are released here rather than left pointing into a
// deleted list.
AIGoal::~AIGoal() {
    while (!members_.IsEmpty()) members_.Remove(members_.First());
    memberCount_ = 0;
}

UnitController* AIGoal::ControllerOf(const Character* c) {
    return c != nullptr ? UnitController::Cast(c->GetControllable()) : nullptr;
}

void AIGoal::Order(Character* c, const UnitCommand& command) {
    if (UnitController* unit = ControllerOf(c)) unit->SetCommand(command);
}

bool AIGoal::HasMember(const Character* c) const {
    return c != nullptr && members_.IsMember(&const_cast<Character*>(c)->GetGoalLink());
}

void AIGoal::AddMember(Character* c) {
    if (c == nullptr) return;
    KtlList<Character>::Node& link = c->GetGoalLink();
    if (members_.IsMember(&link)) return;
    // Leaving through RemoveMember keeps the previous goal's count right.
    if (AIGoal* previous = AIGoalManager::FindGoalOf(c)) previous->RemoveMember(c);
    // Catches a link held by a list that FindGoalOf could not find, for example when there is no
    // manager.
    if (link.list != nullptr) link.list->Remove(&link);
    members_.InsertTail(&link, c);
    ++memberCount_;
}

void AIGoal::RemoveMember(Character* c) {
    if (c == nullptr || !members_.IsMember(&c->GetGoalLink())) return;
    members_.Remove(&c->GetGoalLink());
    --memberCount_;
}

void AIGoal::SetEnabled(bool on) {
    if (IsEnabled() && !on) Disband();
    enabled_ = on ? 1 : 0;
}

void AIGoal::Disband() {
    UnitCommand wait;
    UnitCommand::Init(wait, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
    // The orders go out first, because unlinking empties the list being walked.
    for (KtlList<Character>::Iterator it(members_); it.Get() != nullptr; it.Next()) Order(it.Get(), wait);
    while (!members_.IsEmpty()) members_.Remove(members_.First());
    memberCount_ = 0;
}

void AIGoal::Update() {
    for (KtlList<Character>::Iterator it(members_); it.Get() != nullptr;) {
        Character* c = it.Get();
        it.Next();   // AssignOrders may not unlink, but stay safe
        UnitController* unit = ControllerOf(c);
        if (unit == nullptr) continue;
        const int32_t kind = unit->GetCurrentCommand().kind;
        if (kind == UnitCommand::kEmpty || kind == UnitCommand::kWait || unit->IsAgentFinished()) AssignOrders(c);
    }
}

// A weighted draw over the posts open to the team. With weights 1 and 3 the sum is 4; a draw of
// 2.5 leaves 1.5 after the first post and falls below 0 at the second, which is chosen. Both loops
// must accept the same posts, or the sum no longer fits the draw.
CommandPost* AIGoal::PickSpawnPost(Character* c) {
    if (c == nullptr || IsMultiplayerClient()) return nullptr;
    const int32_t team = c->GetTeamIndex();
    float s = 0.0f;
    for (int32_t i = 0; i < CommandPost::kMaxPosts; ++i) {
        CommandPost* p = CommandPost::Get(i);
        if (p != nullptr && p->IsSpawnPointFor(team) && p->GetSpawnWeight() > 0.0f) s += p->GetSpawnWeight();
    }
    if (!(s > 0.0f)) return nullptr;
    // Drawn in [0, S): every post's weight counts (a draw in [0, S - 1] never reached the last ones).
    float r = AIRandomRange(0.0f, s);
    CommandPost* last = nullptr;
    for (int32_t i = 0; i < CommandPost::kMaxPosts; ++i) {
        CommandPost* p = CommandPost::Get(i);
        if (p == nullptr || !p->IsSpawnPointFor(team) || !(p->GetSpawnWeight() > 0.0f)) continue;
        last = p;
        r -= p->GetSpawnWeight();
        if (r <= 0.0f) return p;
    }
    // Rounding can leave r just above 0 after the final subtraction; the last eligible post then
    // takes the draw.
    return last;
}

}  // namespace AI
