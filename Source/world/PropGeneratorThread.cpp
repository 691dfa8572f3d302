// Stand-in for the prop generation task until the world subsystem is built: it does nothing each frame.
#include "Source/world/PropGeneratorThread.h"

PropGeneratorThread& PropGeneratorThread::Instance() {
    static PropGeneratorThread s_instance;
    return s_instance;
}

bool PropGeneratorThread::Run(float) { return true; }
