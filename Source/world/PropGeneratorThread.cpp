/*
 * Hands each task step to the prop generator's pass and reports success every time.
 */
#include "Source/world/PropGeneratorThread.h"

#include "Source/world/PropGenerator.h"

PropGeneratorThread& PropGeneratorThread::Instance() {
    static PropGeneratorThread s_instance;
    return s_instance;
}

bool PropGeneratorThread::Run(float timeStep) {
    PropGenerator::Run(timeStep);
    return true;
}
