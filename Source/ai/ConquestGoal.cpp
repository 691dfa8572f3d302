/*
 * Sends each AI member of the goal to a command post, drawn at random with better posts more
 * likely. Update finds members whose post needs nothing more or who have no task, and passes them
 * to AssignOrders. That picks a post through ChoosePost, or shares the driver's post within a
 * vehicle, and OrderToPost issues the command. The goal post stored on the character links these
 * steps: passengers read it from their driver, and Update reads it to see when a post is done.
 */
#include "Source/ai/ConquestGoal.h"

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/UnitController.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/CommandPost.h"

namespace AI {

namespace {

// The code below reads a result above 0 as the same side, below 0 as hostile and 0 as neither.
int32_t Relation(int32_t from, int32_t to) { return GameObject::GetTeamRelationRow(from, to); }

// The character sits in a vehicle as its driver.
bool Drives(const Character* c) {
    const Controllable* v = c->GetVehicle();
    return v != nullptr && c->GetControllable() == v;
}

// The AI vehicle kind bit (0 to 5) a post's vehicle exclusion names: the vehicle type of the vehicle's class.
uint32_t VehicleExclusionBits(const Controllable* vehicle) {
    const GameObject* v = vehicle != nullptr ? vehicle->GetEntity() : nullptr;
    const GameObjectClass* cls = v != nullptr ? v->GetObjectClass() : nullptr;
    const int32_t type = cls != nullptr ? cls->GetVehicleType() : 9;
    // Type 2 gives bit 4. The 9 used for a missing class falls outside the range and gives 0,
    // which excludes no post.
    return type >= 0 && type < 6 ? 1u << type : 0u;
}

}  // namespace

// A post with no owner, or one whose owner is neither friend nor foe, gets the mean of both values
// in whole numbers: 5 and 2 give 3.
int32_t ConquestGoal::PostValue(CommandPost* post, int32_t team) {
    GameObject* host = post != nullptr ? post->GetHost() : nullptr;
    const int32_t hostTeam = host != nullptr ? host->GetTeam() : 0;
    const int32_t r = Relation(team, hostTeam);
    if (hostTeam > 0 && r >= 1) return post->GetDefendValue(team);
    if (hostTeam > 0 && r < 0) return post->GetAttackValue(team);
    return (post->GetDefendValue(team) + post->GetAttackValue(team)) / 2;
}

CommandPost* ConquestGoal::ChoosePost(Character* c, CommandPost* avoid) {
    const int32_t team = c->GetTeamIndex();
    // Only a driver brings its vehicle's bit; a passenger or a soldier on foot passes 0 and is
    // kept from no post by the exclusion.
    const uint32_t vehicleBits = Drives(c) ? VehicleExclusionBits(c->GetVehicle()) : 0u;
    UnitController* unit = ControllerOf(c);
    // The first pass leaves out posts held by the member's side; the second lets them in, and runs
    // only when the first found no candidate.
    for (int pass = 0; pass < 2; ++pass) {
        CommandPost* candidates[CommandPost::kMaxPosts];
        int32_t values[CommandPost::kMaxPosts];
        int32_t n = 0;
        float s = 0.0f;
        for (int32_t i = 0; i < CommandPost::kMaxPosts; ++i) {
            CommandPost* p = CommandPost::Get(i);
            if (p == nullptr || p == avoid) continue;
            GameObject* host = p->GetHost();
            if (pass == 0 && host != nullptr && host->GetTeam() > 0 && Relation(team, host->GetTeam()) > 0) continue;
            if ((p->GetVehicleExclusion() & vehicleBits) != 0) continue;
            const int32_t v = PostValue(p, team);
            // Dropping values of 0 or less keeps every weight positive, so s is above 0 exactly
            // when there is at least one candidate.
            if (v <= 0) continue;
            if (unit != nullptr && !IsReachable(unit, GetCommandPostPosition(p))) continue;   // true without a graph
            candidates[n] = p;
            values[n++] = v;
            s += static_cast<float>(v);
        }
        if (s > 0.0f) {
            // The chance of a post is its share of the sum. With values 10, 30 and 60 and a draw
            // of 35, the running sum goes 10, 40 and stops at the second post.
            const float r = AIRandomRange(0.0f, s);
            float sum = 0.0f;
            for (int32_t k = 0; k < n; ++k) {
                sum += static_cast<float>(values[k]);
                if (sum >= r) return candidates[k];
            }
            return candidates[n - 1];
        }
    }
    // Last resort: any post but the avoided one, whatever its value, vehicle exclusion or
    // reachability.
    CommandPost* all[CommandPost::kMaxPosts];
    int32_t n = 0;
    for (int32_t i = 0; i < CommandPost::kMaxPosts; ++i)
        if (CommandPost* p = CommandPost::Get(i)) all[n++] = p;
    // With a single post equal to avoid, the loop below would never end. A lone post is refused
    // even when avoid is null, so callers must expect null.
    if (n <= 1) return nullptr;
    for (;;) {
        CommandPost* p = all[AIRandomInt(0, n - 1)];
        if (p != avoid) return p;
    }
}

// The post may be null, as ChoosePost can return none. It is stored on the character even when
// there is no controller to command.
void ConquestGoal::OrderToPost(Character* c, CommandPost* post) {
    if (UnitController* unit = ControllerOf(c)) {
        UnitCommand command;
        UnitCommand::InitConquest(command, post);
        unit->SetCommand(command);
    }
    c->SetGoalPost(post);
}

void ConquestGoal::AssignOrders(Character* c) {
    if (c == nullptr || c->IsHuman()) return;
    Controllable* vehicle = c->GetVehicle();
    if (vehicle != nullptr && Drives(c)) {
        // The driver chooses once and the AI passengers receive the same post, so the crew does
        // not pull toward different targets. Their orders are replaced whatever they were doing,
        // following included.
        CommandPost* post = ChoosePost(c, nullptr);
        OrderToPost(c, post);
        GameObject* v = vehicle->GetEntity();
        if (v == nullptr) return;
        for (KtlList<Controllable>::Iterator it(v->GetSeatList()); it.Get() != nullptr; it.Next()) {
            Character* passenger = it.Get()->GetCharacter();
            if (passenger != nullptr && passenger != c && !passenger->IsHuman()) OrderToPost(passenger, post);
        }
        return;
    }
    if (vehicle != nullptr) {
        Character* driver = vehicle->GetCharacter();
        // A passenger takes over an AI driver's post; under a human driver, or one with no post
        // yet, it draws its own.
        CommandPost* post = driver != nullptr && !driver->IsHuman() ? driver->GetGoalPost() : nullptr;
        OrderToPost(c, post != nullptr ? post : ChoosePost(c, nullptr));
        return;
    }
    OrderToPost(c, ChoosePost(c, nullptr));
}

void ConquestGoal::Update() {
    AIGoal::Update();
    for (KtlList<Character>::Iterator it(GetMembers()); it.Get() != nullptr; it.Next()) {
        Character* c = it.Get();
        UnitController* unit = ControllerOf(c);
        // Members following someone keep that command even when their post is secured.
        if (unit == nullptr || unit->GetCurrentCommand().kind == UnitCommand::kFollow) continue;
        CommandPost* post = c->GetGoalPost();
        GameObject* host = post != nullptr ? post->GetHost() : nullptr;
        // The post was taken by the member's side and needs no defence: a new post at once.
        if (host != nullptr && host->GetTeam() > 0 && Relation(c->GetTeamIndex(), host->GetTeam()) > 0 &&
            post->GetDefendValue(c->GetTeamIndex()) == 0)
            AssignOrders(c);
    }
    for (KtlList<Character>::Iterator it(GetMembers()); it.Get() != nullptr; it.Next()) {
        Character* c = it.Get();
        UnitController* unit = ControllerOf(c);
        if (unit == nullptr) continue;
        // The command is read afresh here, after the first loop and any driver handled earlier in
        // this one may have given the member an order.
        const int32_t kind = unit->GetCurrentCommand().kind;
        if (kind == UnitCommand::kEmpty || kind == UnitCommand::kWait) AssignOrders(c);
    }
}

}  // namespace AI
