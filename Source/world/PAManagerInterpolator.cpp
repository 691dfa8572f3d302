#include "Source/world/PAManagerInterpolator.h"

PAManagerInterpolator& PAManagerInterpolator::Instance() {
    static PAManagerInterpolator s_instance;
    return s_instance;
}

bool PAManagerInterpolator::Run(float) { return true; }
