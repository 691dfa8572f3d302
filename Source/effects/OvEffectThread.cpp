/*
 * Walks the effect table's slots in order and hands the time step to the enabled managers; empty
 * slots are skipped, and Run reports true whatever happened.
 */
#include "Source/effects/OvEffectThread.h"

#include "Source/effects/EffectFramework.h"
#include "Source/effects/OvEffect.h"

OvEffectThread& OvEffectThread::Instance() {
    static OvEffectThread s_instance;
    return s_instance;
}

bool OvEffectThread::Run(float timeStep) {
    ReportEffectClassesRead();
    for (uint32_t slot = 0; slot < OvEffect::kMaxEffects; ++slot) {
        OvEffect* effect = OvEffect::GetSlot(slot);
        if (effect != nullptr && effect->IsEnabled()) effect->Update(timeStep);
    }
    return true;
}
