// Stand-in for the overlay effect task until the effects subsystem is built.
#include "Source/effects/OvEffectThread.h"

OvEffectThread& OvEffectThread::Instance() {
    static OvEffectThread s_instance;
    return s_instance;
}

bool OvEffectThread::Run(float) { return true; }
