// UnitController's vision: the look step that queues sight checks and the report of a met object.
#include <algorithm>

#include "Source/ai/CombatHelper.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVision.h"
#include "Source/ai/AIVisionScore.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace {

constexpr int32_t kGatherCapacity = 1200;
constexpr int32_t kCandidates = 150;
constexpr int32_t kCandidateTop = 120000;
constexpr int32_t kWeaponOnlyPenalty = 60000;
constexpr int32_t kFirstPriority = 150;
constexpr uint32_t kIgnoredCollisionClass = 32;

GameObject* s_gathered[kGatherCapacity];

struct Candidate {
    int32_t priority;
    int32_t order;   // gather order: equal priorities keep it
    GameObject* object;
};

bool IsKind(const GameObject* o, const char* kind) { return o != nullptr && o->IsKindOf(HashName(kind)); }

// The unit sits in a gunner seat of a walker or hover whose driver is a human player.
bool IsGunnerOfHumanDriver(GameObject* self, Controllable* seat) {
    if (!IsKind(self, "EntityWalker") && !IsKind(self, "EntityHover")) return false;
    KtlList<Controllable>::Iterator it(self->GetSeatList());
    Controllable* driver = it.Get();
    return driver != nullptr && driver != seat && driver->GetPlayerIndex() >= 0;
}

// The seat's turret arc holds the point (no vehicle seat keeps its turret limits yet: every point).
bool IsWithinGunnerArc(Controllable*, const Vector3&) { return true; }

}  // namespace

void UnitController::RemoveVisionRequests() { ::RemoveVisionRequests(this); }

void UnitController::LookAround() {
    GameObject* self = GetControlledObject();
    Controllable* seat = GetControllable();
    if (self == nullptr || seat == nullptr) return;
    // 1. The target the nearest human's controllable holds, alone for a gunner on his vehicle.
    Controllable* human = nearestHuman_ != nullptr ? nearestHuman_->GetControllable() : nullptr;
    GameObject* forced = human != nullptr ? human->GetTarget() : nullptr;
    int32_t found = 0;
    if (forced != nullptr && IsGunnerOfHumanDriver(self, seat) && IsHostileTarget(self, forced) &&
        IsWithinGunnerArc(seat, forced->GetMatrix().Row(3))) {
        s_gathered[found++] = forced;
    } else {
        // 2.
        found = TeamUnitRegistry::FindNearUnit(GetEyePoint(self), s_gathered, GetMaxEngageReach(seat),
                                               kGatherCapacity, self, 0x1);
    }
    // 3. The candidates the unit could engage, by score. Nothing here moves the unit: its view is read once.
    Candidate candidates[kCandidates];
    int32_t count = 0;
    const VisionViewer viewer(self);
    const WeaponRatingScope ratings(seat);
    Vector3 eye, forward;
    GetViewOf(self, &eye, &forward);
    for (int32_t i = 0; i < found; ++i) {
        GameObject* o = s_gathered[i];
        if (!IsHostileTarget(self, o) || o->GetCollisionClass() == kIgnoredCollisionClass) continue;
        float distanceSq = 0.0f;
        if (!IsInViewCone(eye, forward, o, &distanceSq) && !(aiLevel_ == 4 && o == forced)) continue;
        const float range = GetVisionRange(viewer, o);
        if (!(distanceSq < range * range)) continue;
        int32_t pattern = 0;
        float value = 0.0f;
        bool weapon = false;
        const bool attack = ChooseAttackPattern(GetControllable(), o, &pattern, &value, &weapon, false, false);
        if (!attack && !weapon) continue;
        int32_t score = std::max(1, GetTargetScore(viewer, o));
        if (!attack) score += kWeaponOnlyPenalty;
        const Candidate c{kCandidateTop - score, i, o};
        if (count < kCandidates) {
            candidates[count++] = c;
            continue;
        }
        Candidate* worst = std::min_element(candidates, candidates + count, [](const Candidate& a, const Candidate& b) {
            return a.priority < b.priority;
        });
        if (c.priority > worst->priority) *worst = c;
    }
    std::sort(candidates, candidates + count, [](const Candidate& a, const Candidate& b) {
        return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
    });
    // 4. Sightings that are no candidates any more are lost from view.
    for (int32_t i = 0; i < UnitThreats::kRecords; ++i) {
        if (threats_.GetRecord(i).type != 3) continue;
        KtlHandleRef<GameObject> ref = threats_.GetRecord(i).object;
        GameObject* o = ref.Get();
        if (o == nullptr) continue;
        const bool listed = std::any_of(candidates, candidates + count, [o](const Candidate& c) { return c.object == o; });
        if (!listed) threats_.Report(o, 1);
    }
    // 5.
    const int32_t limit = GetVisionRequestLimit(aiLevel_, GetUberMode());
    int32_t queued = 0;
    for (int32_t i = 0; i < count && queued < limit; ++i) {
        if (!threats_.ShouldReact(candidates[i].object)) continue;
        EnqueueVisionRequest(candidates[i].object, this, kFirstPriority - queued);
        ++queued;
    }
}

int UnitController::ReportObject(GameObject* object) {
    lastReported_ = object;
    ++reports_;
    GameObject* self = GetControlledObject();
    if (self == nullptr || object == nullptr) return 0;
    const int32_t relation = self->GetTeamRelation(object);
    if (relation >= 0) return relation;
    threats_.Report(object, 2);
    UnitMessage m;
    UnitMessage::Init(m, 5, object);
    return HandleMessage(m);
}
