// The effect framework's level steps: the managers made and destroyed around a level, the "fx__" reader and the
// level-discard hook that forgets what the level's heaps held.
#include "Source/effects/EffectFramework.h"

#include "Source/effects/EffectChunkReaders.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/LightFlash.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/OvEffectThread.h"
#include "base/ChunkCursor.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kEffectRecord = 0x6E6E8D54u;      // "effect"
constexpr uint32_t kParticleEmitter = 0xCEBB215Fu;   // "ParticleEmitter"

EffectReadCounts s_counts;
// Starts true so that nothing is logged before the first CreateAllEffects.
bool s_reported = true;

// Stops the thread before touching what it may be working on, then drops references instead of
// destroying objects, because the memory between begin and end is being discarded as a whole.
void DiscardLevelEffects(const void* begin, const void* end) {
    OvEffectThread::Instance().Stop();
    OvEffect::SetEffectsLive(false);
    OvEffectObject::ForgetIn(begin, end);
    OvEffectClass::ForgetAll();
    OvEffect::ClearTable();
}

// The static local registers the hook on the first call only, so repeated level loads do not add
// it again.
void InstallDiscardHook() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelEffects);
    (void)s_hooked;
}

// Slots can be empty; those are skipped. Each slot is read just before its call.
template <class F>
void ForEachEffect(F f) {
    for (uint32_t slot = 0; slot < OvEffect::kMaxEffects; ++slot)
        if (OvEffect* effect = OvEffect::GetSlot(slot)) f(effect);
}

}  // namespace

void InitEffectMatrixPool() { OvEffectObject::InitMatrixPool(); }

const EffectReadCounts& GetEffectReadCounts() { return s_counts; }

void ReportEffectClassesRead() {
    if (s_reported) return;
    s_reported = true;
    SK_LOG(LOG_INFORM, "effects: %u classes entered, %u refused", s_counts.entered, s_counts.refused);
}

// Order matters: the managers are made first, then effects are marked live, told of the level and
// activated if enabled. The thread starts last, so it never runs against a half-built set.
void CreateAllEffects() {
    InstallDiscardHook();
    InitEffectMatrixPool();
    s_counts = EffectReadCounts();
    s_reported = false;
    for (const EffectManagerHooks& m : kEffectManagers) m.create();
    OvEffect::SetEffectsLive(true);
    ForEachEffect([](OvEffect* effect) {
        effect->OnLevelLoaded();
        if (effect->IsEnabled()) effect->Activate(effect->GetSortKey());
    });
    OvEffectThread::Instance().Start(0, 0);
}

// Undoes CreateAllEffects, beginning with the thread so that nothing runs during the tear-down.
// Classes go only after their instances, and managers after their classes.
void DestroyAllEffects() {
    OvEffectThread::Instance().Stop();
    OvEffect::SetEffectsLive(false);
    // No instance may outlive its class: the level's instances go first, at once.
    OvEffectObject::DestroyAll();
    LightFlash::DestroyAll();
    ReleaseParticleEmitters();
    ForEachEffect([](OvEffect* effect) {
        effect->Deactivate();
        effect->OnLevelUnloaded();
    });
    OvEffectClass::DestroyAll();
    // The last manager is destroyed first, then the rest from the front: with 25 entries, index 24
    // and then 0 to 23.
    kEffectManagers[kEffectManagerCount - 1].destroy();
    for (int i = 0; i < kEffectManagerCount - 1; ++i) kEffectManagers[i].destroy();
    OvEffect::ClearTable();
}

// Two kinds of record are handled: an "effect" record sets properties on the manager it names, and
// any other record names a manager by its own hash and defines a class for it. Unknown managers
// are skipped, and the result is true even when reading stops early.
bool ReadEffectChunk(FileChunk& chunk) {
    ChunkCursor cursor(chunk);
    const uint32_t defaultName = cursor.Extra();
    PropertyRecord record;
    while (cursor.HasMore()) {
        if (cursor.ReadProperty(record) == nullptr) {
            // A malformed record: its scope belongs to it.
            cursor.SkipChild();
            continue;
        }
        ChunkCursor scope;
        if (record.nameHash == kEffectRecord) {
            const char* managerName = record.GetText(0);
            OvEffect* effect = OvEffect::Find(HashName(managerName != nullptr ? managerName : ""));
            // The scope is entered before effect is tested, so the cursor also moves past the
            // scope of an unknown manager.
            if (!cursor.EnterScope(scope)) break;
            if (effect != nullptr) effect->SetProperty(scope);
            continue;
        }
        OvEffect* effect = OvEffect::Find(record.nameHash);
        if (!cursor.EnterScope(scope)) break;
        if (effect == nullptr) continue;
        OvEffectClass* cls = effect->CreateClass(scope);
        // A manager that makes no class is counted neither as entered nor as refused.
        if (cls == nullptr) continue;
        // The class takes the chunk's name unless the record has exactly one value with text of
        // nonzero hash. Particle emitters keep the chunk's name whatever their values.
        uint32_t name = defaultName;
        if (record.nameHash != kParticleEmitter && record.valueCount == 1) {
            const char* text = record.GetText(0);
            const uint32_t hash = text != nullptr ? HashName(text) : 0;
            if (hash != 0) name = hash;
        }
        if (OvEffectClass::Enter(cls, name)) {
            ++s_counts.entered;
            SK_LOG(LOG_VERBOSE, "effects: class %08X entered (manager %08X)", name, record.nameHash);
        } else {
            ++s_counts.refused;
            SK_LOG(LOG_INFORM, "effects: class %08X of manager %08X not entered (name taken or table full)", name,
                   record.nameHash);
            // Enter did not take the class, so it is still owned here and must be deleted.
            delete cls;
        }
    }
    return true;
}
