// Stand-in for the level animation interpolation task until the world subsystem is built: it does nothing each frame.
#include "Source/world/PAManagerInterpolator.h"

PAManagerInterpolator& PAManagerInterpolator::Instance() {
    static PAManagerInterpolator s_instance;
    return s_instance;
}

bool PAManagerInterpolator::Run(float) { return true; }
