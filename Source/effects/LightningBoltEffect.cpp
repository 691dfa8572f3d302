/*
 * Keeps the single manager of lightning-bolt classes, forgetting it when the level memory holding
 * it is discarded, and links each class it makes into a list so that all their tasks can be
 * restarted together.
 */
#include "Source/effects/LightningBoltEffect.h"

#include <new>

#include "Source/effects/EffectManagers.h"
#include "Source/effects/LightningBoltEffectClass.h"
#include "Source/net/NetHostServices.h"
#include "base/MemHeap.h"

namespace {

LightningBoltEffect* s_bolts = nullptr;

void DiscardLevelLightningBoltEffect(const void* begin, const void* end) {
    if (LiesInSpan(s_bolts, begin, end)) s_bolts = nullptr;
}

}  // namespace

void CreateLightningBoltEffect() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelLightningBoltEffect);
    (void)s_hooked;
    if (s_bolts == nullptr) s_bolts = new (std::nothrow) LightningBoltEffect;
}

void DestroyLightningBoltEffect() {
    delete s_bolts;
    s_bolts = nullptr;
}

LightningBoltEffect* LightningBoltEffect::Get() { return s_bolts; }

LightningBoltEffect::LightningBoltEffect() : OvEffect(6, kNameHash) {}

OvEffectClass* LightningBoltEffect::CreateClass(ChunkCursor& scope) {
    auto* cls = new (std::nothrow) LightningBoltEffectClass(scope);
    // The link is what lets MoveLightningBoltsToClientView reach the class.
    if (cls != nullptr) classes_.InsertTail(&cls->managerLink, cls);
    return cls;
}

void MoveLightningBoltsToClientView() {
    if (s_bolts == nullptr) return;
    for (KtlList<LightningBoltEffectClass>::Iterator it(s_bolts->GetClasses()); it.Get() != nullptr; it.Next()) {
        // The task is stopped first, and only its new Start falls between the begin and end calls,
        // so it is started under the client view.
        it.Get()->Stop();
        NetBeginClientView();
        it.Get()->Start(0, 0);
        NetEndClientView();
    }
}
