// Stand-ins for the services damage calls in other subsystems until they are built: each records what it was given.
#include "Source/objects/DamageServices.h"

#include <new>

#include "Source/objects/GameObjectClass.h"
#include "base/KtlHandled.h"

namespace {

int32_t s_difficulty = 2;
uint32_t s_unitMessages = 0;
uint32_t s_weakSpotEffects = 0;
constexpr int kMaxEffectClasses = 32;
uint32_t s_effectClasses[kMaxEffectClasses];
int s_effectClassCount = 0;
uint32_t s_liveEffects = 0;

// Has no behaviour of its own; deriving from KtlHandled lets Damageable hold it in a KtlHandleRef.
class DamageEffectStandIn : public KtlHandled {};
bool s_sessionFriendlyFire = true;
bool s_sessionHeroRules = false;
bool s_sessionSharedWorld = false;

}  // namespace

int32_t GetDifficultyLevel() { return s_difficulty; }
void SetDifficultyLevel(int32_t level) { s_difficulty = level; }

void FeedAiAlert(Character*, float) {}

void SendUnitHitMessage(const Controllable*, const Vector3&, Character*, bool, float) { ++s_unitMessages; }
uint32_t GetUnitHitMessageCount() { return s_unitMessages; }

void PlaceWeakSpotEffect(const Vector3&) { ++s_weakSpotEffects; }
uint32_t GetWeakSpotEffectCount() { return s_weakSpotEffects; }

KtlHandled* CreateDamageEffect(const DamageEffectDef* def, GameObject*) {
    if (def == nullptr) return nullptr;
    bool known = false;
    // The table starts empty, so no effect is created until AddKnownEffectClass has named its
    // class.
    for (int i = 0; i < s_effectClassCount; ++i) known = known || s_effectClasses[i] == def->effectClass;
    if (!known) return nullptr;
    KtlHandled* effect = new (std::nothrow) DamageEffectStandIn();
    // Counted only after a successful allocation, so a failed one returns null and leaves the
    // count matching the objects that exist.
    if (effect != nullptr) ++s_liveEffects;
    return effect;
}

void DeactivateDamageEffect(KtlHandled* effect) {
    if (effect == nullptr) return;
    // Ends the object's life here, so the caller must drop its reference, as
    // Damageable::StopDamageEffect does right after the call.
    delete effect;
    --s_liveEffects;
}

void AddKnownEffectClass(uint32_t nameHash) {
    // Names beyond 32 are dropped silently, and a name added twice uses two slots.
    if (s_effectClassCount < kMaxEffectClasses) s_effectClasses[s_effectClassCount++] = nameHash;
}

uint32_t GetLiveDamageEffectCount() { return s_liveEffects; }

bool IsSessionFriendlyFireOn() { return s_sessionFriendlyFire; }
void SetSessionFriendlyFire(bool on) { s_sessionFriendlyFire = on; }
bool AreSessionHeroRulesOn() { return s_sessionHeroRules; }
void SetSessionHeroRules(bool on) { s_sessionHeroRules = on; }
bool IsSessionSharedWorld() { return s_sessionSharedWorld; }
void SetSessionSharedWorld(bool on) { s_sessionSharedWorld = on; }

// s_liveEffects is deliberately absent from the list: effects that still exist will each lower it
// when deactivated, and an unsigned count set to 0 would wrap. Resetting the class count is enough
// to forget the names, since lookups stop at it.
void ResetDamageServiceStandIns() {
    s_difficulty = 2;
    ResetLastScreenFlash();
    s_unitMessages = 0;
    s_weakSpotEffects = 0;
    s_sessionFriendlyFire = true;
    s_sessionHeroRules = false;
    s_sessionSharedWorld = false;
    s_effectClassCount = 0;
}
