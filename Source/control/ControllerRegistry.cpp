/*
 * Keeps controllers in two intrusive linked lists and drives them through each simulation step.
 * Register files a controller by its kind, and the AI list stays sorted by think time, so
 * UpdateControllers finds due work by looking at the head alone. After a controller has thought,
 * Requeue moves it to its new place before the next head is taken. Membership is stored in the
 * controller as a list number plus a round number, which lets a whole level be dropped by raising
 * the round. The broadcast and gather functions walk the same lists and filter by distance and
 * team relation.
 */
#include "Source/control/ControllerRegistry.h"

#include "Source/ai/AIVision.h"
#include "Source/ai/AIVisRegion.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/PathPlanner.h"
#include "Source/ai/UnitController.h"
#include "Source/control/PlayerController.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Character.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/MemHeap.h"

#include <cstddef>

namespace {

constexpr int kPlayers = 1;
constexpr int kAI = 2;
constexpr int kThinkBudget = 10;
constexpr int kUberThinkBudget = 100;
constexpr int kHousekeepingFrames = 15;
constexpr float kNotifyRadius = 25.0f;
constexpr int32_t kIdleCommand = 10;
constexpr uint32_t kReportPlayerLimit = 8;
constexpr float kReportRadius = 50.0f;
constexpr int kReportUnits = 20;
// Read as a mask for RelationInMask: 6 is binary 110, so relations 0 and 1 pass and relation -1
// does not.
constexpr uint32_t kReportRelations = 6;
constexpr int kVisionBudget = 10;
constexpr int kUberVisionBudget = 50;

struct List {
    Controller* first = nullptr;
    Controller* last = nullptr;
    uint32_t count = 0;
};

// Indexed by kPlayers and kAI. Slot 0 stays empty because a listed_ value of 0 means "in no list".
List s_lists[3];
// Handed out by Register to order equal think times. Neither Clear nor a level drop resets it, so
// later registrations keep sorting behind earlier ones.
uint32_t s_serial = 0;
uint32_t s_round = 1;   // bumped when a level's heaps go: listings of earlier rounds are void
int s_frameCounter = 0;
float s_lastHousekeeping = 0.0f;

// Compares squared lengths, which spares the square root. The test is strict: an object exactly at
// the radius is outside, and a radius of 0 matches nothing.
bool Within(GameObject* object, const Vector3& point, float radius) {
    const Vector3 d = object->GetCurrentMatrix().Row(3) - point;
    return D3DXVec3LengthSq(&d) < radius * radius;
}

// Bit (relation + 1) of the mask; relation 0 without a team.
bool RelationInMask(GameObject* object, int32_t team, uint32_t mask) {
    // The relation must be at least -1, or the shift count below would be negative.
    const int relation = team >= 0 ? GameObject::GetTeamRelationRow(team, object->GetTeam()) : 0;
    return (mask & (1u << (relation + 1))) != 0;
}

}  // namespace

// The list steps need the controllers' link fields.
class RegistryLinks {
public:
    // Expects a controller that is in no list, since its old links are overwritten without being
    // followed.
    static void Append(List& list, Controller* c, int which) {
        c->previous_ = list.last;
        c->next_ = nullptr;
        if (list.last != nullptr)
            list.last->next_ = c;
        else
            list.first = c;
        list.last = c;
        c->listed_ = which;
        c->listRound_ = s_round;
        ++list.count;
    }
    // Before the first node that thinks later, or at the same time with a later serial.
    static void InsertByTime(List& list, Controller* c) {
        // Walks from the head past every node that sorts earlier. With (time 1, serial 1), (2, 2),
        // (2, 5) listed, a controller with time 2 and serial 3 stops at the last node and goes in
        // before it.
        Controller* at = list.first;
        while (at != nullptr && (at->nextThink_ < c->nextThink_ ||
                                 (at->nextThink_ == c->nextThink_ && at->serial_ < c->serial_)))
            at = at->next_;
        c->listed_ = kAI;
        c->listRound_ = s_round;
        ++list.count;
        c->next_ = at;
        // A null `at` means the walk ran off the end, so the old tail becomes the predecessor.
        // This has to be read before at->previous_ is overwritten below.
        c->previous_ = at != nullptr ? at->previous_ : list.last;
        if (c->previous_ != nullptr)
            c->previous_->next_ = c;
        else
            list.first = c;
        if (at != nullptr)
            at->previous_ = c;
        else
            list.last = c;
    }
    // The list passed in must be the one that holds the controller, because its ends and count are
    // adjusted here.
    static void Unlink(List& list, Controller* c) {
        if (c->previous_ != nullptr)
            c->previous_->next_ = c->next_;
        else
            list.first = c->next_;
        if (c->next_ != nullptr)
            c->next_->previous_ = c->previous_;
        else
            list.last = c->previous_;
        // Cleared links mean that Next on a removed controller returns null, which is why walks
        // that may lose the current controller fetch the next one first.
        c->next_ = c->previous_ = nullptr;
        c->listed_ = 0;
        --list.count;
    }
    // The list a controller is in; 0 for a listing dropped with an earlier level's heaps.
    static int Listed(const Controller* c) { return c->listRound_ == s_round ? c->listed_ : 0; }
    static Controller* Next(const Controller* c) { return c->next_; }
    static void SetSerial(Controller* c, uint32_t serial) { c->serial_ = serial; }
};

namespace {

// A level's heaps go: every controller belongs to one of its objects (pooled controllers live in its heaps and
// may already be unmapped), so the lists are forgotten without walking them.
void DropLevelControllers(const void*, const void*) {
    for (List& list : s_lists) list = List{};
    // Voids old listings without touching the controllers. One stamped with round 3 reads as
    // unlisted once the round is 4, even though its listed_ is still set, and can be registered
    // again.
    ++s_round;
    s_frameCounter = 0;
    s_lastHousekeeping = 0.0f;
}

void InstallDiscardHook() {
    // The static initialiser runs once, so the hook is added a single time however often Create
    // and Register call this.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropLevelControllers);
    (void)s_hooked;
}

}  // namespace

void ControllerRegistry::Create() {
    InstallDiscardHook();
    Clear();
}

// Unlike the level drop, this visits each controller to reset its links, so the listed controllers
// must still exist. The round can stay as it is because listed_ itself becomes 0.
void ControllerRegistry::Clear() {
    for (List& list : s_lists) {
        for (Controller* c = list.first; c != nullptr;) {
            Controller* next = c->next_;
            c->next_ = c->previous_ = nullptr;
            c->listed_ = 0;
            c = next;
        }
        list = List{};
    }
    s_frameCounter = 0;
    s_lastHousekeeping = 0.0f;
}

void ControllerRegistry::Register(Controller* controller) {
    InstallDiscardHook();
    if (controller == nullptr || RegistryLinks::Listed(controller) != 0) return;
    // The serial has to be set before InsertByTime, which compares it when think times are equal.
    RegistryLinks::SetSerial(controller, ++s_serial);
    if (controller->IsKindOf(PlayerController::kTypeId)) {
        RegistryLinks::Append(s_lists[kPlayers], controller, kPlayers);
    } else if (controller->IsKindOf(UnitController::kTypeId)) {
        // Time 0 sorts ahead of controllers with a later think time, while several new ones keep
        // their registration order among themselves.
        controller->nextThink_ = 0.0f;
        RegistryLinks::InsertByTime(s_lists[kAI], controller);
    }
}

void ControllerRegistry::Unregister(Controller* controller) {
    if (controller == nullptr) return;
    const int listed = RegistryLinks::Listed(controller);
    // A stale listing must not go through Unlink: its neighbours may be unmapped, and the count
    // would drop for a list that no longer holds it.
    if (listed == 0) {
        controller->next_ = controller->previous_ = nullptr;   // a listing dropped with its level
        controller->listed_ = 0;
        return;
    }
    RegistryLinks::Unlink(s_lists[listed], controller);
}

bool ControllerRegistry::IsRegistered(const Controller* controller) {
    return controller != nullptr && RegistryLinks::Listed(controller) != 0;
}

uint32_t ControllerRegistry::GetCount() { return s_lists[kPlayers].count + s_lists[kAI].count; }

// Changing a think time does not move a controller by itself; the sorted order is only restored
// here. The serial is kept, so ties still follow registration order. A player or unlisted
// controller is left alone.
void ControllerRegistry::Requeue(Controller* controller) {
    if (controller == nullptr || RegistryLinks::Listed(controller) != kAI) return;
    RegistryLinks::Unlink(s_lists[kAI], controller);
    RegistryLinks::InsertByTime(s_lists[kAI], controller);
}

Controller* ControllerRegistry::FirstPlayer() { return s_lists[kPlayers].first; }
Controller* ControllerRegistry::FirstAI() { return s_lists[kAI].first; }
Controller* ControllerRegistry::Next(const Controller* controller) {
    return controller != nullptr ? controller->next_ : nullptr;
}

namespace {

// The 15-frame housekeeping with the mission time since its last run.
void Housekeeping(float elapsed) {
    // 1. Idle self-driven AI units without a character get an idle command.
    for (Controller* c = ControllerRegistry::FirstAI(); c != nullptr; c = ControllerRegistry::Next(c)) {
        Controllable* owner = c->GetControllable();
        auto* ai = static_cast<UnitController*>(c);
        // Testing HasCommands keeps idle commands from piling up on a unit that still has the one
        // from an earlier run.
        if (owner != nullptr && owner->IsSelfControlledKind() && owner->GetCharacter() == nullptr && !ai->HasCommands()) {
            UnitCommand idle;
            UnitCommand::Init(idle, kIdleCommand, Vector3(0.0f, 0.0f, 0.0f), nullptr, nullptr);
            ai->AppendCommand(idle);
        }
    }
    // 2. Players: noise, free space, neighbours, alert level.
    for (Controller* c = ControllerRegistry::FirstPlayer(); c != nullptr; c = ControllerRegistry::Next(c)) {
        NoticeNearbyUnits(c);
        c->ProbeClearance();
        c->CountNeighbours();
        Controllable* owner = c->GetControllable();
        if (Character* character = owner != nullptr ? owner->GetCharacter() : nullptr)
            UpdateAIAlertLevel(character, elapsed);
    }
    // 3. With few players, the units near each one hear of him.
    if (s_lists[kPlayers].count <= kReportPlayerLimit) {
        // Clearing is a separate pass before the player loop; done inside it, it would fall
        // between the notes about different players.
        for (Controller* c = ControllerRegistry::FirstAI(); c != nullptr; c = ControllerRegistry::Next(c))
            static_cast<UnitController*>(c)->ClearRoundReport();
        for (Controller* p = ControllerRegistry::FirstPlayer(); p != nullptr; p = ControllerRegistry::Next(p)) {
            GameObject* player = p->GetControlledObject();
            if (player == nullptr) continue;
            const Vector3 at = player->GetCurrentMatrix().Row(3);
            // The cap counts per player, so 8 players cause at most 160 notes. Units are taken in
            // AI list order, by think time, and not by distance.
            int told = 0;
            for (Controller* c = ControllerRegistry::FirstAI(); c != nullptr && told < kReportUnits;
                 c = ControllerRegistry::Next(c)) {
                GameObject* unit = c->GetControlledObject();
                // A player without a team counts as relation 0, which the report mask admits.
                if (unit == nullptr || !Within(unit, at, kReportRadius) ||
                    !RelationInMask(unit, player->GetTeam(), kReportRelations))
                    continue;
                static_cast<UnitController*>(c)->NotePlayer(player);
                ++told;
            }
        }
    }
    // 4.
    AIAgentStep();
}

}  // namespace

void UpdateControllers(float dt) {
    // 1. Players, in list order (a controller may leave during its update).
    for (Controller* c = ControllerRegistry::FirstPlayer(); c != nullptr;) {
        // Taken before the update because a controller that unregisters itself loses its next
        // link.
        Controller* next = ControllerRegistry::Next(c);
        static_cast<PlayerController*>(c)->Update(dt);
        c = next;
    }
    // 2.
    UpdateChatterQueue();
    // 3. Housekeeping every 15 frames.
    if (++s_frameCounter > kHousekeepingFrames) {
        s_frameCounter = 1;
        const float now = GetMissionTime();
        Housekeeping(now - s_lastHousekeeping);
        s_lastHousekeeping = now;
    }
    // 4.
    AIVehicleRegistryStep();
    UpdateAIVisRegions();
    // 5. Due AI thinks within the frame's budget.
    const float now = GetMissionTime();
    const bool uber = GetUberMode();
    const int budget = uber ? kUberThinkBudget : kThinkBudget;
    // The list is sorted, so the first head that is not due ends the loop. Due controllers beyond
    // the budget stay at the front and come first in the next step. A controller requeued with a
    // time that is still due can be picked again and uses up another turn.
    for (int n = 0; n < budget; ++n) {
        Controller* c = ControllerRegistry::FirstAI();
        if (c == nullptr || c->GetNextThinkTime() > now) break;
        UnitController* ai = static_cast<UnitController*>(c);
        ai->Think(now);
        c->CountNeighbours();
        // Must follow Think, so that the list is sorted by the time the controller has now;
        // skipping it would leave the same controller at the head.
        ControllerRegistry::Requeue(c);
    }
    // 6. Every AI update.
    for (Controller* c = ControllerRegistry::FirstAI(); c != nullptr;) {
        Controller* next = ControllerRegistry::Next(c);
        static_cast<UnitController*>(c)->Update(dt);
        c = next;
    }
    // 7. Path planning and vision share the frame.
    int factor = 2;
    if (!IsPlannerIdle()) {
        PlanPathsTimeSliced(uber ? 10.0f : 1.0f);
        factor = 1;
    }
    if (!ProcessVisionRequests(uber ? kUberVisionBudget : kVisionBudget * factor)) PlanPathsTimeSliced(1.0f);
}

int BroadcastToAIControllers(const UnitMessage& message, int n) {
    if (IsMultiplayerClient()) return 0;
    int accepted = 0;
    for (Controller* c = ControllerRegistry::FirstAI(); c != nullptr;) {
        Controller* next = ControllerRegistry::Next(c);
        UnitMessage copy = message;
        // Only a result of exactly 1 counts as accepted. With n = 3 the walk stops at the third
        // acceptance and later controllers do not get the message; if the list ends sooner, the
        // smaller number is returned.
        if (static_cast<UnitController*>(c)->HandleMessage(copy) == 1 && ++accepted >= (n <= 1 ? 1 : n)) break;
        c = next;
    }
    return accepted;
}

void BroadcastToAIControllersInRadius(const UnitMessage& message, const Vector3& point, float radius,
                                      const Controller* skip, int32_t team, uint32_t mask) {
    if (IsMultiplayerClient()) return;
    for (Controller* c = ControllerRegistry::FirstAI(); c != nullptr;) {
        Controller* next = ControllerRegistry::Next(c);
        GameObject* object = c->GetControlledObject();
        // A negative team skips the relation test here altogether, whereas the gather functions
        // treat it as relation 0 and still require that bit in the mask.
        if (c != skip && object != nullptr && Within(object, point, radius) &&
            (team < 0 || RelationInMask(object, team, mask))) {
            UnitMessage copy = message;
            static_cast<UnitController*>(c)->HandleMessage(copy);
        }
        c = next;
    }
}

void NotifyPlayersInRadius(const Vector3& point, int32_t teamA, int32_t teamB) {
    for (Controller* c = ControllerRegistry::FirstPlayer(); c != nullptr; c = ControllerRegistry::Next(c)) {
        GameObject* object = c->GetControlledObject();
        if (object != nullptr && Within(object, point, kNotifyRadius))
            static_cast<PlayerController*>(c)->OnNearbyEvent(teamA, teamB);
    }
}

namespace {

// Fills `out` in list order, not by distance, and needs room for `count` pointers. A count of 0 or
// less writes nothing. Without a team the mask must contain bit 1 (value 2) for anything to match.
int Gather(Controller* first, const Vector3& point, GameObject** out, float radius, int count, int32_t team,
           uint32_t mask) {
    int written = 0;
    for (Controller* c = first; c != nullptr && written < count; c = ControllerRegistry::Next(c)) {
        GameObject* object = c->GetControlledObject();
        if (object != nullptr && Within(object, point, radius) && RelationInMask(object, team, mask))
            out[written++] = object;
    }
    return written;
}

}  // namespace

int GatherPlayerControlledInRadius(const Vector3& point, GameObject** out, float radius, int count, int32_t team,
                                   uint32_t mask) {
    return out != nullptr ? Gather(ControllerRegistry::FirstPlayer(), point, out, radius, count, team, mask) : 0;
}

int GatherAIControlledInRadius(const Vector3& point, GameObject** out, float radius, int count, int32_t team,
                               uint32_t mask) {
    return out != nullptr ? Gather(ControllerRegistry::FirstAI(), point, out, radius, count, team, mask) : 0;
}

int GatherControlledInRadius(const Vector3& point, GameObject** out, float radius, int count, int32_t team,
                             uint32_t mask) {
    const int players = GatherPlayerControlledInRadius(point, out, radius, count, team, mask);
    // With count 10 and 3 players found, AI objects start at out[3] and at most 7 are added. A
    // null `out` gives 0 players, so the pointer passed on is still null and the total is 0.
    return players + GatherAIControlledInRadius(point, out + players, radius, count - players, team, mask);
}
