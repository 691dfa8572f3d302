#include "Source/net/NetStateProbe.h"

#include <cstdio>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/control/CameraServices.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetReplication.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/Trackable.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/Weapon.h"
#include "base/Log.h"

namespace {

constexpr float kShownSeconds = 1.0f;
constexpr uint32_t kHeadBone = 0x8AFDF5E4u;

bool s_on = false;
float s_lastShown = -1.0f;
const EntitySoldier* s_ownRead = nullptr;   // the local player's soldier, when this update held its entry

EntitySoldier* SoldierOf(const Character* c) {
    Controllable* unit = c != nullptr ? c->GetUnit() : nullptr;
    GameObject* object = unit != nullptr ? unit->GetEntity() : nullptr;
    return object != nullptr && object->IsKindOf(EntitySoldier::kTypeId) ? static_cast<EntitySoldier*>(object)
                                                                           : nullptr;
}

// "character C at (x, y, z) weapon W rounds R heat H" of the soldier's hand weapon (-1 and 0 without one).
void LogSoldier(const char* head, const Character* c, EntitySoldier* s) {
    const Vector3& at = s->GetMatrix().Row(3);
    const Weapon* w = s->GetCurrentWeapon();
    const AmmoCounter* ammo = w != nullptr ? w->GetAmmoCounter() : nullptr;
    SK_LOG(LOG_INFORM, "probe: %s: character %d at (%.3f, %.3f, %.3f) weapon %d rounds %d heat %.3f", head,
           static_cast<int>(c->GetIndex()), at.x, at.y, at.z, static_cast<int>(s->GetCurrentWeaponSlot()),
           static_cast<int>(ammo != nullptr ? ammo->GetRounds() : 0), w != nullptr ? w->GetHeatFraction() : 0.0f);
}

// The height of the head above the soldier's feet in the pose it was last drawn with at full detail; below 0
// when it has not been drawn so of late.
float DrawnHeadHeight(const EntitySoldier& s) {
    const SoldierAnimator* a = s.GetAnimator();
    if (a == nullptr || a->GetOwner() != &s || a->FramesSinceUpdate() > 2) return -1.0f;
    BoneMatrixTable bones;
    bones.AddBones(a->GetMatrices());
    const Matrix4* head = bones.Find(kHeadBone);
    return head != nullptr ? head->Row(3).y : -1.0f;
}

// "view at (x, y, z) on WHAT at (x, y, z)": view 0's camera and what it follows ("character C" for a soldier,
// else the object's name or class label; "nothing" without a target).
void LogView(uint32_t tick) {
    Vector3 eye;
    if (!GetCameraViewPosition(0, &eye)) return;
    Trackable* target = GetFirstViewTarget();
    GameObject* object = target != nullptr ? target->GetEntity() : nullptr;
    if (object == nullptr) {
        SK_LOG(LOG_INFORM, "probe: tick %u view at (%.3f, %.3f, %.3f) on nothing", static_cast<unsigned>(tick), eye.x,
               eye.y, eye.z);
        return;
    }
    char what[64];
    const Character* c = object->IsKindOf(EntitySoldier::kTypeId) ? static_cast<EntitySoldier*>(object)->GetCharacter()
                                                                   : nullptr;
    const char* name = NetObjectName(object);
    if (c != nullptr)
        std::snprintf(what, sizeof what, "character %d", static_cast<int>(c->GetIndex()));
    else
        std::snprintf(what, sizeof what, "%s", name != nullptr ? name : NetClassLabel(object->GetClass()));
    const Vector3& at = object->GetDisplayMatrix().Row(3);
    SK_LOG(LOG_INFORM, "probe: tick %u view at (%.3f, %.3f, %.3f) on %s at (%.3f, %.3f, %.3f)",
           static_cast<unsigned>(tick), eye.x, eye.y, eye.z, what, at.x, at.y, at.z);
}

}  // namespace

void SetNetStateProbe(bool on) {
    s_on = on;
    s_lastShown = -1.0f;
}
bool IsNetStateProbeOn() { return s_on; }

void NetProbeUpdateSent(int slot, uint32_t tick) {
    if (!s_on) return;
    char head[48];
    std::snprintf(head, sizeof head, "tick %u to slot %d", static_cast<unsigned>(tick), slot);
    for (int32_t i = 0; i < Character::GetCapacity(); ++i) {
        const Character* c = Character::Get(i);
        if (EntitySoldier* s = SoldierOf(c); s != nullptr && s->IsActive()) LogSoldier(head, c, s);
    }
}

void NetProbeSoldierRead(const EntitySoldier* soldier) {
    if (s_on && soldier != nullptr && soldier->GetPlayerIndex() >= 0 &&
        soldier->GetPlayerIndex() == GetLocalPlayerSlot(0))
        s_ownRead = soldier;
}

void NetProbeUpdateRead(uint32_t tick) {
    if (!s_on || !IsMultiplayerClient()) return;
    const int own = GetLocalPlayerSlot(0);
    char head[48];
    std::snprintf(head, sizeof head, "tick %u own", static_cast<unsigned>(tick));
    const Character* c = own >= 0 ? Character::Get(own) : nullptr;
    EntitySoldier* mine = SoldierOf(c);
    // Only a soldier's own entry carries the host's state of that tick; without one it is this machine's.
    const bool held = mine != nullptr && s_ownRead == mine;
    s_ownRead = nullptr;
    if (held && mine->IsActive()) LogSoldier(head, c, mine);
    const float now = GetNetSimTime();
    if (now < s_lastShown) s_lastShown = -1.0f;   // the clock started again
    if (s_lastShown >= 0.0f && now - s_lastShown < kShownSeconds) return;
    s_lastShown = now;
    LogView(tick);
    for (int32_t i = 0; i < Character::GetCapacity(); ++i) {
        const Character* c = Character::Get(i);
        EntitySoldier* s = i != own ? SoldierOf(c) : nullptr;
        if (s == nullptr || !s->IsActive()) continue;
        const Vector3& at = s->GetDisplayMatrix().Row(3);
        SK_LOG(LOG_INFORM, "probe: tick %u shown: character %d at (%.3f, %.3f, %.3f)", static_cast<unsigned>(tick),
               static_cast<int>(i), at.x, at.y, at.z);
    }
    // The bodies: a dead soldier's character has let it go; its view slot's record still names the character.
    for (int slot = 0; slot < kViewSlotCount; ++slot) {
        GameObject* o = GetViewSlotObject(slot);
        const NetObjState* record = GetViewSlotRecord(slot);
        if (o == nullptr || record == nullptr || record->characterIndex == 255 || !o->IsKindOf(EntitySoldier::kTypeId))
            continue;
        const auto* s = static_cast<const EntitySoldier*>(o);
        if (s->GetState() != SoldierState::Dead && s->GetState() != SoldierState::DeadHero) continue;
        const Vector3& at = s->GetDisplayMatrix().Row(3);
        char pose[32] = "";
        if (const float head = DrawnHeadHeight(*s); head >= 0.0f) std::snprintf(pose, sizeof pose, ", head at %.2f", head);
        SK_LOG(LOG_INFORM, "probe: tick %u shown: character %d at (%.3f, %.3f, %.3f) dead%s",
               static_cast<unsigned>(tick), static_cast<int>(record->characterIndex), at.x, at.y, at.z, pose);
    }
}
