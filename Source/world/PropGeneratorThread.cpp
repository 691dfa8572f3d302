#include "Source/world/PropGeneratorThread.h"

PropGeneratorThread& PropGeneratorThread::Instance() {
    static PropGeneratorThread s_instance;
    return s_instance;
}

bool PropGeneratorThread::Run(float) { return true; }
