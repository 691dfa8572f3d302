// The noise step: a controlled unit makes itself noticed by the enemy AI units within its noise radius.
#include <algorithm>
#include <cmath>

#include "Source/ai/AIUtil.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"

namespace {

constexpr float kAlarmNoise = 100.0f;
constexpr float kMaxRadius = 30.0f;
constexpr float kLeastRadius = 8.0f;
constexpr uint32_t kStealthyByte = 26;   // 10 percent of 255, rounded up
constexpr float kSteepCos = 0.87f;
constexpr float kFloorGap = 3.5f;
constexpr float kCloseRange = 3.0f;
constexpr uint32_t kEnemies = 1;
constexpr int32_t kHeardNear = 5;
constexpr int32_t kHeardFar = 6;
constexpr int32_t kMaxHeard = 1200;

// The units around a noise; in use between SetupAI and CleanupAI.
GameObject* s_heard[kMaxHeard];

// Reads and clears the controller's alarm: a player's activity, a unit's fired flag.
bool TakeAlarm(Controller* controller) {
    bool alarm = controller->GetActivity();
    controller->SetActivity(false);
    if (UnitController* unit = UnitController::Cast(controller)) {
        alarm = alarm || unit->HasFired();
        unit->SetFired(false);
    }
    return alarm;
}

bool IsStealthySoldier(const GameObject* object) {
    // Bare owners answer the soldier's type id without being one: ask the type itself.
    const auto* soldier = dynamic_cast<const EntitySoldier*>(object);
    return soldier != nullptr && soldier->GetCloakByte() >= kStealthyByte;
}

void Hear(UnitController* listener, GameObject* noisy, const Vector3& offset) {
    const float length = D3DXVec3Length(&offset);
    if (length >= kFloorGap && std::fabs(offset.y) >= kSteepCos * length) return;   // another floor
    UnitMessage m;
    if (length > kCloseRange) {
        listener->GetThreats().Report(noisy, 0);
        if (listener->IsCommandPending()) return;
        UnitMessage::Init(m, kHeardFar, noisy);
    } else {
        listener->GetThreats().Report(noisy, 2);
        UnitMessage::Init(m, kHeardNear, noisy);
    }
    listener->HandleMessage(m);
}

}  // namespace

void NoticeNearbyUnits(Controller* controller) {
    if (controller == nullptr) return;
    const bool alarm = TakeAlarm(controller);
    Controllable* unit = controller->GetControllable();
    GameObject* noisy = unit != nullptr ? unit->GetEntity() : nullptr;
    if (noisy == nullptr || !IsAISetUp()) return;
    float radius = alarm ? kAlarmNoise : unit->GetNoiseRadius();
    if (!std::isfinite(radius)) radius = 0.0f;
    radius = std::min(radius, kMaxRadius);
    if (!IsStealthySoldier(noisy)) radius = std::max(radius, kLeastRadius);
    if (radius <= 0.0f) return;
    const Vector3 at = noisy->GetMatrix().Row(3);
    const int32_t n = TeamUnitRegistry::FindNearUnit(at, s_heard, radius, kMaxHeard, noisy, kEnemies);
    for (int32_t i = 0; i < n; ++i) {
        GameObject* other = s_heard[i];
        if (other == nullptr) continue;
        const Vector3 offset = at - other->GetMatrix().Row(3);
        for (KtlList<Controllable>::Iterator it(other->GetSeatList()); it.Get() != nullptr; it.Next())
            if (UnitController* listener = UnitController::Cast(it.Get()->GetController()))
                Hear(listener, noisy, offset);
    }
}
