/*
 * Keeps a small scored memory of reported objects for one unit and picks the one it should deal
 * with. Report files an object into a record, Score rates the record by kind, age and target
 * value, and Update rescores them all and changes the main threat only after a delay and by a
 * margin. SetMainThreat skips that contest for a human-held object. The shared current_ is an
 * index into the records, not a pointer, and its record can empty at any time, so it is read
 * through GetCurrent.
 */
#include "Source/ai/UnitThreats.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVisionScore.h"
#include "Source/ai/UnitAwareness.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

namespace {

constexpr float kOrderTargetSeconds = 4.0f;
// A challenger has to beat the main threat by more than this: against 150, a score of 160 is
// refused and 161 wins.
constexpr int32_t kSwitchMargin = 10;
constexpr float kReactionDelay[5] = {4.0f, 4.0f, 2.0f, 1.0f, 1.0f};

Controller* ControllerOf(GameObject* o) {
    Controllable* c = o != nullptr ? o->GetControllable() : nullptr;
    return c != nullptr ? c->GetController() : nullptr;
}

bool IsPlayerControlled(GameObject* o) {
    Controller* c = ControllerOf(o);
    return c != nullptr && c->IsKindOf(HashName("PlayerController"));
}

bool IsHumanHeld(GameObject* o) {
    const Controllable* c = o != nullptr ? o->GetControllable() : nullptr;
    return c != nullptr && c->GetPlayerIndex() >= 0;
}

}  // namespace

void UnitThreats::Init() {
    for (Record& r : records_) r = Record();
    current_ = -1;
    // Far enough back for the first Update to choose at once, given a switch delay under 1000
    // seconds.
    lastDecision_ = -1000.0f;
}

UnitThreats::Record* UnitThreats::Find(GameObject* object) {
    if (object == nullptr) return nullptr;
    for (Record& r : records_)
        if (r.object.Get() == object) return &r;
    return nullptr;
}

// Adds 18 per type step and a target value g to a base of 100, then takes off 10 points per second
// since the event, or 20 for type 2. A type 3 record with g = 50 starts at 204 and stands at 154
// five seconds later. Type 0 does not age.
int32_t UnitThreats::Score(Record& r, float now) {
    GameObject* o = r.object.Get();
    GameObject* self = owner_ != nullptr ? owner_->GetControlledObject() : nullptr;
    if (o == nullptr || self == nullptr) {
        r = Record();
        return 0;
    }
    if (self->IsKindOf(HashName("EntityFlyer"))) {
        const Vector3 toThreat = o->GetMatrix().Row(3) - self->GetMatrix().Row(3);
        if (Dot(self->GetMatrix().Row(2), toThreat) <= 0.0f) return 0;   // behind the flyer
    }
    // Other types are capped at 254, so an order's target ranks above them for four seconds; then
    // it scores 0 and Update clears it.
    if (r.type == 4) return now - r.eventTime < kOrderTargetSeconds ? 255 : 0;
    int32_t g = 100 - static_cast<int32_t>(static_cast<float>(GetTargetScore(self, o)) * 100.0f / 60000.0f);
    Controller* c = ControllerOf(o);
    if (c != nullptr && c->IsKindOf(HashName("PlayerController"))) {
        // A human facing the unit weighs fully; the unit's skill is not kept yet (u = 0).
        const Vector3 toSelf = FlatNormalize(self->GetMatrix().Row(3) - o->GetMatrix().Row(3));
        // g keeps its full value only at a dot product of 1; 0.8 gives w = 0.5 and halves it, and
        // 0.6 or less removes it.
        const float w = (Dot(o->GetMatrix().Row(2), toSelf) - 0.6f) / 0.4f;
        const float u = 0.0f;
        const float factor = u > w ? u : std::clamp(w, 0.0f, 1.0f);
        g = static_cast<int32_t>(static_cast<float>(g) * factor);
    } else {
        g /= 2;
    }
    if (c != nullptr && o->GetCarriedFlag() != nullptr) g = 100;
    int32_t score = 100 + 18 * r.type + g;
    if (r.type != 0) {
        const int32_t age = static_cast<int32_t>(10.0f * (now - r.eventTime));
        score -= age;
        if (r.type == 2) score -= age;
    }
    return std::clamp(score, 0, 254);
}

void UnitThreats::Report(GameObject* object, int32_t type) {
    if (object == nullptr || type < 0 || type > 4) return;
    const float now = GetMissionTime();
    Record incoming;
    incoming.object.Set(object);
    incoming.type = type;
    incoming.time = incoming.eventTime = now;
    incoming.eventPosition = object->GetMatrix().Row(3);
    const int32_t score = Score(incoming, now);
    Record* slot = Find(object);
    if (slot != nullptr) {
        // A type 0 report must not overwrite what a stronger one has recorded.
        if (type == 0 && slot->type > 0) return;
    } else {
        if (type == 1) return;
        // A free record is taken at once. Failing that, the lowest-scoring one is replaced, but
        // only if it scores below the newcomer; otherwise the report is dropped.
        int32_t bar = score;
        for (Record& r : records_) {
            if (r.object.Get() == nullptr) {
                slot = &r;
                break;
            }
            const int32_t s = Score(r, now);
            if (s < bar) {
                bar = s;
                slot = &r;
            }
        }
        if (slot == nullptr) return;
    }
    // Types 0 and 1 bring no new event, so the same object keeps its old event time and position
    // and goes on ageing from there.
    Record kept = *slot;
    *slot = Record();
    slot->object.Set(object);
    slot->type = type;
    slot->time = now;
    if (type >= 2) {
        slot->eventTime = now;
        slot->eventPosition = object->GetMatrix().Row(3);
    } else if (kept.object.Get() == object) {
        slot->eventTime = kept.eventTime;
        slot->eventPosition = kept.eventPosition;
    }
    if (IsPlayerControlled(object) && owner_ != nullptr) owner_->RequestThinkNow();
}

void UnitThreats::ReportFromAgent(GameObject* object) {
    if (object == nullptr) return;
    if (!IsHumanHeld(object)) {
        Report(object, 0);
        return;
    }
    Report(object, 3);
    GameObject* current = GetCurrent();
    if (current != nullptr && !IsHumanHeld(current) && owner_ != nullptr) owner_->RequestThinkNow();
}

void UnitThreats::SetMainThreat(GameObject* object) {
    if (object == nullptr) return;
    ReportFromAgent(object);
    if (!IsHumanHeld(object)) return;   // a type-0 report: Update chooses among sightings and close contacts
    const float now = GetMissionTime();
    Record* slot = Find(object);
    if (slot == nullptr) {
        int32_t bar = 0;
        for (int32_t i = 0; i < kRecords; ++i) {
            // The present main threat is passed over, and an empty record counts as -1 so that it
            // is chosen before one in use.
            if (i == current_) continue;
            const int32_t s = records_[i].object.Get() != nullptr ? Score(records_[i], now) : -1;
            if (slot == nullptr || s < bar) {
                bar = s;
                slot = &records_[i];
            }
        }
        *slot = Record();
        slot->object.Set(object);
        slot->type = 3;
        slot->time = slot->eventTime = now;
        slot->eventPosition = object->GetMatrix().Row(3);
    }
    current_ = static_cast<int32_t>(slot - records_);
    lastDecision_ = now;
}

void UnitThreats::Update() {
    const float now = GetMissionTime();
    int32_t scores[kRecords] = {};
    for (int32_t i = 0; i < kRecords; ++i) {
        scores[i] = Score(records_[i], now);
        if (scores[i] == 0) records_[i] = Record();
    }
    if (current_ >= 0 && records_[current_].object.Get() == nullptr) current_ = -1;
    GameObject* self = owner_ != nullptr ? owner_->GetControlledObject() : nullptr;
    if (now <= lastDecision_ + GetTargetSwitchDelay(self)) return;
    int32_t candidate = -1;
    for (int32_t i = 0; i < kRecords; ++i)
        if (records_[i].object.Get() != nullptr && records_[i].type >= 2 &&
            (candidate < 0 || scores[i] > scores[candidate]))
            candidate = i;
    if (candidate < 0 || candidate == current_) return;
    // The clock restarts even when the margin then refuses the challenger, so the next contest
    // waits a full delay.
    lastDecision_ = now;
    if (current_ >= 0 && scores[candidate] <= scores[current_] + kSwitchMargin) return;
    current_ = candidate;
}

GameObject* UnitThreats::GetCurrent() { return current_ >= 0 ? records_[current_].object.Get() : nullptr; }

Vector3 UnitThreats::GetCurrentPosition() {
    return GetCurrent() != nullptr ? records_[current_].eventPosition : Vector3(0.0f, 0.0f, 0.0f);
}

float UnitThreats::TimeSinceReported(GameObject* object) {
    const Record* r = Find(object);
    return r != nullptr ? GetMissionTime() - r->time : FLT_MAX;
}

// An object not run by a player is accepted at once when there is no main threat and ignored while
// a player is the main threat. Otherwise the delay counts from the latest accepted report, and an
// unlisted object passes because its time is FLT_MAX.
bool UnitThreats::ShouldReact(GameObject* object) {
    const int32_t level = std::clamp(owner_ != nullptr ? owner_->GetAILevel() : 0, 0, 4);
    if (!IsPlayerControlled(object)) {
        GameObject* current = GetCurrent();
        if (current == nullptr) return true;
        if (IsPlayerControlled(current)) return false;
    }
    return TimeSinceReported(object) >= kReactionDelay[level];
}

void UpdateUnitThreats(UnitController* unit) {
    if (unit != nullptr) unit->GetThreats().Update();
}
