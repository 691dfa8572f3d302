#include "Source/effects/OvEffectThread.h"

OvEffectThread& OvEffectThread::Instance() {
    static OvEffectThread s_instance;
    return s_instance;
}

bool OvEffectThread::Run(float) { return true; }
